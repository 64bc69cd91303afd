#include "database/EnterpriseDatabase.h"

#include <filesystem>
#include <sstream>

#include "database/DatabaseFile.h"
#include "database/EnterpriseRoutines.h"
#include "database/Schema.h"
#include "database/ServerSchema.h"
#include "platform/core/Exception.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/db/embedded/EmbeddedDriver.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/ServerName.h"
#include "platform/db/postgres/PostgresDriver.h"

namespace r08::database {

namespace accounts = db::embedded::accounts;
using db::embedded::execSqlite;

void createEnterpriseDatabase(const std::string &path, const DatabaseAccounts &users,
                              const std::function<void(sqlite3 *)> &fill) {
    if (users.user.empty() || users.password.empty() || users.rolePassword.empty())
        throw core::Exception("a new database needs a user, its password and the role password");
    if (std::filesystem::exists(path))
        throw core::Exception("'" + path + "' already exists; a database is never created over a file");
    try {
        DatabaseFile db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Several processes share one file.
        execSqlite(db.get(), "PRAGMA journal_mode=WAL");
        execSqlite(db.get(), "BEGIN");
        for (const auto &ddl : enterpriseDdl())
            execSqlite(db.get(), ddl);
        accounts::createTables(db.get());
        accounts::addUser(db.get(), users.user, users.password, users.passwordCost);
        accounts::addRole(db.get(), kApplicationRole, users.rolePassword, users.passwordCost);
        accounts::grantRole(db.get(), users.user, kApplicationRole);
        accounts::setSetting(db.get(), "clock_offset_seconds", "0");
        if (fill)
            fill(db.get());
        execSqlite(db.get(), "COMMIT");
    } catch (...) {
        std::error_code ignored;
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path + suffix, ignored);
        throw;
    }
}

void setClockOffset(const std::string &path, double seconds) {
    if (!std::filesystem::exists(path))
        throw core::Exception("'" + path + "' does not exist");
    DatabaseFile db(path, SQLITE_OPEN_READWRITE);
    std::ostringstream text;
    text << seconds;
    accounts::setSetting(db.get(), "clock_offset_seconds", text.str());
}

void registerEnterpriseDriver() {
    db::registerDriver("Ora", [] {
        db::embedded::EmbeddedOptions options;
        options.routines = std::make_shared<EnterpriseRoutines>();
        // The staging table: private to each connection, rows kept across commits.
        options.sessionDdl = {stagingTableDdl()};
        options.guardedSchemaPrefix = kGuardedSchemaPrefix;
        options.guardRole = kApplicationRole;
        // On a server the schemas' grants guard the tables; each session makes its staging table.
        db::postgres::PostgresOptions server;
        server.sessionDdl = serverStagingTableDdl(kApplicationRole);
        server.sessionSchema = "TALVO";
        return std::make_unique<db::ServerNameDriver>(
            std::make_unique<db::embedded::EmbeddedDriver>(std::move(options)),
            std::make_unique<db::postgres::PostgresDriver>(std::move(server)));
    });
}

} // namespace r08::database
