// Translation of the report's longest statement, uncached and cached, against a floor measured in
// the same run: SQLite compiling the translated text (work every statement costs anyway).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/core/DateTime.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/sql/Translator.h"

namespace {

using namespace r08;

// Picks the largest file by byte size in the report's SQL folder. On a tie the first file seen
// wins, and directory_iterator gives no fixed order.
std::string longestReportStatement(std::string *name) {
    std::string best;
    for (const auto &entry : std::filesystem::directory_iterator(std::string(R08_SOURCE_DIR) +
                                                                 "/reports/camara_resfriamento/sql")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (text.str().size() > best.size()) {
            best = text.str();
            *name = entry.path().filename().string();
        }
    }
    return best;
}

// Both statics are filled once, on the first call; the name is kept but only the text is returned.
const std::string &statement() {
    static std::string name;
    static const std::string text = longestReportStatement(&name);
    return text;
}

// Fixed session values keep the translation and the registered functions identical from run to
// run.
struct Session : sql::SessionContext {
    std::string userName() const override { return "BENCH"; }
    std::string dateFormat() const override { return "DD/MM/YYYY"; }
    std::string numericCharacters() const override { return ",."; }
    core::TDateTime sysdate() const override { return core::encodeDate(2025, 12, 14); }
};

// Returns NULL for any arguments; its result never matters, because statements are only prepared
// here, never stepped.
void routine(sqlite3_context *ctx, int, sqlite3_value **) {
    sqlite3_result_null(ctx);
}

void Translate_Floor_SqliteCompilesTranslatedText(benchmark::State &state) {
    static Session session;
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sql::registerOracleFunctions(db, session);
    const auto &catalog = database::enterpriseCatalog();
    // Creates every catalog table under its stored name so that prepare can resolve names; exec
    // failures are ignored. For example, columns A and B give CREATE TABLE "X" ("A" t1, "B" t2).
    for (const auto &[key, table] : catalog.tables()) {
        std::string ddl = "CREATE TABLE \"" + table.storedName + "\" (";
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            ddl += (i ? ", \"" : "\"") + table.columns[i].name + "\" " + table.columns[i].type.toString();
        sqlite3_exec(db, (ddl + ")").c_str(), nullptr, nullptr, nullptr);
    }
    // An argument count of -1 lets each name be called with any number of arguments.
    for (const char *name : {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA",
                             "TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL",
                             "TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO",
                             "TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO"})
        sqlite3_create_function(db, name, -1, SQLITE_UTF8, nullptr, routine, nullptr, nullptr);
    // Translation happens once, outside the loop, so the loop times only SQLite's compile.
    const std::string text = sql::translateStatement(statement(), catalog).text;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        // SkipWithError does not leave the loop, and sqlite3_finalize on a null statement does
        // nothing.
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}
BENCHMARK(Translate_Floor_SqliteCompilesTranslatedText);

// Each iteration translates the full text from scratch.
void Translate_Uncached(benchmark::State &state) {
    const auto &catalog = database::enterpriseCatalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(sql::translateStatement(statement(), catalog));
}
BENCHMARK(Translate_Uncached);

// The call before the loop is untimed, so each timed call repeats a translation this same
// translator has already done.
void Translate_Cached(benchmark::State &state) {
    sql::Translator translator(database::enterpriseCatalog());
    translator.translate(statement(), sql::Dialect::Sqlite);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(statement(), sql::Dialect::Sqlite));
}
BENCHMARK(Translate_Cached);

} // namespace
