// Oracle statements translated and then run on an in-memory database of the enterprise schemas:
// whatever the translator accepts, SQLite must take (no syntax error, no unknown name, no parser
// stack overflow). A progress handler cuts a slow statement short.

#include <cstdint>
#include <string>

#include <sqlite3.h>

#include "database/EnterpriseCatalog.h"
#include "database/EnterpriseRoutines.h"
#include "database/Schema.h"
#include "fuzz/FuzzSupport.h"
#include "platform/db/embedded/SessionState.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/sql/Translator.h"

using namespace r08;

namespace {

struct Session {
    Session() {
        R08_CHECK(sqlite3_open(":memory:", &db) == SQLITE_OK, "cannot open");
        for (const std::string &ddl : database::enterpriseDdl())
            exec(ddl);
        exec(database::stagingTableDdl());
        state.user = "FUZZ";
        sql::registerOracleFunctions(db, state);
        routines = database::EnterpriseRoutines().open(db, state);
        // About ten million virtual machine steps, then the statement is interrupted.
        sqlite3_progress_handler(
            db, 1000, [](void *steps) { return ++*static_cast<int *>(steps) > 10000 ? 1 : 0; }, &steps);
    }
    void exec(const std::string &text) {
        char *error = nullptr;
        const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error);
        R08_CHECK(rc == SQLITE_OK, error ? error : text);
    }

    sqlite3 *db = nullptr;
    db::embedded::SessionState state;
    std::unique_ptr<db::embedded::RoutineSession> routines;
    int steps = 0;
};

bool translatorFault(const std::string &message) {
    for (const char *fault : {"syntax error", "parser stack overflow", "no such", "wrong number of arguments",
                              "too many arguments", "ambiguous column", "unrecognized token", "misuse"})
        if (message.find(fault) != std::string::npos)
            return true;
    return false;
}

void run(Session &s, const std::string &text) {
    if (text.empty())
        return;
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(s.db, text.c_str(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(s.db);
        R08_CHECK(!translatorFault(message), message + "\n" + text);
        return;
    }
    R08_CHECK(std::string_view(tail).find_first_not_of(" \n") == std::string_view::npos,
              "more than one statement");
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        sqlite3_bind_text(stmt, i, "1", 1, SQLITE_STATIC);
    s.steps = 0;
    for (int rows = 0; rows < 1000 && sqlite3_step(stmt) == SQLITE_ROW; ++rows) {
    }
    sqlite3_finalize(stmt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Session session;
    const std::string_view sql = fuzz::text(data, size);
    static const sql::MemoryCatalog &catalog = database::enterpriseCatalog();
    sql::Translation t;
    if (!fuzz::refusedCleanly([&] { t = sql::translateStatement(sql, catalog); }))
        return 0;
    session.exec("SAVEPOINT fuzz");
    if (t.kind == sql::Translation::Kind::Call) {
        for (const auto &call : t.calls)
            run(session, call.argumentsSql);
    } else {
        run(session, t.text);
    }
    session.exec("ROLLBACK TO fuzz");
    session.exec("RELEASE fuzz");
    return 0;
}
