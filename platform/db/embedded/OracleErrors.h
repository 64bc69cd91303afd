#pragma once

#include <string>

#include "platform/db/embedded/SqliteHandles.h"

namespace r08::db::embedded {

// The message of SQLite's last error on `db` as the enterprise database words it ("ORA-01031:
// insufficient privileges"), SQLite's own text kept after it where it adds information. Messages
// that already are the database's (from the registered functions) pass unchanged. `update`: the
// failing statement is an UPDATE (a NULL key is then ORA-01407 rather than ORA-01400).
std::string oracleMessage(sqlite3 *db, int resultCode, bool update = false);

} // namespace r08::db::embedded
