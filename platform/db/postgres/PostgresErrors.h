#pragma once

#include <optional>
#include <string>

namespace r08::db::postgres {

// The server's errors as the enterprise database words them. Errors raised by the server's Oracle
// functions and routines (SQLSTATE class "R") already carry their ORA text and pass unchanged;
// the server's own errors are mapped by SQLSTATE, keeping the server's text as the detail.
// `missingSequence`: the relation a 42P01 names is one of the session's sequences (ORA-02289).
std::string oracleMessage(const std::string &sqlState, const std::string &message,
                          bool missingSequence = false);

// The name between the first pair of double quotes of a server message; empty when none.
std::string quotedName(const std::string &message);

// A refused connection: a wrong user or password is ORA-01017, a server starting or stopping
// ORA-01033, no server listening ORA-12541, anything else (no such database) ORA-12154, each with
// libpq's reason.
std::string loginMessage(const std::string &libpqMessage);

// Why a server database is not one this program works on, checked at connect: a major version
// other than the one tested (15), an encoding other than UTF8, a collation other than C (texts
// would sort otherwise than on the embedded database) or a character type that is not UTF-8 (UPPER
// would leave accented letters alone). nullopt when it is fine.
std::optional<std::string> serverRefusal(int serverVersion, const std::string &encoding,
                                         const std::string &collate, const std::string &ctype);

} // namespace r08::db::postgres
