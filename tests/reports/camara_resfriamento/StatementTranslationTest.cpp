// Every SQL text the module sends translates against the enterprise schemas and runs on SQLite;
// the report's statements deliver the columns, types and parameters the report reads.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/core/DateTime.h"
#include "platform/sql/Translator.h"
#include "tests/platform/db/embedded/runtime/SqliteHarness.h"

namespace r08 {
namespace {

using sql::Translation;
using sql::testing::SqliteHarness;

// Reads a file under the source tree as raw bytes; a missing file records a test failure but still
// returns empty text, so the test carries on instead of stopping here.
std::string readFile(const std::string &relative) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the statement files the report itself ships from its own sql folder, not copies kept among
// the fixtures.
std::string reportStatement(const std::string &name) {
    return readFile("reports/camara_resfriamento/sql/" + name + ".sql");
}

// The report's eight statements, each checked both for running and for the columns and parameters
// it delivers.
const std::vector<std::string> kReportQueries = {
    "Q_LinhaProducao", "Q_Relatorio", "Q_Classificado",      "Q_Lotes",
    "Q_Resumo",        "Q_Legenda",   "Q_LegendaAnomallias", "Q_ConformePara"};

// The other statements, each under a "-- @statement name" line.
std::vector<std::pair<std::string, std::string>> moduleStatements() {
    const std::string text = readFile("tests/fixtures/sql/module_statements.sql");
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(text);
    std::string line;
    // A marker line opens a new entry named by the rest of the line after its 14-character prefix.
    // Each later line joins that entry's text, with a line break between. Lines before the first
    // marker are dropped. For example, "-- @statement a" followed by lines "x" and "y" gives {"a",
    // "x\ny"}.
    while (std::getline(lines, line)) {
        if (line.rfind("-- @statement ", 0) == 0)
            out.emplace_back(line.substr(14), "");
        else if (!out.empty())
            out.back().second += (out.back().second.empty() ? "" : "\n") + line;
    }
    return out;
}

// Stands in for every server routine: whatever arguments it gets, it yields SQL NULL, so
// statements that call the routines run without their bodies.
void nullRoutine(sqlite3_context *ctx, int, sqlite3_value **) {
    sqlite3_result_null(ctx);
}

class ModuleStatements : public ::testing::Test {
protected:
    // The harness is built on the enterprise catalog. Each routine is registered with argument
    // count -1 (any number), so calls with differing argument lists all resolve to the same
    // function.
    ModuleStatements() : db(database::enterpriseCatalog()) {
        // The server routines exist as functions of the right names; what they return is the
        // embedded database's business.
        for (const char *name : {"TALVO.PKG_TALVO.GET_EMPRESA", "TALVO.PERMISSAO_EMPRESA",
                                 "TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO",
                                 "TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA",
                                 "TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL",
                                 "TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO",
                                 "TALVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE",
                                 "TALVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"})
            sqlite3_create_function(db.db(), name, -1, SQLITE_UTF8, nullptr, nullRoutine, nullptr, nullptr);
    }

    // Translates and runs `text` with every parameter bound: dates as day counts, the rest as 1.
    Translation runs(const std::string &text) {
        // The catalog is the same one the harness was built on, so the translated text names
        // tables the embedded database has.
        const Translation t = sql::translateStatement(text, database::enterpriseCatalog());
        std::map<std::string, SqliteHarness::Param> params;
        // A parameter whose name contains DATA gets the encoded day as a number; every other gets
        // 1. For example, DATA_ABATE gets the day of 14 Dec 2025 and ID_LINHA_PRODUCAO gets 1.
        for (const auto &p : t.parameters)
            params[p] = SqliteHarness::Param::number(
                p.find("DATA") != std::string::npos ? core::encodeDate(2025, 12, 14) : 1);
        // A call is not run as a whole: only each call's argument expressions go to SQLite,
        // wrapped as a query that shares the statement's parameters. Calls with no argument SQL
        // are skipped.
        if (t.kind == Translation::Kind::Call) {
            for (const auto &call : t.calls)
                if (!call.argumentsSql.empty())
                    db.run(
                        Translation{
                            Translation::Kind::Query, call.argumentsSql, {}, t.parameters, {}, {}, {}},
                        params);
        } else if (t.kind != Translation::Kind::SetRole) {
            // A SetRole statement is only translated; any other kind of statement runs with the
            // bound parameters.
            db.run(t, params);
        }
        // The tests count any exception, whether from translating or from running, as the failure.
        return t;
    }

    SqliteHarness db;
};

// SCOPED_TRACE puts the statement's name on any failure inside the loop, so one bad statement is
// named and the others are still tried.
TEST_F(ModuleStatements, EveryReportStatementTranslatesAndRuns) {
    for (const auto &name : kReportQueries) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(runs(reportStatement(name)));
    }
}

TEST_F(ModuleStatements, EveryOtherStatementTranslatesAndRuns) {
    const auto statements = moduleStatements();
    // readFile returns empty text for a missing file, which would give no statements and let the
    // loop pass on nothing; the floor of more than 20 catches that and catches lost markers.
    ASSERT_GT(statements.size(), 20u);
    for (const auto &[name, text] : statements) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(runs(text));
    }
}

