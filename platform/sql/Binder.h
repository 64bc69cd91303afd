#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sql/Ast.h"
#include "platform/sql/Catalog.h"

namespace r08::sql {

// The binder, the first pass over a parsed statement: resolves every table, alias, column, `*`,
// ORDER BY item and routine against the catalog and the selects' scopes (own select first, then the
// enclosing ones), names the result columns, works out the Oracle type of every expression, and
// marks the implicit conversions the database would make (ImplicitConversions, BuiltinFunctions).
// Throws TranslateError with the database's message ("ORA-00904: "X": invalid identifier") for what
// does not resolve. Leaves "(+)" marks and the grouping rules to the passes after it.
// `sqlText` is the text the statement was parsed from (unnamed result columns are named after it).
// `parameterTypes`: the types of bound parameters (upper-case names) the statement sees as typed.
void bind(ast::Statement &statement, const Catalog &catalog, std::string_view sqlText,
          const std::vector<std::pair<std::string, ColumnType>> &parameterTypes = {});

} // namespace r08::sql
