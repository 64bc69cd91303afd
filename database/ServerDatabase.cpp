#include "database/ServerDatabase.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sodium.h>

#include "database/OpenDatabaseFile.h"
#include "database/ServerSchema.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleSequences.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/RoleKey.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::database {

namespace postgres = db::postgres;
using postgres::PgConnection;

namespace {

// Owns the server objects; never logs in.
constexpr const char *kOwnerRole = "R08_OWNER";

// A catalogue name, quoted as it stands; names from outside go through quoteIdentifier.
std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

void checkUri(const std::string &uri) {
    if (!postgres::isServerUri(uri))
        throw core::Exception("the server name is not a server URI (postgres://… or postgresql://…)");
    // Neither message repeats the name: it may hold a password.
    if (!postgres::isValidUri(uri))
        throw core::Exception("the server name is not a valid server URI");
    if (postgres::uriHasPassword(uri))
        throw core::Exception("a server URI never holds a password; give it through PGPASSWORD or ~/.pgpass");
    if (postgres::uriDatabase(uri).empty())
        throw core::Exception("the server URI names no database ('postgres:///r08?host=…')");
}

// The administrator's connection to the URI's database, or to `database` on the same server.
std::unique_ptr<PgConnection> administrator(const std::string &uri,
                                            const std::optional<std::string> &database = {}) {
    std::vector<std::pair<std::string, std::string>> settings;
    const char *user = std::getenv("PGUSER");
    if (!user || !*user)
        settings.emplace_back("user", "postgres");
    // The URI's own parts override the settings before it, the ones after it override the URI.
    settings.emplace_back("dbname", uri);
    if (database)
        settings.emplace_back("dbname", *database);
    settings.emplace_back("application_name", "r08");
    try {
        return std::make_unique<PgConnection>(settings);
    } catch (const postgres::PgError &e) {
        throw core::Exception("cannot connect to the database server: " + std::string(e.what()));
    }
}

bool isUtf8Locale(std::string ctype) {
    ctype = core::toUpperAscii(ctype);
    return ctype.ends_with(".UTF-8") || ctype.ends_with(".UTF8");
}

// Oracle sorts texts by their bytes and the embedded database does too; upper/lower need UTF-8.
void checkLocale(PgConnection &db) {
    const postgres::PgResult r =
        db.exec("SELECT datname, datcollate, datctype, pg_encoding_to_char(encoding) "
                "FROM pg_database WHERE datname = current_database()");
    const std::string name = r.value(0, 0), collate = r.value(0, 1), ctype = r.value(0, 2),
                      encoding = r.value(0, 3);
    const bool byteOrder = collate == "C" || collate == "POSIX";
    if (!byteOrder || !isUtf8Locale(ctype) || encoding != "UTF8")
        throw core::Exception(
            "the database '" + name + "' sorts text by '" + collate + "' and classifies characters by '" +
            ctype + "' (" + encoding +
            "); the enterprise schemas need byte-order sorting and UTF-8 characters: a database "
            "created with ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0");
}

bool exists(PgConnection &db, const std::string &sql, const std::string &name) {
    return db.exec(sql, {name}).rows() > 0;
}

void ensureRole(PgConnection &db, const std::string &role, const std::string &attributes) {
    if (!exists(db, "SELECT 1 FROM pg_roles WHERE rolname = $1", role))
        db.exec("CREATE ROLE " + db.quoteIdentifier(role) + " " + attributes);
}

// The messages the server's functions raise, from the error catalogue; %s marks a named part.
std::vector<std::pair<int, std::string>> errorTexts() {
    namespace e = sql::errors;
    std::vector<std::pair<int, std::string>> out;
    for (const sql::DatabaseError &error : {e::kInvalidNumber,
                                            e::kPrecisionExceeded,
                                            e::kDivisorIsZero,
                                            e::kSubqueryManyRows,
                                            e::kDateFormatNotRecognized,
                                            e::kFormatEndsBeforeInput,
                                            e::kWeekdayConflictsWithDate,
                                            e::kDateNotValidForMonth,
                                            e::kInputTooShortForFormat,
                                            e::kYearOutOfRange,
                                            e::kNotValidMonth,
                                            e::kNotValidWeekday,
                                            e::kDayOfMonthOutOfRange,
                                            e::kHour12OutOfRange,
                                            e::kHour24OutOfRange,
                                            e::kMinutesOutOfRange,
                                            e::kSecondsOutOfRange,
                                            e::kMeridianRequired,
                                            e::kNonNumericCharacter,
                                            e::kLiteralDoesNotMatchFormat,
                                            e::kInvalidNumberFormat,
                                            e::kTooManyPrecisionSpecifiers,
                                            e::kTrimSetOneCharacter,
                                            e::kJulianDateOutOfRange})
        out.emplace_back(error.code, sql::databaseMessage(error));
    out.emplace_back(e::kValueTooLarge.code,
                     sql::databaseMessage(e::kValueTooLarge) + " %s (actual: %s, maximum: %s)");
    out.emplace_back(1428, sql::argumentOutOfRange("%s"));
    out.emplace_back(1924, sql::roleNotGranted("%s"));
    out.emplace_back(1979, sql::missingRolePassword("%s"));
    return out;
}

void createObjects(PgConnection &db, const std::string &database, const DatabaseAccounts &accounts,
                   const std::string &user) {
    const std::string role = quoted(kApplicationRole), owner = quoted(kOwnerRole),
                      login = db.quoteIdentifier(user), dbName = db.quoteIdentifier(database);
    db.exec("BEGIN");
    // The role key below enables the role: a server that logs statements never logs it.
    for (const char *setting : {"log_parameter_max_length", "log_parameter_max_length_on_error"})
        db.exec(std::string("SET LOCAL ") + setting + " = 0");
    db.exec("REVOKE ALL ON DATABASE " + dbName + " FROM PUBLIC");
    db.exec("GRANT CONNECT, TEMPORARY ON DATABASE " + dbName + " TO " + login);
    // The staging table is the login's, used under the role: the role reaches its temporary schema.
    db.exec("GRANT TEMPORARY ON DATABASE " + dbName + " TO " + role);
    // The owner keeps each session's role challenge in temporary objects (r08.role_challenge).
    db.exec("GRANT CONNECT, CREATE, TEMPORARY ON DATABASE " + dbName + " TO " + owner);
    // The owner hands the role out for one transaction at a time (r08.enable_role).
    db.exec("GRANT " + role + " TO " + owner + " WITH ADMIN OPTION");

    db.exec("SET LOCAL ROLE " + owner);
    db.exec(serverSqlFile("r08ora.sql"));
    db.exec(serverSqlFile("roles.sql"));
    for (const auto &ddl : serverSchemaDdl(kApplicationRole))
        db.exec(ddl);
    db.exec(serverSqlFile("routines.sql"));
    std::string schemas;
    for (const auto &schema : enterpriseSchemas())
        schemas += (schemas.empty() ? "" : ", ") + quoted(schema);
    db.exec("REVOKE ALL ON ALL ROUTINES IN SCHEMA " + schemas + " FROM PUBLIC");
    db.exec("GRANT EXECUTE ON ALL ROUTINES IN SCHEMA " + schemas + " TO " + role);
    db.exec("RESET ROLE");

    for (const auto &[code, text] : errorTexts())
        db.exec("INSERT INTO r08ora.error_text (code, message) VALUES ($1, $2)",
                {std::to_string(code), text});
    postgres::RoleVerifier v = postgres::makeRoleVerifier(
        accounts.rolePassword, accounts.passwordCost == db::embedded::accounts::PasswordCost::Minimum
                                   ? postgres::RoleKeyCost::Minimum
                                   : postgres::RoleKeyCost::Interactive);
    std::string keyText = postgres::byteaText(v.key);
    db.exec("INSERT INTO r08.role_secret (role, salt, ops_limit, mem_limit, role_key) VALUES ($1, $2, $3, "
            "$4, $5)",
            {kApplicationRole, postgres::byteaText(v.salt), std::to_string(v.opsLimit),
             std::to_string(v.memLimit), keyText});
    sodium_memzero(v.key.data(), v.key.size());
    sodium_memzero(keyText.data(), keyText.size());
    db.exec("INSERT INTO r08.role_grant (usr, role) VALUES ($1, $2)", {user, kApplicationRole});

    // Every new session: the server's clock in the server's zone for SYSDATE, dates exchanged in
    // UTC and ISO text so that no conversion meets a daylight-saving gap.
    const std::string zone = db.exec("SHOW TimeZone").value(0, 0);
    db.exec("ALTER DATABASE " + dbName + " SET \"r08.server_time_zone\" = " + db.quoteLiteral(zone));
    db.exec("ALTER DATABASE " + dbName + " SET \"r08.clock_offset_seconds\" = '0'");
    db.exec("ALTER DATABASE " + dbName + " SET TimeZone = 'UTC'");
    db.exec("ALTER DATABASE " + dbName + " SET DateStyle = 'ISO, YMD'");
    db.exec("COMMIT");
}

// The user becomes a login with the given password: never one of the roles this database hands
// out or owns through, nor a role that can do more than log in, itself or through a role it may set.
void checkUserRole(PgConnection &db, const std::string &user) {
    if (user == kOwnerRole || user == kApplicationRole)
        throw core::Exception(std::string("the database user cannot be ") + kOwnerRole + " or " +
                              kApplicationRole + ", which never log in");
    const postgres::PgResult privileged = db.exec(
        "SELECT 1 FROM pg_roles AS u WHERE u.rolname = $1 AND "
        "(u.rolsuper OR u.rolcreaterole OR u.rolcreatedb OR u.rolreplication OR u.rolbypassrls OR EXISTS "
        "(SELECT 1 FROM pg_auth_members AS m JOIN pg_roles AS r ON r.oid = m.roleid "
        "WHERE m.member = u.oid AND r.rolname <> $2))",
        {user, kApplicationRole});
    if (privileged.rows() > 0)
        throw core::Exception("the database user '" + user +
                              "' is a privileged role on the server; give a user that only logs in");
}

// Drops a database made for a creation that failed; a failure here never hides the first error.
void dropQuietly(const std::string &uri, const std::string &database) {
    try {
        auto maintenance = administrator(uri, "postgres");
        maintenance->exec("DROP DATABASE IF EXISTS " + maintenance->quoteIdentifier(database));
    } catch (const core::Exception &) {
    }
}

} // namespace

