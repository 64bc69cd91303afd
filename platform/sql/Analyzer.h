#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sql/Ast.h"
#include "platform/sql/Catalog.h"

namespace r08::sql {

// The semantic pass: resolves every table, alias, column and routine against the catalog, works out
// the Oracle type of every expression and result column, marks the implicit conversions Oracle
// would make (text to DATE under the session's format, text to NUMBER, DATE to text), and turns
// "(+)" join marks into LEFT JOINs. Throws TranslateError with the database's message
// ("ORA-00904: "X": invalid identifier") for what does not resolve.
// `sqlText` is the text the statement was parsed from (unnamed result columns are named after it).
// `parameterTypes`: the types of bound parameters (upper-case names) the statement sees as typed.
void analyze(ast::Statement &statement, const Catalog &catalog, std::string_view sqlText,
             const std::vector<std::pair<std::string, ColumnType>> &parameterTypes = {});

} // namespace r08::sql
