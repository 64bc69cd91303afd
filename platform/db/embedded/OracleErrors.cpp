#include "platform/db/embedded/OracleErrors.h"

#include <sqlite3.h>

#include "platform/sql/DatabaseErrors.h"

namespace r08::db::embedded {

namespace {

namespace errors = sql::errors;
using sql::databaseMessage;

// The database's message with SQLite's own text after it: "ORA-00054: … (database is locked)".
std::string withDetail(const sql::DatabaseError &error, const std::string &text) {
    return databaseMessage(error) + " (" + text + ")";
}

// "NOT NULL constraint failed: TALVO_FIS.EMPRESA.CODIGO_EMPRESA" names the column
// ("TALVO_FIS"."EMPRESA"."CODIGO_EMPRESA"), as the database does.
std::string nullColumn(const std::string &text) {
    const std::string prefix = "NOT NULL constraint failed: ";
    if (text.rfind(prefix, 0) != 0)
        return "(" + text + ")";
    std::string out = "(\"";
    for (char c : text.substr(prefix.size()))
        out += c == '.' ? std::string("\".\"") : std::string(1, c);
    return out + "\")";
}

} // namespace

std::string oracleMessage(sqlite3 *db, int resultCode, bool update) {
    const std::string text = sqlite3_errmsg(db);
    if (text.rfind("ORA-", 0) == 0)
        return text;
    const int primary = resultCode & 0xff;
    const int extended = sqlite3_extended_errcode(db);
    switch (primary) {
    case SQLITE_AUTH:
        return databaseMessage(errors::kInsufficientPrivileges);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return withDetail(errors::kResourceBusy, text);
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_NOTNULL)
            return update ? sql::cannotUpdateToNull(nullColumn(text))
                          : sql::cannotInsertNull(nullColumn(text));
        return withDetail(errors::kUniqueConstraint, text);
    case SQLITE_READONLY:
        return withDetail(errors::kReadOnly, text);
    case SQLITE_TOOBIG:
        return withDetail(errors::kConcatenationTooLong, text);
    default:
        break;
    }
    if (text.rfind("no such table", 0) == 0)
        return withDetail(errors::kTableNotFound, text);
    if (text.rfind("no such column", 0) == 0 || text.rfind("no such function", 0) == 0)
        return withDetail(errors::kInvalidIdentifier, text);
    // SQLite's parser holds about 30 nested calls or 19 nested CASEs: a statement nested deeper is
    // the user's to simplify, as the database's own limit would be.
    if (text == "parser stack overflow" || text.rfind("Expression tree is too large", 0) == 0)
        return withDetail(errors::kExpressionTooDeep, text);
    if (text.find("not authorized") != std::string::npos || text.find("prohibited") != std::string::npos)
        return databaseMessage(errors::kInsufficientPrivileges);
    return withDetail(errors::kInternalError, text);
}

} // namespace r08::db::embedded
