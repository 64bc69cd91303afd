#pragma once

#include <string>
#include <vector>

#include "database/EnterpriseDatabase.h"

namespace r08::database {

// The enterprise database on a PostgreSQL server named by a URI ("postgres:///r08?host=DIR"). The
// administrator who makes it is the URI's user, else PGUSER, else "postgres"; its password comes
// from libpq's own sources (PGPASSWORD, ~/.pgpass), never from the URI.

// Makes the database the URI names (when missing) with byte-order sorting and UTF-8 characters,
// then the enterprise schemas, the Oracle functions, the routines, the application role with its
// password, and the user from `accounts` (a login of its own, granted the role). Refuses a database
// that already holds the enterprise schemas, or whose collation or character type is another, and a
// user that is one of the database's own roles or a server role that can do more than log in.
// Throws core::Exception.
void createServerDatabase(const std::string &uri, const DatabaseAccounts &accounts);

// Rows of one enterprise table: in the file and, after the copy, on the server.
struct CopiedTable {
    std::string table; // "TALVO_PEC.REGISTRO_ABATE"
    long long fileRows = 0;
    long long serverRows = 0;
};

// Replaces the rows of every enterprise table on the server by those of the embedded database
// file in one transaction, so both back ends hold the same rows; a failed copy changes nothing.
// Throws core::Exception naming the table the server refused.
std::vector<CopiedTable> copyToServer(const std::string &file, const std::string &uri);

// Moves the server clock of the database's new sessions away from the server's own, in seconds.
void setServerClockOffset(const std::string &uri, double seconds);

} // namespace r08::database
