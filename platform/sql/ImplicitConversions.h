#pragma once

#include <string_view>

#include "platform/sql/Ast.h"

namespace r08::sql {

// The conversions the enterprise database makes by itself where a value of one type is used as
// another, marked on bound expressions (their `conversion`) for the printer to write. The
// binder calls these as it types each expression. Throw TranslateError for what the database
// refuses (ORA-00932) or this platform does not support (date arithmetic).

// A value used where text is wanted (an operand of ||, LIKE or a text function): a DATE is written
// under the session's date format, a NUMBER as the database writes it.
void toText(ast::Expr &value);

// A value read as text by LENGTH and INSTR: numbers too, as the database writes them (0.5 is ".5").
void readAsText(ast::Expr &value);

// An operand of arithmetic: a text is read as a NUMBER; a DATE is refused ("SQL construct not
// supported …: `what`").
void toNumber(ast::Expr &value, std::string_view what);

// Refuses a DATE operand ("SQL construct not supported …: `what`").
void noDate(const ast::Expr &value, std::string_view what);

// The two sides of a comparison: the text side takes the type of the NUMBER or DATE side (an
// untyped parameter becomes a DATE as a text does); a NUMBER and a DATE are refused.
void compare(ast::Expr &a, ast::Expr &b);

// `value` compared as `target`: converted the way compare() converts the text side.
void convertTo(ast::Expr &value, const ColumnType &target);

// x IN (SELECT y …): as x = y, with y converted in every branch of the sub-select.
void inSubquery(ast::Expr &probe, ast::Query &subquery);

// The conversion that makes a value of type `from` fit `target` (NVL's second argument, DECODE's
// results, an inserted value, a routine's argument); None when none is needed.
ast::Conversion assignment(const ColumnType &from, const ColumnType &target);

// Marks assignment(value's type, target) on `value` (nothing on a NULL).
void assignTo(ast::Expr &value, const ColumnType &target);

} // namespace r08::sql
