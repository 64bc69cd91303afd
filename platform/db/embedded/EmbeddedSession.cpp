#include "platform/db/embedded/EmbeddedSession.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/core/Exception.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/db/embedded/EmbeddedDriver.h"
#include "platform/db/embedded/OracleErrors.h"
#include "platform/db/embedded/SqliteCursor.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/sql/TranslateError.h"

namespace r08::db::embedded {

namespace {

constexpr const char *kNoSuchDatabase = "ORA-12154: TNS:could not resolve the connect identifier specified";
constexpr const char *kLogonDenied = "ORA-01017: invalid username/password; logon denied";

std::string upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Why a database that exists cannot be read: a folder or file it cannot write (a database in WAL mode
// keeps its log and shared-memory files beside it, so even reading needs the folder), or a file that
// is not an enterprise database.
std::string unreadable(const std::string &path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write the folder '" + folder.string() + "' of the database '" + path +
               "' (the database keeps its write-ahead log beside the file)";
    if (::access(path.c_str(), W_OK) != 0)
        return "cannot write the database file '" + path + "'";
    return std::string(kNoSuchDatabase) + " (not an enterprise database file)";
}

// Runs `body` with the session's own rights, whatever the enabled roles.
template <typename F> auto asOwner(bool &internal, F body) {
    const bool before = internal;
    internal = true;
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{internal, before};
    return body();
}

} // namespace

EmbeddedSession::EmbeddedSession(std::shared_ptr<const EmbeddedOptions> options, const ConnectionSettings &settings)
    : options_(std::move(options)) {
    if (settings.database.empty())
        throw core::Exception(kNoSuchDatabase);
    // Without SQLITE_OPEN_CREATE a missing file is refused, never made.
    if (sqlite3_open_v2(settings.database.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw core::Exception(kNoSuchDatabase);
    }
    try {
        sqlite3_busy_timeout(db_, 10000);
        if (sqlite3_table_column_metadata(db_, nullptr, "r08_user", "hash", nullptr, nullptr, nullptr, nullptr,
                                          nullptr) != SQLITE_OK)
            throw core::Exception(unreadable(settings.database));
        if (settings.userName.empty() || !accounts::checkUser(db_, settings.userName, settings.password))
            throw core::Exception(kLogonDenied);
        state_.user = upper(settings.userName);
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
        sqlite3_set_authorizer(db_, &EmbeddedSession::authorize, this);
        internal_ = false;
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

bool EmbeddedSession::roleEnabled() const { return state_.enabledRoles.contains(options_->guardRole); }

// SQLite names functions in lower case to the authorizer, tables as written.
bool EmbeddedSession::guarded(const char *name) const {
    if (!name)
        return false;
    const std::string &prefix = options_->guardedSchemaPrefix;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!name[i] || std::toupper(static_cast<unsigned char>(name[i])) != prefix[i])
            return false;
    return true;
}

int EmbeddedSession::authorize(void *self, int action, const char *a, const char *b, const char *, const char *) {
    auto *session = static_cast<EmbeddedSession *>(self);
    if (session->internal_)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!session->guarded(a) || session->roleEnabled())
            return SQLITE_OK;
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (!session->guarded(b) || session->roleEnabled())
            return SQLITE_OK;
        return SQLITE_DENY;
    default:
        // Translated statements never create, drop, attach or change pragmas.
        return SQLITE_DENY;
    }
}

sqlite3_stmt *EmbeddedSession::prepare(const std::string &sqliteText) {
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sqliteText.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw core::Exception(oracleMessage(db_, rc));
    }
    return stmt;
}

void EmbeddedSession::bind(sqlite3_stmt *stmt, const std::vector<std::string> &names, const Params &params) {
    for (const auto &name : names) {
        const Param *p = params.find(name);
        if (!p)
            throw core::Exception("ORA-01008: not all variables bound");
        const int index = sqlite3_bind_parameter_index(stmt, (":" + name).c_str());
        const core::Variant &v = p->value();
        switch (v.typeCode()) {
        case core::varEmpty: // never given a value: a forgotten bind, not a NULL
            throw core::Exception("ORA-01008: not all variables bound");
        case core::varNull:
            sqlite3_bind_null(stmt, index);
            break;
        case core::varSmallint:
        case core::varInteger:
        case core::varShortInt:
        case core::varByte:
        case core::varWord:
        case core::varLongWord:
        case core::varInt64:
        case core::varUInt64:
            sqlite3_bind_int64(stmt, index, v.toInt64());
            break;
        case core::varBoolean:
            sqlite3_bind_int64(stmt, index, v.toInt64() != 0 ? 1 : 0);
            break;
        case core::varSingle:
        case core::varDouble:
        case core::varCurrency:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        case core::varDate: { // a DATE: its canonical text
            const std::string text = sql::canonicalDateText(v.toDouble());
            sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case core::varString:
        case core::varUString:
        case core::varOleStr: {
            const std::string text = v.toString();
            if (text.empty()) // an empty text is NULL to the database
                sqlite3_bind_null(stmt, index);
            else
                sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw core::Exception("ORA-01008: not all variables bound (parameter " + name + " has type " +
                                  core::varTypeName(v.typeCode()) + ")");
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
            types.emplace_back(upper(p.name()), sql::ColumnType::date());
    std::shared_ptr<const sql::Translation> t;
    try {
        t = translator_->translate(sql, types);
    } catch (const sql::TranslateError &e) {
        throw core::Exception(e.what());
    }
    switch (t->kind) {
    case sql::Translation::Kind::SetRole:
        setRole(*t);
        return nullptr;
    case sql::Translation::Kind::Call:
        call(*t, params);
        return nullptr;
    case sql::Translation::Kind::Query: {
        sqlite3_stmt *stmt = prepare(t->sqlite);
        try {
            bind(stmt, t->parameters, params);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        return std::make_unique<SqliteCursor>(db_, stmt, t->columns, open_);
    }
    case sql::Translation::Kind::Modify: {
        sqlite3_stmt *stmt = prepare(t->sqlite);
        int rc;
        try {
            bind(stmt, t->parameters, params);
            rc = sqlite3_step(stmt);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const std::string message = oracleMessage(db_, rc, t->sqlite.rfind("UPDATE ", 0) == 0);
            sqlite3_finalize(stmt);
            throw core::Exception(message);
        }
        sqlite3_finalize(stmt);
        rowsAffected = sqlite3_changes(db_);
        return nullptr;
    }
    }
    return nullptr;
}

void EmbeddedSession::call(const sql::Translation &t, const Params &params) {
    for (const auto &c : t.calls) {
        const std::string &name = c.routine->name;
        if (guarded(name.c_str()) && !roleEnabled())
            throw core::Exception("ORA-06550: line 1, column 7:\nPLS-00201: identifier '" + name +
                                  "' must be declared");
        std::vector<core::Variant> args;
        if (!c.argumentsSql.empty()) {
            std::vector<sql::ColumnInfo> columns;
            for (const auto &type : c.routine->argumentTypes)
                columns.push_back({"", type});
            sqlite3_stmt *stmt = prepare(c.argumentsSql);
            try {
                bind(stmt, t.parameters, params);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
            SqliteCursor cursor(db_, stmt, columns, open_);
            cursor.next(args);
        }
        asOwner(internal_, [&] { routines_->callProcedure(name, args); });
    }
}

void EmbeddedSession::setRole(const sql::Translation &t) {
    if (!asOwner(internal_, [&] { return accounts::isGranted(db_, state_.user, t.role); }))
        throw core::Exception("ORA-01924: role '" + t.role + "' not granted or does not exist");
    if (!asOwner(internal_, [&] { return accounts::checkRole(db_, t.role, t.rolePassword); }))
        throw core::Exception("ORA-01979: missing or invalid password for role '" + t.role + "'");
    // SET ROLE replaces the set of enabled roles.
    state_.enabledRoles = {t.role};
}

} // namespace r08::db::embedded
