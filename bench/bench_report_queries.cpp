// The carcass statement of the report on a 5,000-carcass day of the demo database, through the
// whole data-access layer, against the same question written by hand in native SQLite (the floor),
// measured in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "bench/DemoDay.h"
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

using namespace r08;
using bench::busiestLine;
using bench::kAccounts;

// Reads the file relative to the source tree given by R08_SOURCE_DIR; a file that cannot be opened
// yields an empty string rather than an error.
std::string readFile(const std::string &relative) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Function-local static, so the demo database is made once, on first use, and shared by every
// benchmark here.
bench::DemoDay &demo() {
    static bench::DemoDay day("r08-bench");
    return day;
}

// Each new connection runs the role and session-parameter statements in its after-connect hook, so
// every caller here starts from the same session state.
std::unique_ptr<db::Connection> sessionConnection() {
    auto c = std::make_unique<db::Connection>("Ora");
    c->setDatabase(demo().path());
    c->setUserName(kAccounts.user);
    c->setPassword(kAccounts.password);
    c->setAfterConnect([](db::Connection &conn) {
        db::Query q(&conn);
        q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
        q.execSql();
        q.setSqlText("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
        q.execSql();
    });
    return c;
}

// Each call opens q again and walks it to the end, so every timed iteration re-executes the
// statement and fetches every row.
int rowsOf(db::Query &q) {
    int rows = 0;
    for (q.open(); !q.eof(); q.next())
        ++rows;
    return rows;
}

void prepareCarcasses(db::Query &q, double line) {
    q.setSqlText(readFile("reports/camara_resfriamento/sql/Q_Classificado.sql"));
    q.paramByName("ID_LINHA_PRODUCAO").setAsFloat(line);
    // This date must name the same day as the text bound at both sqlite3_bind_text calls, or the
    // two formulations answer different questions.
    q.paramByName("DATA_ABATE").setAsDateTime(core::encodeDate(2025, 12, 14));
    q.paramByName("filtrarProcedencia").setAsFloat(0);
    q.paramByName("FILTRARLOTE").setAsFloat(0);
}

// The columns that both formulations must agree on, row by row, as text.
const char *const kCompared[] = {"BANDA",      "TIPO",          "SEQUENCIA_ABATE", "SEQ_LOTE",
                                 "NUMERO_DIA", "CLASSIFICACAO", "STATUS",          "ANOMALIAS",
                                 "MOTIVO",     "ID_CAMARA",     "TOTAL_CAMARA"};

// Numeric non-null fields are written as integer text by truncation, so 12.0 becomes "12",
// matching the text SQLite returns for an integer column; other fields use asString. Each value
// ends with "|", and rows keep the query's order.
std::vector<std::string> layerRows(double line) {
    auto c = sessionConnection();
    db::Query q(c.get());
    prepareCarcasses(q, line);
    std::vector<std::string> rows;
    for (q.open(); !q.eof(); q.next()) {
        std::string row;
        for (const char *name : kCompared) {
            const db::Field &f = q.fieldByName(name);
            row += (db::isNumeric(f.dataType()) && !f.isNull()
                        ? std::to_string(static_cast<long long>(f.asFloat()))
                        : f.asString()) +
                   "|";
        }
        rows.push_back(row);
    }
    return rows;
}

void Classificado_ThroughTheLayer(benchmark::State &state) {
    auto c = sessionConnection();
    // The busiest line is looked up on the same connection, before the loop, so the lookup is
    // never timed.
    const double line = busiestLine(*c);
    db::Query q(c.get());
    prepareCarcasses(q, line);
    int rows = 0;
    for (auto _ : state)
        rows = rowsOf(q);
    state.counters["rows"] = rows;
}
BENCHMARK(Classificado_ThroughTheLayer)->Unit(benchmark::kMillisecond);

void Classificado_Floor_NativeSqlite(benchmark::State &state) {
    double line = 0;
    {
        auto c = sessionConnection();
        line = busiestLine(*c);
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(demo().path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = readFile("bench/classificado_native.sql");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // Both formulations must answer the same question before their times mean anything.
    {
        // Parameters are positional: 1 is the line and 2 the date as text.
        sqlite3_bind_double(stmt, 1, line);
        sqlite3_bind_text(stmt, 2, "2025-12-14 00:00:00", -1, SQLITE_STATIC);
        std::vector<std::string> native;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            // Columns are found by name, so the order of kCompared decides each row's text; a NULL
            // value becomes an empty string.
            for (const char *name : kCompared)
                for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                    if (std::string(sqlite3_column_name(stmt, i)) == name) {
                        const auto *t = sqlite3_column_text(stmt, i);
                        row += std::string(t ? reinterpret_cast<const char *>(t) : "") + "|";
                    }
            native.push_back(row);
        }
        // Vector equality is order-sensitive, so both statements must return the same rows in the
        // same order.
        if (native != layerRows(line)) {
            state.SkipWithError("the hand-written statement and the report's disagree");
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            return;
        }
    }
    int rows = 0;
    for (auto _ : state) {
        // The reset rewinds the statement for another run, and the rebinds keep each iteration the
        // same.
        sqlite3_reset(stmt);
        sqlite3_bind_double(stmt, 1, line);
        sqlite3_bind_text(stmt, 2, "2025-12-14 00:00:00", -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            ++rows;
        }
    }
    // Rows come from the last iteration; each iteration resets the count first.
    state.counters["rows"] = rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(Classificado_Floor_NativeSqlite)->Unit(benchmark::kMillisecond);

} // namespace
