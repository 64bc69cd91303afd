#include "platform/db/postgres/PostgresSession.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/ServerName.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/postgres/PostgresCursor.h"
#include "platform/db/postgres/PostgresDriver.h"
#include "platform/db/postgres/PostgresErrors.h"
#include "platform/db/postgres/RoleKey.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::db::postgres {

namespace {

namespace errors = sql::errors;
using sql::databaseMessage;

constexpr Oid kNumericOid = 1700;
constexpr Oid kTimestampOid = 1114;
constexpr Oid kTextOid = 25;

enum class BindKind { Number, Date, Text, Null };

BindKind bindKind(const core::Variant &v, const std::string &name) {
    switch (v.typeCode()) {
    case core::varEmpty: // never given a value: a forgotten bind, not a NULL
        throw core::Exception(databaseMessage(errors::kNotAllVariablesBound));
    case core::varNull:
        return BindKind::Null;
    case core::varSmallint:
    case core::varInteger:
    case core::varShortInt:
    case core::varByte:
    case core::varWord:
    case core::varLongWord:
    case core::varInt64:
    case core::varUInt64:
    case core::varBoolean:
    case core::varSingle:
    case core::varDouble:
    case core::varCurrency:
        return BindKind::Number;
    case core::varDate:
        return BindKind::Date;
    case core::varString:
    case core::varUString:
    case core::varOleStr:
        return BindKind::Text;
    default:
        throw core::Exception(databaseMessage(errors::kNotAllVariablesBound) + " (parameter " + name +
                              " has type " + core::varTypeName(v.typeCode()) + ")");
    }
}

// A number as the shortest text that reads back as the same double; integers exactly.
std::string numberText(const core::Variant &v) {
    switch (v.typeCode()) {
    case core::varSingle:
    case core::varDouble:
    case core::varCurrency: {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.toDouble());
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    case core::varBoolean:
        return v.toInt64() != 0 ? "1" : "0";
    default:
        return std::to_string(v.toInt64());
    }
}

// The translator sees every bound value's type, so the printed statement casts each bind to it.
sql::ParameterTypes parameterTypes(const Params &params) {
    sql::ParameterTypes types;
    for (const Param &p : params.items()) {
        if (p.value().typeCode() == core::varEmpty || p.value().typeCode() == core::varNull)
            continue;
        switch (bindKind(p.value(), p.name())) {
        case BindKind::Number:
            types.emplace_back(core::toUpperAscii(p.name()), sql::ColumnType::number());
            break;
        case BindKind::Date:
            types.emplace_back(core::toUpperAscii(p.name()), sql::ColumnType::date());
            break;
        case BindKind::Text:
            types.emplace_back(core::toUpperAscii(p.name()), sql::ColumnType::varchar2(4000));
            break;
        case BindKind::Null:
            break;
        }
    }
    return types;
}

// Runs `body`, giving a server error its Oracle wording; a relation missing that the catalog knows
// as a sequence is a sequence that does not exist.
template <typename F> auto worded(F &&body, const sql::MemoryCatalog *catalog = nullptr) {
    try {
        return body();
    } catch (const PgError &e) {
        bool sequence = false;
        if (catalog && e.sqlState() == "42P01") {
            const std::string name = quotedName(e.what());
            for (const auto &[key, s] : catalog->sequences())
                sequence = sequence || name == s.storedSchema + "." + s.storedName || name == s.storedName;
        }
        throw core::Exception(oracleMessage(e.sqlState(), e.what(), sequence));
    }
}

} // namespace

