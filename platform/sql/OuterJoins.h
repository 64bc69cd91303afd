#pragma once

#include "platform/sql/Ast.h"

namespace r08::sql {

// The "(+)" rewrite, run on a bound statement: in every select, each WHERE conjunct that marks
// columns of one source with "(+)" becomes that source's LEFT JOIN condition; unmarked conditions
// stay in WHERE (they filter after the join, as in the enterprise database); inner sources keep
// their order and each outer one follows the sources its conditions read. Throws TranslateError
// with the database's message for marks it refuses (ORA-01719 under OR or IN, ORA-01468 on two
// sources, ORA-01416 for sources joined to each other, ORA-01705 on a correlation column, ORA-25156
// beside ANSI joins).
void rewriteOuterJoins(ast::Statement &statement);

} // namespace r08::sql
