#pragma once

#include <string>
#include <vector>

#include "platform/sql/Ast.h"

namespace r08::sql {

// Writes a bound SELECT, INSERT, UPDATE or DELETE as PostgreSQL text for a server database made
// from the enterprise catalog: names quoted as Oracle stores them ("TALVO_PEC"."DIA"), a package
// routine as one quoted name in its schema ("TALVO_PEC"."PKG_X.F"), Oracle semantics PostgreSQL
// lacks as calls of the server's r08ora functions, every bind as $n (the n-th name of
// `parameters`) cast to its bound type. Names past 63 bytes are shortened with a hash.
std::string printPostgres(const ast::Statement &statement, std::vector<std::string> &parameters);

// CALL "SCHEMA"."PKG.PROCEDURE"(arguments) for one routine call of a block.
std::string printPostgresCall(const ast::RoutineCall &call, std::vector<std::string> &parameters);

} // namespace r08::sql
