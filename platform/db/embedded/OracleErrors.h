#pragma once

#include <sqlite3.h>

#include <string>

namespace r08::db::embedded {

// The message of SQLite's last error on `db` as the enterprise database words it ("ORA-01031:
// insufficient privileges"), SQLite's own text kept after it where it adds information. Messages
// that already are the database's (from the registered functions) pass unchanged.
std::string oracleMessage(sqlite3 *db, int resultCode);

} // namespace r08::db::embedded
