#include "database/ServerSchema.h"

#include <QFile>

#include <set>

#include "database/EnterpriseCatalog.h"
#include "database/Schema.h"
#include "platform/core/Exception.h"

namespace r08::database {

namespace {

std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

std::string columnList(const std::vector<std::string> &columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i)
        out += (i ? ", " : "") + quoted(columns[i]);
    return out;
}

std::string createTable(const sql::TableInfo &table, const std::string &name) {
    const TableShape *shape = tableShape(table.storedName);
    std::string ddl = "CREATE TABLE " + name + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        ddl +=
            (i ? ", " : "") + quoted(table.columns[i].name) + " " + serverColumnType(table.columns[i].type);
    if (shape)
        ddl += ", PRIMARY KEY (" + columnList(shape->primaryKey) + ")";
    return ddl + ")";
}

const sql::TableInfo &staging() {
    return *enterpriseCatalog().findTable("TALVO", "CLAUSULA_IN");
}

} // namespace

std::string serverColumnType(const sql::ColumnType &type) {
    using Kind = sql::ColumnType::Kind;
    switch (type.kind) {
    case Kind::Number:
        if (type.precision <= 0)
            return "numeric";
        return "numeric(" + std::to_string(type.precision) + "," +
               std::to_string(type.scale == -127 ? 0 : type.scale) + ")";
    case Kind::Varchar2:
        return "varchar(" + std::to_string(type.length) + ")";
    case Kind::Char:
        return "char(" + std::to_string(type.length) + ")";
    case Kind::Date:
        return "timestamp(0)";
    case Kind::Blob:
        return "bytea";
    case Kind::Clob:
    case Kind::Unknown:
        break;
    }
    return "text";
}

std::string serverTableName(const sql::TableInfo &table) {
    return quoted(table.schema) + "." + quoted(table.name);
}

std::vector<std::string> enterpriseSchemas() {
    std::set<std::string> schemas;
    for (const auto &[key, table] : enterpriseCatalog().tables())
        schemas.insert(table.schema);
    for (const auto &[name, routine] : enterpriseCatalog().routines())
        schemas.insert(name.substr(0, name.find('.')));
    return {schemas.begin(), schemas.end()};
}

std::vector<const sql::TableInfo *> enterpriseTables() {
    std::vector<const sql::TableInfo *> out;
    for (const auto &[key, table] : enterpriseCatalog().tables())
        if (!isEnterpriseView(table.storedName) && &table != &staging())
            out.push_back(&table);
    return out;
}

std::vector<std::string> serverSchemaDdl(const std::string &applicationRole) {
    const std::string role = quoted(applicationRole);
    std::vector<std::string> ddl;
    for (const auto &schema : enterpriseSchemas()) {
        ddl.push_back("CREATE SCHEMA " + quoted(schema));
        ddl.push_back("GRANT USAGE ON SCHEMA " + quoted(schema) + " TO " + role);
    }
    for (const sql::TableInfo *table : enterpriseTables()) {
        const std::string name = serverTableName(*table);
        ddl.push_back(createTable(*table, name));
        if (const TableShape *shape = tableShape(table->storedName)) {
            int n = 0;
            // Index names live in the table's schema: "REGISTRO_ABATE#1".
            for (const auto &index : shape->indexes)
                ddl.push_back("CREATE INDEX " + quoted(table->name + "#" + std::to_string(++n)) + " ON " +
                              name + " (" + columnList(index) + ")");
        }
        ddl.push_back("GRANT SELECT ON " + name + " TO " + role);
    }
    for (const auto &v : enterpriseViews()) {
        const sql::TableInfo &view = enterpriseCatalog().tables().at(v.view);
        const sql::TableInfo &source = enterpriseCatalog().tables().at(v.source);
        std::vector<std::string> columns;
        for (const auto &c : view.columns)
            columns.push_back(c.name);
        ddl.push_back("CREATE VIEW " + serverTableName(view) + " AS SELECT " + columnList(columns) +
                      " FROM " + serverTableName(source));
        ddl.push_back("GRANT SELECT ON " + serverTableName(view) + " TO " + role);
    }
    for (const auto &[key, sequence] : enterpriseCatalog().sequences())
        for (auto &statement : serverSequenceDdl(sequence, applicationRole))
            ddl.push_back(std::move(statement));
    return ddl;
}

std::string serverSequenceName(const sql::SequenceInfo &sequence) {
    return quoted(sequence.schema.empty() ? "public" : sequence.schema) + "." + quoted(sequence.name);
}

std::vector<std::string> serverSequenceDdl(const sql::SequenceInfo &s, const std::string &applicationRole) {
    const std::string name = serverSequenceName(s);
    return {"CREATE SEQUENCE IF NOT EXISTS " + name + " AS bigint",
            "ALTER SEQUENCE " + name + " INCREMENT BY " + std::to_string(s.increment) + " MINVALUE " +
                std::to_string(s.minValue) + " MAXVALUE " + std::to_string(s.maxValue) + " START WITH " +
                std::to_string(s.start) + " RESTART WITH " + std::to_string(s.start) +
                (s.cycle ? " CYCLE" : " NO CYCLE"),
            "GRANT USAGE, SELECT ON SEQUENCE " + name + " TO " + quoted(applicationRole)};
}

std::vector<std::string> serverStagingTableDdl(const std::string &applicationRole) {
    std::string table = "CREATE TEMP TABLE IF NOT EXISTS " + quoted(staging().name) + " (";
    for (std::size_t i = 0; i < staging().columns.size(); ++i)
        table += (i ? ", " : "") + quoted(staging().columns[i].name) + " " +
                 serverColumnType(staging().columns[i].type);
    table += ")";
    return {table,
            "CREATE INDEX IF NOT EXISTS " + quoted(staging().name + "#1") + " ON pg_temp." +
                quoted(staging().name) + " (\"CHAVE\")",
            "GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp." + quoted(staging().name) + " TO " +
                quoted(applicationRole)};
}

std::string serverSqlFile(const std::string &name) {
    QFile file(QString::fromStdString(":/database/server/" + name));
    if (!file.open(QIODevice::ReadOnly))
        throw core::Exception("the server's SQL file '" + name + "' is missing from the program");
    return file.readAll().toStdString();
}

} // namespace r08::database
