#include "platform/db/postgres/PostgresErrors.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/sql/DatabaseErrors.h"

namespace r08::db::postgres {

namespace {

namespace errors = sql::errors;
using sql::databaseMessage;

// The enterprise database's words for a session that ends under a statement, a statement stopped
// on request, a server that is starting or stopping, and a server that is not there.
constexpr sql::DatabaseError kEndOfFile{3113, "end-of-file on communication channel"};
constexpr sql::DatabaseError kUserCancel{1013, "user requested cancel of current operation"};
constexpr sql::DatabaseError kShutdownInProgress{1033, "ORACLE initialization or shutdown in progress"};
constexpr sql::DatabaseError kNoListener{12541, "TNS:no listener"};

constexpr int kTestedMajorVersion = 15;

std::string withDetail(const sql::DatabaseError &error, const std::string &text) {
    return databaseMessage(error) + " (" + text + ")";
}

} // namespace

std::string quotedName(const std::string &message) {
    const auto open = message.find('"');
    const auto close = open == std::string::npos ? open : message.find('"', open + 1);
    return close == std::string::npos ? "" : message.substr(open + 1, close - open - 1);
}

namespace {
// The quoted column a not-null violation names: null value in column "X" of relation "T" …
std::string quotedColumn(const std::string &message) {
    const std::string column = quotedName(message);
    return column.empty() ? "(" + message + ")" : "(\"" + column + "\")";
}
} // namespace

std::string oracleMessage(const std::string &sqlState, const std::string &message, bool missingSequence) {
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
        return withDetail(missingSequence ? errors::kSequenceNotFound : errors::kTableNotFound, message);
    // A sequence's CURRVAL before its first NEXTVAL, and one past its bound that does not cycle.
    if (s == "55000" && message.find("currval of sequence") != std::string::npos)
        return sql::currvalNotYetDefined(quotedName(message));
    if (s == "2200H")
        return sql::sequencePastLimit(quotedName(message),
                                      message.find("maximum value") != std::string::npos);
    if (s == "42703")
        return withDetail(errors::kInvalidIdentifier, message);
    if (s == "55P03" || s == "40P01")
        return withDetail(errors::kResourceBusy, message);
    if (s == "25006")
        return withDetail(errors::kReadOnly, message);
    if (s == "57014")
        return databaseMessage(kUserCancel);
    if (s.starts_with("08") || s.starts_with("57P0"))
        return withDetail(kEndOfFile, "the connection to the database server was lost: " + message);
    return withDetail(errors::kInternalError, message);
}

std::string loginMessage(const std::string &libpqMessage) {
    const auto says = [&](const char *words) { return libpqMessage.find(words) != std::string::npos; };
    if (says("password authentication failed") || says("no password supplied"))
        return databaseMessage(errors::kLogonDenied);
    if (says("the database system is starting up") || says("the database system is shutting down") ||
        says("the database system is in recovery mode"))
        return withDetail(kShutdownInProgress, libpqMessage);
    if (says("Connection refused") || says("No such file or directory") || says("timeout expired"))
        return withDetail(kNoListener, libpqMessage);
    return withDetail(errors::kUnknownConnectIdentifier, libpqMessage);
}

std::optional<std::string> serverRefusal(int serverVersion, const std::string &encoding,
                                         const std::string &collate, const std::string &ctype) {
    if (serverVersion / 10000 != kTestedMajorVersion)
        return "the database server runs PostgreSQL " + std::to_string(serverVersion / 10000) + "." +
               std::to_string(serverVersion % 10000) + "; this program works with PostgreSQL " +
               std::to_string(kTestedMajorVersion) + " only";
    if (encoding != "UTF8")
        return "the server database is encoded in " + encoding + "; it must be created with ENCODING 'UTF8'";
    if (collate != "C" && collate != "POSIX")
        return "the server database sorts texts by the collation '" + collate +
               "'; it must be created with LC_COLLATE 'C', so that texts sort as on the embedded database";
    std::string lower = ctype;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!lower.ends_with(".utf-8") && !lower.ends_with(".utf8"))
        return "the server database has the character type '" + ctype +
               "'; it must be created with a UTF-8 LC_CTYPE such as 'C.UTF-8', so that UPPER and LOWER know "
               "accented letters";
    return std::nullopt;
}

} // namespace r08::db::postgres