PostgresSession::PostgresSession(std::shared_ptr<const PostgresOptions> options,
                                 const ConnectionSettings &settings)
    : options_(std::move(options)) {
    if (serverKind(settings.database) != ServerKind::Server)
        throw core::Exception(databaseMessage(errors::kUnknownConnectIdentifier));
    if (settings.userName.empty())
        throw core::Exception(databaseMessage(errors::kLogonDenied));
    try {
        // A server that stops answering (a cable pulled, a host gone) is given up after about a
        // minute and a half instead of never; the URI may say otherwise, its values coming later.
        // Dates travel as ISO text in UTC, so that no daylight-saving change ever moves one.
        connection_ = std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"connect_timeout", "15"},
            {"keepalives_idle", "60"},
            {"keepalives_interval", "10"},
            {"keepalives_count", "3"},
            {"dbname", settings.database},
            {"user", core::toUpperAscii(settings.userName)},
            {"password", settings.password},
            {"application_name", "r08"},
            {"client_encoding", "UTF8"},
            {"options", "-c TimeZone=UTC -c DateStyle=ISO,YMD"}});
    } catch (const PgError &e) {
        throw core::Exception(loginMessage(e.what()));
    }
    worded([&] {
        const PgResult database =
            connection_->exec("SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
                              "WHERE datname = current_database()");
        if (const auto refusal = serverRefusal(connection_->serverVersion(), database.value(0, 0),
                                               database.value(0, 1), database.value(0, 2)))
            throw core::Exception(*refusal);
        std::string ddl;
        for (const auto &statement : options_->sessionDdl)
            ddl += statement + ";\n";
        if (!ddl.empty())
            connection_->exec(ddl);
        catalog_ = std::make_unique<PostgresCatalog>(*connection_, options_->sessionSchema);
    });
    translator_ = std::make_unique<sql::Translator>(*catalog_);
}

PostgresSession::~PostgresSession() = default;

bool PostgresSession::lost() const {
    return connection_->lost();
}

PgResult PostgresSession::run(const std::string &text, const std::vector<std::string> &names,
                              const Params &params, int *rowsAffected) {
    std::vector<std::string> values(names.size());
    std::vector<const char *> pointers(names.size(), nullptr);
    std::vector<unsigned> types(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Param *p = params.find(names[i]);
        if (!p)
            throw core::Exception(databaseMessage(errors::kNotAllVariablesBound));
        const core::Variant &v = p->value();
        switch (bindKind(v, names[i])) {
        case BindKind::Number:
            values[i] = numberText(v);
            types[i] = kNumericOid;
            break;
        case BindKind::Date:
            values[i] = sql::canonicalDateText(v.toDouble());
            types[i] = kTimestampOid;
            break;
        case BindKind::Text:
            values[i] = v.toString();
            types[i] = kTextOid;
            break;
        case BindKind::Null:
            continue;
        }
        // An empty text is NULL to the database.
        if (!values[i].empty())
            pointers[i] = values[i].c_str();
    }
    PgResult result = statements_.run(*connection_, text, types, pointers);
    if (rowsAffected)
        *rowsAffected = result.affectedRows();
    return result;
}

std::unique_ptr<DriverCursor> PostgresSession::execute(const std::string &sql, const Params &params,
                                                       int &rowsAffected) {
    rowsAffected = 0;
    // A statement the translator refuses reaches the user as its TranslateError.
    const std::shared_ptr<const sql::Translation> t =
        translator_->translate(sql, sql::Dialect::Postgres, parameterTypes(params));
    switch (t->kind) {
    case sql::Translation::Kind::SetRole:
        setRole(t->role, t->rolePassword);
        return nullptr;
    case sql::Translation::Kind::Call:
        for (const auto &c : t->calls) {
            try {
                run(c.callSql, t->parameters, params);
            } catch (const PgError &e) {
                // A routine the session may not run yet is one it cannot see, as in a PL/SQL block.
                if (e.sqlState() == "42501")
                    throw core::Exception(sql::undeclaredInBlock(c.routine->name));
                throw core::Exception(oracleMessage(e.sqlState(), e.what()));
            }
        }
        return nullptr;
    case sql::Translation::Kind::Query:
        return worded(
            [&] {
                PgResult result = run(t->text, t->parameters, params);
                if (result.columns() != static_cast<int>(t->columns.size()))
                    throw core::Exception(databaseMessage(errors::kInternalError) + " (the server gave " +
                                          std::to_string(result.columns()) + " columns for " +
                                          std::to_string(t->columns.size()) + ")");
                return std::make_unique<PostgresCursor>(std::move(result), t->columns);
            },
            catalog_.get());
    case sql::Translation::Kind::Modify:
        worded([&] { run(t->text, t->parameters, params, &rowsAffected); }, catalog_.get());
        return nullptr;
    }
    return nullptr;
}

// SET ROLE … IDENTIFIED BY: the password never leaves this process and the session never holds a
// membership (see enableRole); the server's refusals keep their Oracle wording.
void PostgresSession::setRole(const std::string &role, const std::string &password) {
    worded([&] { enableRole(*connection_, role, password); });
}

} // namespace r08::db::postgres
