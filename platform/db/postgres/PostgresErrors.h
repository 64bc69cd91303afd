#pragma once

#include <string>

namespace r08::db::postgres {

// The server's errors as the enterprise database words them. Errors raised by the server's Oracle
// functions and routines (SQLSTATE class "R") already carry their ORA text and pass unchanged;
// the server's own errors are mapped by SQLSTATE, keeping the server's text as the detail.
std::string oracleMessage(const std::string &sqlState, const std::string &message);

// A refused connection: a wrong user or password is ORA-01017, anything else (no server, no such
// database) ORA-12154 with libpq's reason.
std::string loginMessage(const std::string &libpqMessage);

} // namespace r08::db::postgres
