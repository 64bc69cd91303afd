#pragma once

#include <vector>

#include "platform/sql/Ast.h"

namespace r08::sql {

// The grouping pass, run after the binder: the enterprise database's rules for a grouped select,
// checked on every bound select:
// - no group function in WHERE, ON or GROUP BY ("ORA-00934");
// - with GROUP BY, every column of the select list, HAVING and ORDER BY is grouped or inside a
//   group function ("ORA-00979"); without GROUP BY, a group function beside a plain column is
//   "ORA-00937"; a correlated sub-select counts as a column of the select it reads;
// - a group function over group functions (MAX(COUNT(*))) needs GROUP BY ("ORA-00978"), goes two
//   levels deep at most ("ORA-00935"), and then everything selected is of that kind; such a select
//   is marked `nestedAggregates`, its outer functions `groupsGroups`;
// - with DISTINCT, ORDER BY names selected expressions only ("ORA-01791").
// Throws TranslateError.
void checkGrouping(ast::Statement &statement);

} // namespace r08::sql
