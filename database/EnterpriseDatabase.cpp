#include "database/EnterpriseDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "database/EnterpriseCatalog.h"
#include "database/EnterpriseRoutines.h"
#include "database/OpenDatabaseFile.h"
#include "database/Schema.h"
#include "database/ServerSchema.h"
#include "platform/core/Ansi.h"
#include "platform/core/Exception.h"
#include "platform/db/ServerName.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/db/embedded/DatabaseFile.h"
#include "platform/db/embedded/EmbeddedDriver.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleSequences.h"
#include "platform/db/postgres/PostgresDriver.h"

namespace r08::database {

namespace accounts = db::embedded::accounts;
using db::embedded::execSqlite;

namespace {

// The companion files SQLite keeps beside a database: its rollback journal, write-ahead log and
// shared-memory index.
constexpr const char *kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// What is at `path` (without following a final link), or an exception naming the path and the file
// system's reason when the path itself cannot be looked at (too long, a loop of links, a folder that
// cannot be searched).
std::filesystem::file_status statusOf(const std::string &path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error && status.type() != std::filesystem::file_type::not_found)
        throw core::Exception("cannot look at '" + path + "': " + error.message());
    return status;
}

// A database name whose companions' names the folder cannot hold can be created but never written.
void checkNameLength(const std::string &path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    errno = 0;
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax < 0) {
        if (errno != 0)
            throw core::Exception("cannot create '" + path + "': " + std::strerror(errno));
        return; // no limit
    }
    std::size_t longest = 0;
    for (const char *suffix : kCompanionSuffixes)
        longest = std::max(longest, std::strlen(suffix));
    if (file.filename().string().size() + longest > static_cast<std::size_t>(nameMax))
        throw core::Exception("cannot create '" + path + "': the name is longer than " +
                              std::to_string(nameMax - static_cast<long>(longest)) +
                              " bytes, leaving no room for the database's companion files beside it");
}

} // namespace

void checkNewAccounts(const DatabaseAccounts &accounts) {
    if (accounts.user.empty() || accounts.password.empty() || accounts.rolePassword.empty())
        throw core::Exception("a new database needs a user, its password and the role password");
    if (!core::utf8ToWin1252Exactly(accounts.user))
        throw core::Exception("the user name holds a character outside Windows-1252, which the host program "
                              "cannot pass to the module");
    if (!core::utf8ToWin1252Exactly(accounts.password))
        throw core::Exception("the user's password holds a character outside Windows-1252, which the host "
                              "program cannot pass to the module");
    // A session enables the role with SET ROLE … IDENTIFIED BY and the password written as a name.
    const bool nameCharacters = std::ranges::all_of(accounts.rolePassword, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$' || c == '#';
    });
    if (!nameCharacters)
        throw core::Exception(
            "the role password may hold only letters, digits, _, $ and #: sessions send it as a "
            "name in SET ROLE … IDENTIFIED BY");
}

void createEnterpriseDatabase(const std::string &path, const DatabaseAccounts &users,
                              const std::function<void(sqlite3 *)> &fill) {
    checkNewAccounts(users);
    if (db::embedded::namesMemoryDatabase(path))
        throw core::Exception(path.empty() ? "give the new database file's name"
                                           : "'" + path + "' is a database held in memory, not a file");
    const std::string overAFile = "'" + path + "' already exists; a database is never created over a file";
    if (std::filesystem::exists(statusOf(path))) // a link, even a dangling one, is something there
        throw core::Exception(overAFile);
    checkNameLength(path);
    // Made here, and only if no one made it meanwhile: a failure below removes this run's file only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            throw core::Exception(overAFile);
        throw core::Exception("cannot create '" + path + "': " + std::strerror(errno));
    }
    ::close(fd);
    try {
        DatabaseFile db(path, SQLITE_OPEN_READWRITE);
        // Several processes share one file.
        execSqlite(db.get(), "PRAGMA journal_mode=WAL");
        execSqlite(db.get(), "BEGIN");
        for (const auto &ddl : enterpriseDdl())
            execSqlite(db.get(), ddl);
        for (const auto &[key, sequence] : enterpriseCatalog().sequences())
            sql::createSequence(db.get(), sequence);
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
        std::filesystem::remove(path, ignored);
        for (const char *suffix : kCompanionSuffixes)
            std::filesystem::remove(path + suffix, ignored);
        throw;
    }
}

void setClockOffset(const std::string &path, double seconds) {
    if (!std::filesystem::exists(statusOf(path)))
        throw core::Exception("'" + path + "' does not exist");
    DatabaseFile db(path, SQLITE_OPEN_READWRITE);
    // The shortest text that reads back as the same number: 1234567 stays 1234567.
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), seconds);
    accounts::setSetting(db.get(), "clock_offset_seconds", std::string(text, written.ptr));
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
