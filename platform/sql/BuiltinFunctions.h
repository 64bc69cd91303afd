#pragma once

#include <string_view>

#include "platform/sql/Ast.h"

namespace r08::sql {

// How the type of a built-in function's result follows from its arguments, and which implicit
// conversions its arguments take.
enum class ResultRule {
    Text,       // UPPER, TRIM, …: the argument as text (a DATE under the date format); a CLOB stays a CLOB
    Substring,  // SUBSTR: the argument's text length, or the literal length asked when smaller
    Padded,     // LPAD, RPAD: the literal length asked, at most kMaxVarchar2Length
    ToChar,     // TO_CHAR: a VARCHAR2 long enough for the argument written as text
    Date,       // TO_DATE
    Number,     // TO_NUMBER, COUNT, ROW_NUMBER
    FirstKnown, // NVL, COALESCE: the first argument's type (the second's when unknown); the others fit it
    Decode,     // DECODE(value, search1, result1, …, [default])
    TextPosition,   // LENGTH, INSTR: a NUMBER; numbers and dates read as the database writes them
    Arithmetic,     // SUM, AVG, ABS: a NUMBER; texts read as numbers, a DATE refused
    NumberOrDate,   // ROUND, TRUNC: of a DATE a DATE (the format a text), else as Arithmetic
    Calendar,       // ADD_MONTHS(d, n), LAST_DAY(d), NEXT_DAY(d, day): a DATE; d a DATE (a text read
                    // under the date format), n a NUMBER, day a text
    MonthsBetween,  // MONTHS_BETWEEN(d1, d2): a NUMBER of two DATEs
    Cast,           // CAST(x AS type): the type the parser set; x converted to it
    SameAsArgument, // MIN, MAX
    Concatenation,  // WM_CONCAT: a CLOB of the texts
};

// How PostgreSQL writes a call, beyond name(arguments).
enum class PostgresForm {
    Call,        // postgresName(arguments)
    EmptyIsNull, // NULLIF(postgresName(arguments), ''): Oracle never yields an empty text
    Conversion,  // postgresName(argument, …), or the argument alone when it already has the result's kind
    Round,       // round(x::numeric[, trunc(n)::int]) (trunc for TRUNC): numeric rounds half away
                 // from zero as Oracle does; of a DATE, postgresNameForDate(arguments)
    CommaSeparated, // postgresName(text, ','): WM_CONCAT
};

// Whether a call may carry an analytic clause (OVER (…)).
enum class Window { Never, Allowed, Required };

// One built-in function: what the binder checks and types, and what the printer writes.
struct BuiltinFunction {
    std::string_view name; // upper case
    int minArgs, maxArgs;
    bool aggregate; // a group function; with OVER, an analytic one
    Window window;
    bool countsRows; // takes '*' as its only argument (COUNT(*))
    ResultRule result;
    // The SQLite function that carries its semantics; empty for DECODE, which is written as a CASE.
    std::string_view sqliteName;
    // When not empty: the SQLite function for a DATE first argument (TO_CHAR of a DATE).
    std::string_view sqliteNameForDate;
    // The PostgreSQL function: native or one of the server's r08ora schema; empty for DECODE.
    std::string_view postgresName;
    std::string_view postgresNameForDate;
    PostgresForm postgresForm;
};

// The built-in function of that (upper-case) name, or null.
const BuiltinFunction *findBuiltin(std::string_view name);

// Whether the database has a built-in function of that (upper-case) name that this platform
// lacks (SINH, NVL2, …): refused as not supported rather than as an unknown name.
bool isUnsupportedBuiltin(std::string_view name);

// The SQLite function a call of `function` is written as.
std::string_view sqliteFunctionName(const BuiltinFunction &function, const ast::Expr &call);
// The PostgreSQL function a call of `function` is written as.
std::string_view postgresFunctionName(const BuiltinFunction &function, const ast::Expr &call);

// Gives a bound call of a built-in function (`call.builtin`) its type by the function's rule
// and marks the implicit conversions of its arguments. Throws TranslateError.
void typeBuiltinCall(ast::Expr &call);

} // namespace r08::sql
