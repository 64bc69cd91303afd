#include "database/Schema.h"

#include <algorithm>
#include <map>

#include "database/EnterpriseCatalog.h"

namespace r08::database {

namespace {

// Keys and indexes by SQLite table name.
const std::map<std::string, TableShape> kShapes = {
    {"TALVO.USUARIO_EMPRESA", {{"USUARIO", "CODIGO_EMPRESA"}, {}}},
    {"TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA"}, {}}},
    {"TALVO_PCP.LINHA_PRODUCAO", {{"ID_LINHA_PRODUCAO"}, {{"CODIGO_EMPRESA"}}}},
    {"TALVO_PEC.PECUARISTA", {{"ID_PECUARISTA"}, {}}},
    {"TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL"}, {}}},
    {"TALVO_PEC.ORDEM_COMPRA_GADO", {{"ID_ORDEM_COMPRA_GADO"}, {{"ID_LINHA_PRODUCAO"}}}},
    {"TALVO_PEC.LOTE_ABATE", {{"ID_LOTE_ABATE"}, {{"ID_ORDEM_COMPRA_GADO"}, {"DATA"}}}},
    {"TALVO_PEC.REGISTRO_ABATE",
     {{"ID_REGISTRO_ABATE"}, {{"DATA_ABATE", "CODIGO_EMPRESA"}, {"ID_LOTE_ABATE"}}}},
    {"TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE", {{"ID_REGISTRO_ABATE", "BANDA", "ID_DESTINO_ABATE"}, {}}},
    {"TALVO_PEC.DESTINO_ABATE", {{"ID_DESTINO_ABATE"}, {{"SIGLA"}}}},
    {"TALVO_PEC.DIA", {{"ID_DIA"}, {}}},
    {"TALVO_PEC.TIPIFICACAO_GADO", {{"ID_TIPIFICACAO_GADO"}, {}}},
    {"TALVO_PEC.MOTIVO_DESCLASSIFICACAO", {{"SIGLA"}, {{"CODIGO"}}}},
    {"TALVO_PEC.PARAMETROS", {{"CODIGO_EMPRESA"}, {}}},
    {"TALVO_PEC.HISTORICO_ABERTURA_CAMARA",
     {{"ID_HISTORICO_ABERTURA_CAMARA"}, {{"DATA_ABATE", "ID_CAMARA"}}}},
    {"TALVO_PEC.HISTORICO_ANOMALIA", {{"ID_HISTORICO_ANOMALIA"}, {{"ID_REGISTRO_ABATE"}}}},
    {"TALVO_PEC.PONTO_CONTROLE", {{"PONTO_CONTROLE"}, {}}},
    {"TALVO_MAT.ENDERECO_ALMOXARIFADO", {{"ID_ENDERECO_ALMOXARIFADO"}, {{"ID_CAMARA"}}}},
    {"TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO"}, {}}},
    {"TALVO_MAT.CAMARA", {{"ID_CAMARA"}, {{"CODIGO_CAMARA"}}}},
};

std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

std::string columnList(const std::vector<std::string> &columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i)
        out += (i ? ", " : "") + quoted(columns[i]);
    return out;
}

std::string createTable(const sql::TableInfo &table, bool temporary) {
    std::string ddl = std::string(temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE ") +
                      quoted(table.storedName) + " (";
    const auto shape = kShapes.find(table.storedName);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const std::string &name = table.columns[i].name;
        ddl += (i ? ", " : "") + quoted(name) + " " + table.columns[i].type.toString();
        // A key column is never NULL (SQLite would take NULL in a key that is not an INTEGER PRIMARY KEY).
        if (shape != kShapes.end() &&
            std::ranges::find(shape->second.primaryKey, name) != shape->second.primaryKey.end())
            ddl += " NOT NULL";
    }
    if (shape != kShapes.end())
        ddl += ", PRIMARY KEY (" + columnList(shape->second.primaryKey) + ")";
    return ddl + ")";
}

} // namespace

std::vector<std::string> enterpriseDdl() {
    std::vector<std::string> ddl;
    for (const auto &[key, table] : enterpriseCatalog().tables()) {
        if (isEnterpriseView(table.storedName) || table.storedName == "TALVO.CLAUSULA_IN")
            continue;
        ddl.push_back(createTable(table, false));
        if (const auto it = kShapes.find(table.storedName); it != kShapes.end()) {
            int n = 0;
            for (const auto &index : it->second.indexes)
                ddl.push_back("CREATE INDEX " + quoted(table.storedName + "#" + std::to_string(++n)) +
                              " ON " + quoted(table.storedName) + " (" + columnList(index) + ")");
        }
    }
    for (const auto &v : enterpriseViews()) {
        std::vector<std::string> columns;
        for (const auto &c : enterpriseCatalog().tables().at(v.view).columns)
            columns.push_back(c.name);
        ddl.push_back("CREATE VIEW " + quoted(v.view) + " AS SELECT " + columnList(columns) + " FROM " +
                      quoted(v.source));
    }
    return ddl;
}

const TableShape *tableShape(const std::string &storedName) {
    const auto it = kShapes.find(storedName);
    return it == kShapes.end() ? nullptr : &it->second;
}

const std::vector<ViewShape> &enterpriseViews() {
    static const std::vector<ViewShape> views = {
        {"TALVO_PEC.V_DESCRICAO_PONTO_CONTROLE", "TALVO_PEC.PONTO_CONTROLE"}};
    return views;
}

bool isEnterpriseView(const std::string &storedName) {
    return std::ranges::any_of(enterpriseViews(), [&](const ViewShape &v) { return v.view == storedName; });
}

std::string stagingTableDdl() {
    const sql::TableInfo *staging = enterpriseCatalog().findTable("TALVO", "CLAUSULA_IN");
    return createTable(*staging, true) + "; CREATE INDEX IF NOT EXISTS temp." +
           quoted("TALVO.CLAUSULA_IN#1") + " ON " + quoted("TALVO.CLAUSULA_IN") + " (\"CHAVE\")";
}

} // namespace r08::database