void createServerDatabase(const std::string &uri, const DatabaseAccounts &accounts) {
    checkNewAccounts(accounts);
    checkUri(uri);
    const std::string database = postgres::uriDatabase(uri);
    const std::string user = core::toUpperAscii(accounts.user);
    bool created = false;
    {
        auto maintenance = administrator(uri, "postgres");
        checkUserRole(*maintenance, user);
        if (!exists(*maintenance, "SELECT 1 FROM pg_database WHERE datname = $1", database)) {
            maintenance->exec("CREATE DATABASE " + maintenance->quoteIdentifier(database) +
                              " ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0");
            created = true;
        }
    }
    try {
        auto db = administrator(uri);
        checkLocale(*db);
        if (exists(*db, "SELECT 1 FROM pg_namespace WHERE nspname = $1", "TALVO"))
            throw core::Exception(
                "the database '" + database +
                "' already holds the enterprise schemas; a database is never created over another");
        // Roles belong to the whole server: made when missing, the user's password set again.
        ensureRole(*db, kOwnerRole, "NOLOGIN");
        ensureRole(*db, kApplicationRole, "NOLOGIN");
        for (const char *role : {kOwnerRole, kApplicationRole})
            db->exec("ALTER ROLE " + quoted(role) + " NOLOGIN");
        const std::string login = db->quoteIdentifier(user);
        const std::string verifier = db->encryptPassword(user, accounts.password);
        ensureRole(*db, user, "LOGIN NOINHERIT");
        db->exec("ALTER ROLE " + login + " LOGIN NOINHERIT PASSWORD " + db->quoteLiteral(verifier));
        // A standing membership would let the user take the role without its password: one an
        // administrator granted, or one r08.enable_role left (granted by the owner).
        // From 16 on a membership is one per grantor, and a plain REVOKE takes back only the
        // bootstrap superuser's: each one left is revoked by its grantor.
        db->exec("REVOKE " + quoted(kApplicationRole) + " FROM " + login);
        const postgres::PgResult grantors =
            db->exec("SELECT g.rolname FROM pg_auth_members AS m JOIN pg_roles AS g ON g.oid = m.grantor "
                     "WHERE m.roleid = (SELECT oid FROM pg_roles WHERE rolname = $1) "
                     "AND m.member = (SELECT oid FROM pg_roles WHERE rolname = $2)",
                     {kApplicationRole, user});
        for (int i = 0; i < grantors.rows(); ++i)
            db->exec("REVOKE " + quoted(kApplicationRole) + " FROM " + login + " GRANTED BY " +
                     db->quoteIdentifier(grantors.value(i, 0)));
        createObjects(*db, database, accounts, user);
    } catch (const postgres::PgError &e) {
        if (created)
            dropQuietly(uri, database);
        throw core::Exception("the database server refused to create the database: " + std::string(e.what()));
    } catch (...) {
        if (created)
            dropQuietly(uri, database);
        throw;
    }
}

