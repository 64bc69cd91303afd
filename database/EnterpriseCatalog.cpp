#include "database/EnterpriseCatalog.h"

namespace r08::database {

namespace {

using sql::ColumnType;

sql::ColumnInfo col(const char *name, const char *type) {
    return {name, ColumnType::parse(type)};
}

sql::MemoryCatalog build() {
    sql::MemoryCatalog c;
    // Filter lists staged by the report, one row per value under a key.
    c.addTable("TALVO", "CLAUSULA_IN",
               {col("CHAVE", "NUMBER(10)"), col("NUMERO", "NUMBER"), col("DATA", "DATE"),
                col("CARACTER", "VARCHAR2(200)")})
        .sessionPrivate = true;
    // Which companies each database user may work with.
    c.addTable("TALVO", "USUARIO_EMPRESA",
               {col("USUARIO", "VARCHAR2(30)"), col("CODIGO_EMPRESA", "NUMBER(5)")});
    c.addTable("TALVO_FIS", "EMPRESA",
               {col("CODIGO_EMPRESA", "NUMBER(5)"), col("NOME", "VARCHAR2(80)"), col("SIF", "VARCHAR2(10)"),
                col("CIDADE", "VARCHAR2(60)"), col("UF", "VARCHAR2(2)"), col("LOGOTIPO", "BLOB")});
    c.addTable("TALVO_PCP", "LINHA_PRODUCAO",
               {col("ID_LINHA_PRODUCAO", "NUMBER(10)"), col("CODIGO_EMPRESA", "NUMBER(5)"),
                col("DESCRICAO", "VARCHAR2(60)"), col("ATIVA", "NUMBER(1)"),
                col("TIPO_PROCESSO", "VARCHAR2(1)"), col("SIF", "VARCHAR2(10)"),
                col("LOCAL_PRODUCAO", "VARCHAR2(60)")});
    c.addTable("TALVO_PEC", "PECUARISTA", {col("ID_PECUARISTA", "NUMBER(10)"), col("NOME", "VARCHAR2(80)")});
    c.addTable("TALVO_PEC", "PROPRIEDADE_RURAL",
               {col("ID_PROPRIEDADE_RURAL", "NUMBER(10)"), col("ID_PECUARISTA", "NUMBER(10)"),
                col("NOME", "VARCHAR2(80)"), col("MUNICIPIO", "VARCHAR2(60)"), col("UF", "VARCHAR2(2)")});
    c.addTable("TALVO_PEC", "ORDEM_COMPRA_GADO",
               {col("ID_ORDEM_COMPRA_GADO", "NUMBER(10)"), col("CODIGO_EMPRESA", "NUMBER(5)"),
                col("ID_LINHA_PRODUCAO", "NUMBER(10)"), col("ID_PECUARISTA", "NUMBER(10)"),
                col("ID_PROPRIEDADE_RURAL", "NUMBER(10)")});
    c.addTable("TALVO_PEC", "LOTE_ABATE",
               {col("ID_LOTE_ABATE", "NUMBER(10)"), col("ID_ORDEM_COMPRA_GADO", "NUMBER(10)"),
                col("ID_DESTINO_ABATE", "NUMBER(10)"), col("SEQUENCIA", "NUMBER(6)"), col("DATA", "DATE")});
    c.addTable("TALVO_PEC", "REGISTRO_ABATE",
               {col("ID_REGISTRO_ABATE", "NUMBER(12)"), col("ID_LOTE_ABATE", "NUMBER(10)"),
                col("CODIGO_EMPRESA", "NUMBER(5)"), col("DATA_ABATE", "DATE"),
                col("SEQUENCIA_ABATE", "NUMBER(6)"), col("NUMERO_BRINCO", "VARCHAR2(20)"),
                col("ID_DIA", "NUMBER(12)"), col("ID_TIPIFICACAO", "NUMBER(10)"),
                col("ID_TIPIFICACAO_B", "NUMBER(10)"), col("ID_ENDERECO_ALMOXARIFADO", "NUMBER(10)"),
                col("ID_ENDERECO_ALMOXARIFADO_B", "NUMBER(10)"), col("PROCEDENCIA_CAMARA", "NUMBER(10)"),
                col("PROCEDENCIA_CAMARA_B", "NUMBER(10)"), col("PROCEDENCIA_CLASSFINAL", "NUMBER(10)"),
                col("PROCEDENCIA_CLASSFINAL_B", "NUMBER(10)"), col("RESULTADO_CLASSIFICACAO", "VARCHAR2(2)"),
                col("MOTIVO_DESCLASSIFICACAO", "VARCHAR2(10)")});
    c.addTable("TALVO_PEC", "DESTINO_ABATE",
               {col("ID_DESTINO_ABATE", "NUMBER(10)"), col("SIGLA", "VARCHAR2(10)"),
                col("DESCRICAO", "VARCHAR2(60)"), col("LIMITE_PH", "NUMBER(4,2)"),
                col("TIPO_DESTINO", "VARCHAR2(1)"), col("PRIORIDADE", "NUMBER(5)"),
                col("ATIVO", "NUMBER(1)")});
    // The destinations each side of a carcass record conforms to.
    c.addTable("TALVO_PEC", "REGISTRO_ABATE_CONFORMIDADE",
               {col("ID_REGISTRO_ABATE", "NUMBER(12)"), col("BANDA", "VARCHAR2(2)"),
                col("ID_DESTINO_ABATE", "NUMBER(10)")});
    c.addTable("TALVO_PEC", "DIA",
               {col("ID_DIA", "NUMBER(12)"), col("NUMERO_DIA", "VARCHAR2(20)"),
                col("DESCLASSIFICADO", "NUMBER(1)")});
    c.addTable("TALVO_PEC", "TIPIFICACAO_GADO",
               {col("ID_TIPIFICACAO_GADO", "NUMBER(10)"), col("DESCRICAO", "VARCHAR2(60)"),
                col("GRAXARIA", "NUMBER(1)"), col("MOTIVO_DESCLASSIFICACAO", "VARCHAR2(100)")});
    c.addTable("TALVO_PEC", "MOTIVO_DESCLASSIFICACAO",
               {col("SIGLA", "VARCHAR2(10)"), col("CODIGO", "NUMBER(5)"), col("DESCRICAO", "VARCHAR2(100)")});
    c.addTable("TALVO_PEC", "PARAMETROS",
               {col("CODIGO_EMPRESA", "NUMBER(5)"), col("UTILIZA_DESCLASSIFICACAO_BANDA", "NUMBER(1)"),
                col("DATA_EMISSAO_RELATORIO", "NUMBER(1)")});
    c.addTable("TALVO_PEC", "HISTORICO_ABERTURA_CAMARA",
               {col("ID_HISTORICO_ABERTURA_CAMARA", "NUMBER(10)"), col("ID_CAMARA", "NUMBER(10)"),
                col("DATA_ABATE", "DATE"), col("DATA_FECHAMENTO_CAMARA", "DATE"),
                col("MATURACAO", "NUMBER(1)")});
    c.addTable("TALVO_PEC", "HISTORICO_ANOMALIA",
               {col("ID_HISTORICO_ANOMALIA", "NUMBER(12)"), col("ID_REGISTRO_ABATE", "NUMBER(12)"),
                col("PONTO_CONTROLE", "VARCHAR2(10)"), col("RESULTADO_CLASSIFICACAO", "VARCHAR2(2)"),
                col("BANDA", "VARCHAR2(2)"), col("CODIGO_MOTIVO", "NUMBER(5)")});
    c.addTable(
        "TALVO_PEC", "PONTO_CONTROLE",
        {col("PONTO_CONTROLE", "VARCHAR2(10)"), col("DESCRICAO", "VARCHAR2(60)"), col("ORDEM", "NUMBER(3)")});
    c.addTable(
        "TALVO_PEC", "V_DESCRICAO_PONTO_CONTROLE",
        {col("PONTO_CONTROLE", "VARCHAR2(10)"), col("DESCRICAO", "VARCHAR2(60)"), col("ORDEM", "NUMBER(3)")});
    c.addTable("TALVO_MAT", "ENDERECO_ALMOXARIFADO",
               {col("ID_ENDERECO_ALMOXARIFADO", "NUMBER(10)"), col("ID_CAMARA", "NUMBER(10)"),
                col("CODIGO_ALMOXARIFADO", "NUMBER(5)")});
    c.addTable("TALVO_MAT", "ALMOXARIFADO",
               {col("CODIGO_ALMOXARIFADO", "NUMBER(5)"), col("CODIGO_EMPRESA", "NUMBER(5)")});
    c.addTable("TALVO_MAT", "CAMARA",
               {col("ID_CAMARA", "NUMBER(10)"), col("CODIGO_CAMARA", "NUMBER(5)"),
                col("NUMERO_CAMARA", "NUMBER(5)"), col("DESCRICAO", "VARCHAR2(60)"),
                col("ATIVO", "NUMBER(1)"), col("TIPO_CAMARA", "VARCHAR2(1)")});

    const ColumnType number = ColumnType::number();
    const ColumnType text = ColumnType::varchar2(4000);
    const ColumnType date = ColumnType::date();
    auto fn = [&](const char *name, ColumnType result, std::vector<ColumnType> args) {
        const int n = static_cast<int>(args.size());
        c.addRoutine({name, false, n, n, result, std::move(args)});
    };
    auto proc = [&](const char *name, std::vector<ColumnType> args) {
        const int n = static_cast<int>(args.size());
        c.addRoutine({name, true, n, n, {}, std::move(args)});
    };
    proc("TALVO.SET_NLS_PARAMETERS", {});
    proc("TALVO.PKG_TALVO.SET_EMPRESA", {number});
    fn("TALVO.PKG_TALVO.GET_EMPRESA", number, {});
    fn("TALVO.PERMISSAO_EMPRESA", number, {number});
    fn("TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO", number, {number, date});
    fn("TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA", text, {number, text});
    fn("TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL", text,
       {number, text, number, number, text});
    fn("TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO", text,
       {number, text, number, number, text});
    fn("TALVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", text, {number});
    fn("TALVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", text, {number});
    return c;
}

} // namespace

const sql::MemoryCatalog &enterpriseCatalog() {
    static const sql::MemoryCatalog catalog = build();
    return catalog;
}

} // namespace r08::database
