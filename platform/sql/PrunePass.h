#pragma once

#include "platform/sql/Ast.h"

namespace r08::sql {

// Drops the columns of sub-selects in FROM that nothing outside them reads, where that cannot change
// the statement's rows: the sub-select keeps the multiplicity of every row (its branches joined by
// UNION ALL, none of them DISTINCT), or the select reading it is a DISTINCT without groups or
// analytic functions, over a sub-select of UNION or UNION ALL branches. A column is dropped only when
// its value has no effect beside the value itself (built-in functions, server functions, which read
// the database and never write it, sub-selects of those). Columns named by the sub-select's own
// ORDER BY stay; one column always stays. As when the enterprise database merges a view, an error a
// dropped column would have raised is not raised.
//
// Run on a bound statement after the grouping checks, before the "(+)" rewrite (the pass reads
// sources by their place in the FROM list as written).
void pruneUnreadColumns(ast::Statement &statement);

} // namespace r08::sql
