#include "platform/db/embedded/OracleErrors.h"

namespace r08::db::embedded {

namespace {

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
        return "ORA-01031: insufficient privileges";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired (" + text + ")";
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_NOTNULL)
            return update ? "ORA-01407: cannot update " + nullColumn(text) + " to NULL"
                          : "ORA-01400: cannot insert NULL into " + nullColumn(text);
        return "ORA-00001: unique constraint violated (" + text + ")";
    case SQLITE_READONLY:
        return "ORA-16000: database open for read-only access (" + text + ")";
    case SQLITE_TOOBIG:
        return "ORA-01489: result of string concatenation is too long (" + text + ")";
    default:
        break;
    }
    if (text.rfind("no such table", 0) == 0)
        return "ORA-00942: table or view does not exist (" + text + ")";
    if (text.rfind("no such column", 0) == 0 || text.rfind("no such function", 0) == 0)
        return "ORA-00904: invalid identifier (" + text + ")";
    if (text.find("not authorized") != std::string::npos || text.find("prohibited") != std::string::npos)
        return "ORA-01031: insufficient privileges";
    return "ORA-00600: internal error (" + text + ")";
}

} // namespace r08::db::embedded
