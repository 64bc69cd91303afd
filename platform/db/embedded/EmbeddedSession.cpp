#include "platform/db/embedded/EmbeddedSession.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/db/embedded/DatabaseFile.h"
#include "platform/db/embedded/EmbeddedDriver.h"
#include "platform/db/embedded/OracleErrors.h"
#include "platform/db/embedded/SqliteCursor.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/sql/DatabaseErrors.h"
#include "platform/sql/TranslateError.h"

namespace r08::db::embedded {

namespace {

namespace errors = sql::errors;
using sql::databaseMessage;

// Why a database that exists cannot be read: a folder or file it cannot write (a database in WAL mode
// keeps its log and shared-memory files beside it, so even reading needs the folder), or a file that
// is not an enterprise database.
std::string unreadable(const std::string &path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write the folder '" + folder.string() + "' of the database '" + path +
               "' (the database keeps its write-ahead log beside the file)";
    if (::access(path.c_str(), W_OK) != 0)
        return "cannot write the database file '" + path + "'";
    return databaseMessage(errors::kUnknownConnectIdentifier) + " (not an enterprise database file)";
}

} // namespace

EmbeddedSession::EmbeddedSession(std::shared_ptr<const EmbeddedOptions> options,
                                 const ConnectionSettings &settings)
    : options_(std::move(options)), roles_(state_, options_->guardedSchemaPrefix, options_->guardRole) {
    if (settings.database.empty())
        throw core::Exception(databaseMessage(errors::kUnknownConnectIdentifier));
    if (namesMemoryDatabase(settings.database))
        throw core::Exception(databaseMessage(errors::kUnknownConnectIdentifier) + " ('" + settings.database +
                              "' is a database held in memory, not an enterprise database file)");
    // Without SQLITE_OPEN_CREATE a missing file is refused, never made.
    if (sqlite3_open_v2(sqliteFileName(settings.database).c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw core::Exception(databaseMessage(errors::kUnknownConnectIdentifier));
    }
    try {
        sqlite3_busy_timeout(db_, options_->busyTimeoutMs);
        const int schema = sqlite3_table_column_metadata(db_, nullptr, "r08_user", "hash", nullptr, nullptr,
                                                         nullptr, nullptr, nullptr);
        // Another program holding the file's lock past the timeout: busy, not a foreign file.
        if (schema == SQLITE_BUSY || schema == SQLITE_LOCKED)
            throw core::Exception(oracleMessage(db_, schema));
        if (schema != SQLITE_OK)
            throw core::Exception(unreadable(settings.database));
        if (settings.userName.empty() || !accounts::checkUser(db_, settings.userName, settings.password))
            throw core::Exception(databaseMessage(errors::kLogonDenied));
        state_.user = core::toUpperAscii(settings.userName);
        state_.clockOffsetSeconds = std::atof(accounts::setting(db_, "clock_offset_seconds", "0").c_str());
        for (const auto &ddl : options_->sessionDdl)
            execSqlite(db_, ddl);
        sql::registerOracleFunctions(db_, state_);
        std::vector<sql::RoutineInfo> routines;
        if (options_->routines) {
            routines_ = options_->routines->open(db_, state_);
            routines = options_->routines->routines();
        }
        catalog_ = std::make_unique<FileCatalog>(db_, routines);
        translator_ = std::make_unique<sql::Translator>(*catalog_);
        // Statements answer to the guard from here on; the set-up above ran unchecked.
        roles_.install(db_);
    } catch (...) {
        routines_.reset();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

EmbeddedSession::~EmbeddedSession() {
    // A query may still hold a cursor of this session: its statement is finalised here and the
    // cursor refuses to read on.
    *open_ = false;
    routines_.reset(); // finalises its own statements
    while (sqlite3_stmt *stmt = sqlite3_next_stmt(db_, nullptr))
        sqlite3_finalize(stmt);
    translator_.reset();
    sqlite3_close(db_);
}

SqliteStatement EmbeddedSession::prepare(const std::string &sqliteText) {
    try {
        return SqliteStatement(db_, sqliteText);
    } catch (const SqliteError &e) {
        throw core::Exception(oracleMessage(db_, e.resultCode()));
    }
}

void EmbeddedSession::bind(SqliteStatement &statement, const std::vector<std::string> &names,
                           const Params &params) {
    for (const auto &name : names) {
        const Param *p = params.find(name);
        if (!p)
            throw core::Exception(databaseMessage(errors::kNotAllVariablesBound));
        const int index = statement.parameterIndex(":" + name);
        const core::Variant &v = p->value();
        switch (v.typeCode()) {
        case core::varEmpty: // never given a value: a forgotten bind, not a NULL
            throw core::Exception(databaseMessage(errors::kNotAllVariablesBound));
        case core::varNull:
            statement.bindNull(index);
            break;
        case core::varSmallint:
        case core::varInteger:
        case core::varShortInt:
        case core::varByte:
        case core::varWord:
        case core::varLongWord:
        case core::varInt64:
        case core::varUInt64:
            statement.bindInteger(index, v.toInt64());
            break;
        case core::varBoolean:
            statement.bindInteger(index, v.toInt64() != 0 ? 1 : 0);
            break;
        case core::varSingle:
        case core::varDouble:
        case core::varCurrency:
            statement.bind(index, v.toDouble());
            break;
        case core::varDate: // a DATE: its canonical text
            statement.bind(index, sql::canonicalDateText(v.toDouble()));
            break;
        case core::varString:
        case core::varUString:
        case core::varOleStr: {
            const std::string text = v.toString();
            if (text.empty()) // an empty text is NULL to the database
                statement.bindNull(index);
            else
                statement.bind(index, text);
            break;
        }
        default:
            throw core::Exception(databaseMessage(errors::kNotAllVariablesBound) + " (parameter " + name +
                                  " has type " + core::varTypeName(v.typeCode()) + ")");
        }
    }
}

std::unique_ptr<DriverCursor> EmbeddedSession::execute(const std::string &sql, const Params &params,
                                                       int &rowsAffected) {
    rowsAffected = 0;
    state_.startStatement();
    // A value bound as a date-time is a DATE in the statement, as the client library binds it.
    sql::ParameterTypes types;
    for (const Param &p : params.items())
        if (p.value().typeCode() == core::varDate)
            types.emplace_back(core::toUpperAscii(p.name()), sql::ColumnType::date());
    // A statement the translator refuses reaches the user as its TranslateError (a core::Exception):
    // the same message, and the line and column of the statement it names.
    const std::shared_ptr<const sql::Translation> t =
        translator_->translate(sql, sql::Dialect::Sqlite, types);
    switch (t->kind) {
    case sql::Translation::Kind::SetRole:
        roles_.setRole(db_, t->role, t->rolePassword);
        return nullptr;
    case sql::Translation::Kind::Call:
        call(*t, params);
        return nullptr;
    case sql::Translation::Kind::Query: {
        SqliteStatement statement = prepare(t->text);
        bind(statement, t->parameters, params);
        return std::make_unique<SqliteCursor>(db_, std::move(statement), t->columns, open_);
    }
    case sql::Translation::Kind::Modify: {
        SqliteStatement statement = prepare(t->text);
        bind(statement, t->parameters, params);
        try {
            statement.step();
        } catch (const SqliteError &e) {
            // Worded while the statement still holds its error.
            throw core::Exception(oracleMessage(db_, e.resultCode(), t->text.rfind("UPDATE ", 0) == 0));
        }
        rowsAffected = sqlite3_changes(db_);
        return nullptr;
    }
    }
    return nullptr;
}

void EmbeddedSession::call(const sql::Translation &t, const Params &params) {
    for (const auto &c : t.calls) {
        const std::string &name = c.routine->name;
        roles_.checkCall(name);
        std::vector<core::Variant> args;
        if (!c.argumentsSql.empty()) {
            std::vector<sql::ColumnInfo> columns;
            for (const auto &type : c.routine->argumentTypes)
                columns.push_back({"", type});
            SqliteStatement statement = prepare(c.argumentsSql);
            bind(statement, t.parameters, params);
            SqliteCursor cursor(db_, std::move(statement), columns, open_);
            cursor.next(args);
        }
        roles_.asOwner([&] { routines_->callProcedure(name, args); });
    }
}

} // namespace r08::db::embedded