namespace {

// One value in COPY's text format.
void appendCopyValue(std::string &out, sqlite3_stmt *row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        out += std::to_string(sqlite3_column_int64(row, column));
        return;
    case SQLITE_FLOAT: {
        // The shortest text that reads back as the same double: 5.8, not 5.7999999999999998.
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(row, column)).ptr;
        out.append(buf, end);
        return;
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, column));
        const std::string hex = postgres::byteaText(
            std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column))));
        out += '\\'; // bytea's own backslash, escaped for COPY
        out += hex;
        return;
    }
    default:
        break;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    const int size = sqlite3_column_bytes(row, column);
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += text[i];
        }
    }
}

} // namespace

std::vector<CopiedTable> copyToServer(const std::string &file, const std::string &uri) {
    checkUri(uri);
    if (!std::filesystem::exists(file))
        throw core::Exception("'" + file + "' does not exist");
    DatabaseFile source(file, SQLITE_OPEN_READONLY);
    auto server = administrator(uri);
    checkLocale(*server);
    if (!exists(*server, "SELECT 1 FROM pg_namespace WHERE nspname = $1", "TALVO"))
        throw core::Exception(
            "the database holds no enterprise schemas; make them first with r08 db create --server");
    std::vector<CopiedTable> copied;
    // One transaction for every table: a copy that fails leaves the server's rows as they were.
    server->exec("BEGIN");
    for (const sql::TableInfo *table : enterpriseTables()) {
        std::string columns;
        for (const auto &c : table->columns)
            columns += (columns.empty() ? "" : ", ") + quoted(c.name);
        db::embedded::SqliteStatement read(source.get(),
                                           "SELECT " + columns + " FROM " + quoted(table->storedName));
        const std::string name = serverTableName(*table);
        try {
            server->exec("TRUNCATE " + name);
            server->startCopy("COPY " + name + " (" + columns + ") FROM STDIN");
            // Sent a megabyte at a time, so a large table never sits whole in memory.
            constexpr std::size_t kPiece = 1 << 20;
            std::string rows;
            long long count = 0;
            const int width = static_cast<int>(table->columns.size());
            while (read.step()) {
                for (int i = 0; i < width; ++i) {
                    if (i)
                        rows += '\t';
                    appendCopyValue(rows, read.handle(), i);
                }
                rows += '\n';
                ++count;
                if (rows.size() >= kPiece) {
                    server->putCopyData(rows);
                    rows.clear();
                }
            }
            server->putCopyData(rows);
            server->endCopy();
            const long long onServer = std::stoll(server->exec("SELECT count(*) FROM " + name).value(0, 0));
            copied.push_back({table->storedName, count, onServer});
        } catch (const postgres::PgError &e) {
            throw core::Exception("the database server refused the copy of " + table->storedName + ": " +
                                  std::string(e.what()));
        }
    }
    // Each sequence goes on from the file's last value (or starts as declared when never used).
    for (const sql::SequenceState &s : sql::readSequenceStates(source.get())) {
        try {
            for (const auto &statement : serverSequenceDdl(s.info, kApplicationRole))
                server->exec(statement);
            const std::string name = serverSequenceName(s.info);
            server->exec("ALTER SEQUENCE " + name + " OWNER TO " + quoted(kOwnerRole));
            const bool called = s.lastValue != sql::kNotCalled;
            server->exec("SELECT setval(" + server->quoteLiteral(name) + ", " +
                         std::to_string(called ? s.lastValue : s.info.start) +
                         (called ? ", true)" : ", false)"));
        } catch (const postgres::PgError &e) {
            throw core::Exception("the database server refused the sequence " + s.info.name + ": " +
                                  std::string(e.what()));
        }
    }
    try {
        server->exec("COMMIT");
        // The planner's statistics, so that the report's joins are planned for the real rows.
        for (const sql::TableInfo *table : enterpriseTables())
            server->exec("ANALYZE " + serverTableName(*table));
    } catch (const postgres::PgError &e) {
        throw core::Exception("the database server refused the copy: " + std::string(e.what()));
    }
    return copied;
}

void setServerClockOffset(const std::string &uri, double seconds) {
    checkUri(uri);
    // The shortest text that reads back as the same number: 1234567, not 1.23457e+06.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    auto db = administrator(uri);
    db->exec("ALTER DATABASE " + db->quoteIdentifier(postgres::uriDatabase(uri)) +
             " SET \"r08.clock_offset_seconds\" = " + db->quoteLiteral(std::string(text, end)));
}

} // namespace r08::database
