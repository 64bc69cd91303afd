#pragma once

#include <string>
#include <vector>

#include "platform/sql/Ast.h"

namespace r08::sql {

// Writes a bound SELECT, INSERT, UPDATE or DELETE as SQLite text. Every name is quoted, every
// result column carries its Oracle name as alias, and Oracle semantics SQLite lacks are calls of the
// functions that registerOracleFunctions installs; binds keep their names (":NAME"). `parameters` receives
// the bind names in order of first use, each once.
std::string printSqlite(const ast::Statement &statement, std::vector<std::string> &parameters);

// "SELECT arg1, arg2" evaluating the arguments of a routine call of a block; empty without arguments.
std::string printCallArguments(const ast::RoutineCall &call, std::vector<std::string> &parameters);

} // namespace r08::sql
