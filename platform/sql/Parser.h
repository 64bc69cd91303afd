#pragma once

#include <string_view>

#include "platform/sql/Ast.h"

namespace r08::sql {

// Parses one Oracle statement (SELECT, INSERT, UPDATE, DELETE, an anonymous block of routine
// calls, or SET ROLE) into its syntax tree. Throws TranslateError naming the construct and its
// position for text it cannot read or does not support.
ast::Statement parseStatement(std::string_view sql);

} // namespace r08::sql