// Q_Resumo holds comment markers where a chamber filter can go. Replacing each one with a fixed IN
// list checks that the statement still translates and runs with the filter in place.
TEST_F(ModuleStatements, TheSummaryRunsWithItsChamberMarkerReplaced) {
    std::string text = reportStatement("Q_Resumo");
    const std::string marker = "/*FILTRO_ID_CAMARAS*/";
    int replaced = 0;
    // Each search starts again from the beginning, which ends only because the replacement text
    // does not contain the marker.
    for (std::size_t at; (at = text.find(marker)) != std::string::npos; ++replaced)
        text.replace(at, marker.size(), " AND C.CODIGO_CAMARA IN ( 3,7 ) ");
    // Exactly four markers are expected, so adding or removing one fails here.
    EXPECT_EQ(replaced, 4);
    EXPECT_NO_THROW(runs(text));
}

// Columns must match by name and order; types are checked only for the columns listed; parameters
// are compared after sorting, so their order in the text does not matter.
struct Expected {
    std::string query;
    std::vector<std::string> columns;         // names in order
    std::map<std::string, std::string> types; // the types that matter to the report
    std::vector<std::string> parameters;
};

void PrintTo(const Expected &e, std::ostream *out) {
    *out << e.query;
}

class ReportStatementShape : public ::testing::TestWithParam<Expected> {};

TEST_P(ReportStatementShape, DeliversTheColumnsAndParametersTheReportReads) {
    const Expected &want = GetParam();
    // Only translated, never run: the columns and parameters come from the translator's reading of
    // the statement against the catalog.
    const Translation t = sql::translateStatement(reportStatement(want.query), database::enterpriseCatalog());
    std::vector<std::string> names;
    for (const auto &c : t.columns)
        names.push_back(c.name);
    EXPECT_EQ(names, want.columns);
    for (const auto &[column, type] : want.types) {
        const auto it =
            std::find_if(t.columns.begin(), t.columns.end(), [&](auto &c) { return c.name == column; });
        // ASSERT ends the test at the first missing column, since the next line would otherwise
        // dereference the end iterator.
        ASSERT_NE(it, t.columns.end()) << column;
        EXPECT_EQ(it->type.toString(), type) << column;
    }
    std::vector<std::string> params = t.parameters;
    std::sort(params.begin(), params.end());
    // Sorting makes the comparison independent of the order in which parameters appear in the
    // statement.
    EXPECT_EQ(params, want.parameters);
}

// Each case is named after its query, so a failure reads as the statement's name.
INSTANTIATE_TEST_SUITE_P(
    Report, ReportStatementShape,
    ::testing::Values(
        Expected{"Q_LinhaProducao",
                 {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "CAMPO_ORDEM"},
                 {{"ID_LINHA_PRODUCAO", "NUMBER(10)"}, {"CAMPO_ORDEM", "NUMBER"}},
                 {}},
        Expected{
            "Q_Relatorio",
            {"SIF", "DESCRICAO_LINHA", "TOTAL_ABATIDO", "DATA_ABATE", "ID_LINHA_PRODUCAO",
             "DATA_FECHAMENTO_CAMARA", "DATA", "ID_CAMARA", "NUMERO_CAMARA", "CAMARA", "DESC_MATURACAO",
             "USUARIO", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"},
            {{"DATA_ABATE", "DATE"},
             {"DATA", "DATE"},
             {"DATA_FECHAMENTO_CAMARA", "DATE"},
             {"ID_CAMARA", "NUMBER(10)"},
             {"DESCRICAOFILTROCAMARA", "VARCHAR2(160)"},
             {"DESC_MATURACAO", "VARCHAR2(13)"}},
            {"DATA_ABATE", "FILTRARLOTE", "FILTRARPROCEDENCIA", "FILTRAR_TIPO_CAMARA", "ID_LINHA_PRODUCAO"}},
        Expected{"Q_Classificado",
                 {"BANDA", "TIPO", "SEQUENCIA_ABATE", "SEQ_LOTE", "NUMERO_DIA", "DESCLASSIFICADO",
                  "CLASSIFICACAO", "STATUS", "ANOMALIAS", "MOTIVO", "USUARIO", "ID_DESTINO_ABATE", "GRAXARIA",
                  "ID_CAMARA", "TOTAL_CAMARA"},
                 {{"STATUS", "VARCHAR2(100)"}, {"ANOMALIAS", "VARCHAR2(40)"}, {"GRAXARIA", "NUMBER(1)"}},
                 {"DATA_ABATE", "FILTRARLOTE", "FILTRARPROCEDENCIA", "ID_LINHA_PRODUCAO"}},
        Expected{"Q_Lotes",
                 {"ID_CAMARA", "LOTE"},
                 {{"LOTE", "NUMBER(6)"}},
                 {"DATA_ABATE", "FILTRARLOTE", "FILTRARPROCEDENCIA", "ID_LINHA_PRODUCAO"}},
        Expected{
            "Q_Resumo",
            {"CAMARA", "CLASSIFICACAO_RASTREABILIDADE", "STATUS", "ANOMALIAS", "CLASSIFICADOS",
             "DESCLASSIFICADOS", "TOTAL_CAMARA"},
            {{"STATUS", "VARCHAR2(100)"}, {"ANOMALIAS", "VARCHAR2(40)"}, {"CLASSIFICADOS", "NUMBER"}},
            {"DATA_ABATE", "FILTRARLOTE", "FILTRARPROCEDENCIA", "FILTRAR_TIPO_CAMARA", "ID_LINHA_PRODUCAO"}},
        Expected{"Q_Legenda",
                 {"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO", "PH", "LIMITE_PH"},
                 {{"LIMITE_PH", "NUMBER(4,2)"}},
                 {}},
        Expected{"Q_LegendaAnomallias", {"CODIGO", "DESCRICAO"}, {{"CODIGO", "NUMBER(5)"}}, {}},
        Expected{"Q_ConformePara", {"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO"}, {}, {}}),
    [](const auto &info) { return info.param.query; });

} // namespace
} // namespace r08
