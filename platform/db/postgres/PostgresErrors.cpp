#include "platform/db/postgres/PostgresErrors.h"

#include <string_view>

#include "platform/sql/DatabaseErrors.h"

namespace r08::db::postgres {

namespace {

namespace errors = sql::errors;
using sql::databaseMessage;

std::string withDetail(const sql::DatabaseError &error, const std::string &text) {
    return databaseMessage(error) + " (" + text + ")";
}

// The quoted column a not-null violation names: null value in column "X" of relation "T" …
std::string quotedColumn(const std::string &message) {
    const auto open = message.find('"');
    const auto close = open == std::string::npos ? open : message.find('"', open + 1);
    if (close == std::string::npos)
        return "(" + message + ")";
    return "(" + message.substr(open, close - open + 1) + ")";
}

} // namespace

std::string oracleMessage(const std::string &sqlState, const std::string &message) {
    if (sqlState.size() == 5 && sqlState[0] == 'R' && message.starts_with("ORA-"))
        return message;
    const std::string_view s = sqlState;
    if (s == "42501")
        return databaseMessage(errors::kInsufficientPrivileges);
    if (s == "21000")
        return databaseMessage(errors::kSubqueryManyRows);
    if (s == "22012")
        return databaseMessage(errors::kDivisorIsZero);
    if (s == "22P02" || s == "22018")
        return databaseMessage(errors::kInvalidNumber);
    if (s == "22003")
        return withDetail(errors::kPrecisionExceeded, message);
    if (s == "23505")
        return withDetail(errors::kUniqueConstraint, message);
    if (s == "23502")
        return sql::cannotInsertNull(quotedColumn(message));
    if (s == "42P01")
        return withDetail(errors::kTableNotFound, message);
    if (s == "42703")
        return withDetail(errors::kInvalidIdentifier, message);
    if (s == "55P03" || s == "40P01")
        return withDetail(errors::kResourceBusy, message);
    if (s == "25006")
        return withDetail(errors::kReadOnly, message);
    if (s.starts_with("08") || s == "57P01")
        return withDetail(errors::kNotConnected, message);
    return withDetail(errors::kInternalError, message);
}

std::string loginMessage(const std::string &libpqMessage) {
    if (libpqMessage.find("password authentication failed") != std::string::npos ||
        libpqMessage.find("no password supplied") != std::string::npos)
        return databaseMessage(errors::kLogonDenied);
    return withDetail(errors::kUnknownConnectIdentifier, libpqMessage);
}

} // namespace r08::db::postgres
