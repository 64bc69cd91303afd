/*
 * Holds the table of built-in functions the binder accepts and a sorted list of the database's
 * other built-in names, which are refused as not supported rather than as unknown. For each
 * function the table gives its argument bounds, aggregate and window flags, typing rule, and
 * SQLite and PostgreSQL names. findBuiltin and isUnsupportedBuiltin answer the binder's lookups.
 * typeBuiltinCall then switches on the entry's ResultRule to set the call's type and mark argument
 * conversions through the ImplicitConversions helpers. The two name functions let the printers
 * pick a function's date variant from the first argument's bound type.
 */
#include "platform/sql/BuiltinFunctions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/sql/ImplicitConversions.h"

namespace r08::sql {

using namespace ast;
using Kind = ColumnType::Kind;

namespace {

// The maxArgs of the functions that take any number of arguments (COALESCE, DECODE).
constexpr int kManyArgs = 255;

// findBuiltin scans this in order and returns the first entry whose name matches, so each name
// must appear once; the order of entries is otherwise free.
constexpr std::array kBuiltins = {
    // name, arguments, aggregate, window, COUNT(*), result, SQLite function, for a DATE,
    // PostgreSQL function, for a DATE, how PostgreSQL writes the call
    BuiltinFunction{"UPPER", 1, 1, false, Window::Never, false, ResultRule::Text, "ora_upper", "", "upper",
                    "", PostgresForm::Call},
    BuiltinFunction{"LOWER", 1, 1, false, Window::Never, false, ResultRule::Text, "ora_lower", "", "lower",
                    "", PostgresForm::Call},
    BuiltinFunction{"TRIM", 1, 1, false, Window::Never, false, ResultRule::Text, "ora_trim", "", "btrim", "",
                    PostgresForm::EmptyIsNull},
    // TRIM(LEADING c FROM s) and its kin as the parser names them: (s[, c]), c one character.
    BuiltinFunction{"TRIM LEADING", 1, 2, false, Window::Never, false, ResultRule::Text, "ora_trim_leading",
                    "", "r08ora.trim_leading", "", PostgresForm::Call},
    BuiltinFunction{"TRIM TRAILING", 1, 2, false, Window::Never, false, ResultRule::Text, "ora_trim_trailing",
                    "", "r08ora.trim_trailing", "", PostgresForm::Call},
    BuiltinFunction{"TRIM BOTH", 1, 2, false, Window::Never, false, ResultRule::Text, "ora_trim_both", "",
                    "r08ora.trim_both", "", PostgresForm::Call},
    // LTRIM(s[, set]), RTRIM(s[, set]): the characters of the set, blanks without one.
    BuiltinFunction{"LTRIM", 1, 2, false, Window::Never, false, ResultRule::Text, "ora_ltrim", "", "ltrim",
                    "", PostgresForm::EmptyIsNull},
    BuiltinFunction{"RTRIM", 1, 2, false, Window::Never, false, ResultRule::Text, "ora_rtrim", "", "rtrim",
                    "", PostgresForm::EmptyIsNull},
    BuiltinFunction{"SUBSTR", 2, 3, false, Window::Never, false, ResultRule::Substring, "ora_substr", "",
                    "r08ora.substr", "", PostgresForm::Call},
    BuiltinFunction{"LPAD", 2, 3, false, Window::Never, false, ResultRule::Padded, "ora_lpad", "",
                    "r08ora.lpad", "", PostgresForm::Call},
    BuiltinFunction{"RPAD", 2, 3, false, Window::Never, false, ResultRule::Padded, "ora_rpad", "",
                    "r08ora.rpad", "", PostgresForm::Call},
    BuiltinFunction{"TO_CHAR", 1, 2, false, Window::Never, false, ResultRule::ToChar, "ora_to_char",
                    "ora_date_to_char", "r08ora.to_char", "r08ora.date_to_char", PostgresForm::Conversion},
    BuiltinFunction{"TO_DATE", 1, 2, false, Window::Never, false, ResultRule::Date, "ora_to_date", "",
                    "r08ora.to_date", "", PostgresForm::Conversion},
    BuiltinFunction{"TO_NUMBER", 1, 2, false, Window::Never, false, ResultRule::Number, "ora_to_number", "",
                    "r08ora.to_number", "", PostgresForm::Conversion},
    BuiltinFunction{"NVL", 2, 2, false, Window::Never, false, ResultRule::FirstKnown, "ora_nvl", "",
                    "coalesce", "", PostgresForm::Call},
    BuiltinFunction{"COALESCE", 2, kManyArgs, false, Window::Never, false, ResultRule::FirstKnown, "coalesce",
                    "", "coalesce", "", PostgresForm::Call},
    BuiltinFunction{"DECODE", 3, kManyArgs, false, Window::Never, false, ResultRule::Decode, "", "", "", "",
                    PostgresForm::Call},
    BuiltinFunction{"ABS", 1, 1, false, Window::Never, false, ResultRule::Arithmetic, "abs", "", "abs", "",
                    PostgresForm::Call},
    BuiltinFunction{"ROUND", 1, 2, false, Window::Never, false, ResultRule::NumberOrDate, "ora_round",
                    "ora_round_date", "round", "r08ora.round_date", PostgresForm::Round},
    BuiltinFunction{"TRUNC", 1, 2, false, Window::Never, false, ResultRule::NumberOrDate, "ora_trunc",
                    "ora_trunc_date", "trunc", "r08ora.trunc_date", PostgresForm::Round},
    BuiltinFunction{"ADD_MONTHS", 2, 2, false, Window::Never, false, ResultRule::Calendar, "ora_add_months",
                    "", "r08ora.add_months", "", PostgresForm::Call},
    BuiltinFunction{"LAST_DAY", 1, 1, false, Window::Never, false, ResultRule::Calendar, "ora_last_day", "",
                    "r08ora.last_day", "", PostgresForm::Call},
    BuiltinFunction{"NEXT_DAY", 2, 2, false, Window::Never, false, ResultRule::Calendar, "ora_next_day", "",
                    "r08ora.next_day", "", PostgresForm::Call},
    BuiltinFunction{"MONTHS_BETWEEN", 2, 2, false, Window::Never, false, ResultRule::MonthsBetween,
                    "ora_months_between", "", "r08ora.months_between", "", PostgresForm::Call},
    // Printed by the statement printer itself from its type.
    BuiltinFunction{"CAST", 1, 1, false, Window::Never, false, ResultRule::Cast, "", "", "", "",
                    PostgresForm::Call},
    BuiltinFunction{"LENGTH", 1, 1, false, Window::Never, false, ResultRule::TextPosition, "length", "",
                    "length", "", PostgresForm::Call},
    // INSTR(s, sub[, position[, occurrence]]); SQLite's instr takes two, the runtime's three and four.
    BuiltinFunction{"INSTR", 2, 4, false, Window::Never, false, ResultRule::TextPosition, "instr", "",
                    "r08ora.instr", "", PostgresForm::Call},
    BuiltinFunction{"COUNT", 1, 1, true, Window::Allowed, true, ResultRule::Number, "count", "", "count", "",
                    PostgresForm::Call},
    BuiltinFunction{"SUM", 1, 1, true, Window::Allowed, false, ResultRule::Arithmetic, "sum", "", "sum", "",
                    PostgresForm::Call},
    BuiltinFunction{"AVG", 1, 1, true, Window::Allowed, false, ResultRule::Arithmetic, "avg", "", "avg", "",
                    PostgresForm::Call},
    BuiltinFunction{"MIN", 1, 1, true, Window::Allowed, false, ResultRule::SameAsArgument, "min", "", "min",
                    "", PostgresForm::Call},
    BuiltinFunction{"MAX", 1, 1, true, Window::Allowed, false, ResultRule::SameAsArgument, "max", "", "max",
                    "", PostgresForm::Call},
    BuiltinFunction{"WM_CONCAT", 1, 1, true, Window::Never, false, ResultRule::Concatenation, "wm_concat", "",
                    "string_agg", "", PostgresForm::CommaSeparated},
    BuiltinFunction{"ROW_NUMBER", 0, 0, true, Window::Required, false, ResultRule::Number, "row_number", "",
                    "row_number", "", PostgresForm::Call},
};

// The database's other built-in functions: a call of one is a construct this platform does not
// support, never the user's unknown name. Sorted, for the binary search.
constexpr auto kUnsupportedBuiltins = std::to_array<std::string_view>({
    "ACOS",
    "APPROX_COUNT_DISTINCT",
    "ASCII",
    "ASCIISTR",
    "ASIN",
    "ATAN",
    "ATAN2",
    "BFILENAME",
    "BIN_TO_NUM",
    "BITAND",
    "CARDINALITY",
    "CEIL",
    "CHARTOROWID",
    "CHR",
    "COLLECT",
    "CONCAT",
    "CONVERT",
    "CORR",
    "COS",
    "COSH",
    "COVAR_POP",
    "COVAR_SAMP",
    "CUME_DIST",
    "CURRENT_DATE",
    "CURRENT_TIMESTAMP",
    "DBTIMEZONE",
    "DECOMPOSE",
    "DENSE_RANK",
    "DUMP",
    "EMPTY_BLOB",
    "EMPTY_CLOB",
    "EXP",
    "FIRST_VALUE",
    "FLOOR",
    "FROM_TZ",
    "GREATEST",
    "GROUPING",
    "GROUPING_ID",
    "GROUP_ID",
    "HEXTORAW",
    "INITCAP",
    "INSTRB",
    "INSTRC",
    "LAG",
    "LAST_VALUE",
    "LEAD",
    "LEAST",
    "LENGTHB",
    "LENGTHC",
    "LISTAGG",
    "LN",
    "LNNVL",
    "LOCALTIMESTAMP",
    "LOG",
    "MEDIAN",
    "MOD",
    "NANVL",
    "NCHR",
    "NEW_TIME",
    "NLSSORT",
    "NLS_INITCAP",
    "NLS_LOWER",
    "NLS_UPPER",
    "NTH_VALUE",
    "NTILE",
    "NULLIF",
    "NUMTODSINTERVAL",
    "NUMTOYMINTERVAL",
    "NVL2",
    "ORA_HASH",
    "PERCENTILE_CONT",
    "PERCENTILE_DISC",
    "PERCENT_RANK",
    "POWER",
    "RANK",
    "RATIO_TO_REPORT",
    "RAWTOHEX",
    "REGEXP_COUNT",
    "REGEXP_INSTR",
    "REGEXP_LIKE",
    "REGEXP_REPLACE",
    "REGEXP_SUBSTR",
    "REGR_AVGX",
    "REGR_AVGY",
    "REGR_COUNT",
    "REGR_INTERCEPT",
    "REGR_R2",
    "REGR_SLOPE",
    "REGR_SXX",
    "REGR_SXY",
    "REGR_SYY",
    "REMAINDER",
    "REPLACE",
    "REVERSE",
    "ROWIDTOCHAR",
    "SESSIONTIMEZONE",
    "SIGN",
    "SIN",
    "SINH",
    "SOUNDEX",
    "SQRT",
    "STANDARD_HASH",
    "STATS_MODE",
    "STDDEV",
    "STDDEV_POP",
    "STDDEV_SAMP",
    "SUBSTRB",
    "SUBSTRC",
    "SYSTIMESTAMP",
    "SYS_CONNECT_BY_PATH",
    "SYS_CONTEXT",
    "SYS_EXTRACT_UTC",
    "SYS_GUID",
    "TAN",
    "TANH",
    "TO_BINARY_DOUBLE",
    "TO_BINARY_FLOAT",
    "TO_BLOB",
    "TO_CLOB",
    "TO_DSINTERVAL",
    "TO_LOB",
    "TO_MULTI_BYTE",
    "TO_NCHAR",
    "TO_NCLOB",
    "TO_SINGLE_BYTE",
    "TO_TIMESTAMP",
    "TO_TIMESTAMP_TZ",
    "TO_YMINTERVAL",
    "TRANSLATE",
    "TZ_OFFSET",
    "UID",
    "UNISTR",
    "USERENV",
    "VARIANCE",
    "VAR_POP",
    "VAR_SAMP",
    "VSIZE",
    "WIDTH_BUCKET",
});
// Fails the build when a name is added out of order, since isUnsupportedBuiltin's binary search
// would silently miss it. The order is bytewise: "GROUPING_ID" sorts before "GROUP_ID" because 'I'
// comes before '_'.
static_assert(std::ranges::is_sorted(kUnsupportedBuiltins));

// The longest text a value of this type becomes.
int textLength(const ColumnType &t) {
    // A kind that is neither text nor DATE falls through to kNumberTextLength.
    return t.isText() ? t.length : t.kind == Kind::Date ? kDateTextLength : kNumberTextLength;
}

// Only a Number literal counts; a column, bind or text literal yields `fallback`. atoi reads the
// leading digits, so "3.7" gives 3, and a negative value is raised to 0.
int literalInt(const Expr &a, int fallback) {
    return a.kind == Expr::Kind::Number ? std::max(0, std::atoi(a.text.c_str())) : fallback;
}

// DECODE brings its value and every search to the type of the first search that is not NULL (when
// that is a bind, to the value's type), and every result to the type of the first result: text when
// that one is NULL. Returns the result type.
ColumnType decode(std::vector<ExprPtr> &args) {
    // Searches sit at odd indexes and their results at the next one; `i + 1 < argc` keeps a search
    // without its result out. With argc 4 (value, s1, r1, default) only i = 1 runs and the even
    // count adds args[3] as the default. With argc 5 (two pairs) i runs 1 and 3, with no default.
    const std::size_t argc = args.size();
    ColumnType searchType;
    for (std::size_t i = 1; i + 1 < argc; i += 2)
        if (args[i]->kind != Expr::Kind::Null) {
            searchType = args[i]->type;
            break;
        }
    // Reached when every search is NULL or the first non-NULL one has no known type (a bind); the
    // value's own type then decides.
    if (searchType.kind == Kind::Unknown)
        searchType = args[0]->type;
    // The value is converted as well as every search, including the one that set searchType.
    convertTo(*args[0], searchType);
    std::vector<Expr *> results;
    for (std::size_t i = 1; i + 1 < argc; i += 2) {
        convertTo(*args[i], searchType);
        results.push_back(args[i + 1].get());
    }
    if (argc % 2 == 0)
        results.push_back(args[argc - 1].get());

    ColumnType result;
    // A NULL first result gives a VARCHAR2 as long as the longest text form among the other
    // results. For example, DECODE(x, 1, NULL, 2, d), with d a DATE, gives
    // VARCHAR2(kDateTextLength). Kinds that are not text, DATE or NUMBER add 0.
    if (results[0]->kind == Expr::Kind::Null) {
        int length = 0;
        for (const Expr *r : results)
            if (r->kind != Expr::Kind::Null)
                length = std::max(length, r->type.isText() || r->type.kind == Kind::Date ||
                                                  r->type.kind == Kind::Number
                                              ? textLength(r->type)
                                              : 0);
        result = ColumnType::varchar2(length);
    }
    // When the first result is not NULL, `result` starts Unknown and takes the first result's type
    // (or a later one's, if that is Unknown too). Each following result is assigned to it, and
    // text results are folded in through ColumnType::merge.
    for (Expr *r : results) {
        if (result.kind == Kind::Unknown)
            result = r->type;
        else
            assignTo(*r, result);
        if (result.isText() && r->type.isText())
            result = ColumnType::merge(result, r->type);
    }
    // A CHAR result is given back as a VARCHAR2 of the same length.
    if (result.kind == Kind::Char)
        result = ColumnType::varchar2(result.length);
    return result;
}

} // namespace

// Exact, case-sensitive match, so the caller upper-cases the name. The pointer is into the static
// table and never needs freeing.
const BuiltinFunction *findBuiltin(std::string_view name) {
    for (const auto &f : kBuiltins)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Case-sensitive like findBuiltin; relies on the sorted order checked above.
bool isUnsupportedBuiltin(std::string_view name) {
    return std::ranges::binary_search(kUnsupportedBuiltins, name);
}

// The date variant is used only when the entry has one and the first argument is bound as a DATE.
// TO_CHAR(hiredate) with hiredate a DATE gives "ora_date_to_char", TO_CHAR(42) gives
// "ora_to_char", and ROUND of a DATE gives "ora_round_date". For DECODE and CAST the result is
// empty.
std::string_view sqliteFunctionName(const BuiltinFunction &function, const Expr &call) {
    if (!function.sqliteNameForDate.empty() && !call.args.empty() && call.args[0]->type.kind == Kind::Date)
        return function.sqliteNameForDate;
    return function.sqliteName;
}

// Same choice for PostgreSQL: TRUNC of a DATE gives "r08ora.trunc_date", TRUNC of a number gives
// "trunc".
std::string_view postgresFunctionName(const BuiltinFunction &function, const Expr &call) {
    if (!function.postgresNameForDate.empty() && !call.args.empty() && call.args[0]->type.kind == Kind::Date)
        return function.postgresNameForDate;
    return function.postgresName;
}

// Requires `e.builtin` set and the arguments already bound and typed. Arguments are indexed up to
// what each rule reads without a bounds check, so the count must already lie within
// minArgs..maxArgs.
void typeBuiltinCall(Expr &e) {
    auto &args = e.args;
    const int argc = static_cast<int>(args.size());
    switch (e.builtin->result) {
    // Every argument, the trim set included, becomes text, and the result length comes from the
    // first argument's type after that conversion. UPPER of a VARCHAR2(20) gives VARCHAR2(20).
    case ResultRule::Text:
        for (auto &a : args) // the text, and a trim set
            toText(*a);
        e.type = args[0]->type.kind == Kind::Clob ? ColumnType::clob()
                                                  : ColumnType::varchar2(textLength(args[0]->type));
        break;
    // The asked length only narrows the result. On a VARCHAR2(30), SUBSTR(s, 1, 5) gives
    // VARCHAR2(5), while SUBSTR(s, 1, 50) or a non-literal length gives VARCHAR2(30). The position
    // argument is left as it is.
    case ResultRule::Substring: {
        toText(*args[0]);
        const int len = textLength(args[0]->type);
        e.type = ColumnType::varchar2(argc == 3 ? std::min(len, literalInt(*args[2], len)) : len);
        break;
    }
    // LPAD(s, 10) gives VARCHAR2(10); a non-literal length, or a literal above kMaxVarchar2Length,
    // gives kMaxVarchar2Length. The pad set, when present, becomes text.
    case ResultRule::Padded:
        toText(*args[0]);
        if (argc == 3)
            toText(*args[2]);
        e.type = ColumnType::varchar2(std::min(literalInt(*args[1], kMaxVarchar2Length), kMaxVarchar2Length));
        break;
    // No conversion is marked on the arguments; the length is that of the first argument written
    // as text, or the VARCHAR2 limit for a CLOB.
    case ResultRule::ToChar:
        e.type = ColumnType::varchar2(args[0]->type.kind == Kind::Clob ? kMaxVarchar2Length
                                                                       : textLength(args[0]->type));
        break;
    case ResultRule::Date:
        e.type = ColumnType::date();
        break;
    // COUNT and ROW_NUMBER allow at most one argument, so only TO_NUMBER reaches the format
    // branch; its first argument is left unconverted here.
    case ResultRule::Number:
        if (argc > 1) // TO_NUMBER(text, format)
            toText(*args[1]);
        e.type = ColumnType::number();
        break;
    // When the first argument's type is unknown (for example a NULL), the second's is taken. The
    // first argument itself is never converted; each later one is assigned to the result type, and
    // text types are merged as they go.
    case ResultRule::FirstKnown:
        e.type = args[0]->type;
        if (e.type.kind == Kind::Unknown)
            e.type = args[1]->type;
        for (int i = 1; i < argc; ++i) {
            assignTo(*args[i], e.type);
            if (e.type.isText() && args[i]->type.isText())
                e.type = ColumnType::merge(e.type, args[i]->type);
        }
        break;
    case ResultRule::Decode:
        e.type = decode(args);
        break;
    // The string and the searched-for text are read as text; INSTR's position and occurrence must
    // be numbers. The message names the construct in the error raised for a DATE there.
    case ResultRule::TextPosition:
        for (int i = 0; i < argc; ++i)
            if (i < 2)
                readAsText(*args[i]);
            else
                toNumber(*args[i], "INSTR of a DATE position");
        e.type = ColumnType::number();
        break;
    // Anything but a DATE first argument makes every argument a number, so ROUND('2.5') reads the
    // text as a number. A DATE first argument keeps the DATE, and only the format becomes text.
    case ResultRule::NumberOrDate:
        if (args[0]->type.kind != Kind::Date) {
            for (auto &a : args)
                toNumber(*a, std::string(e.builtin->name) + " of a DATE");
            e.type = ColumnType::number();
            break;
        }
        if (argc > 1)
            toText(*args[1]);
        e.type = ColumnType::date();
        break;
    // The first argument is converted to DATE in every case. The second is a number only for
    // ADD_MONTHS and text for NEXT_DAY; LAST_DAY takes one argument and reaches neither branch.
    case ResultRule::Calendar:
        convertTo(*args[0], ColumnType::date());
        if (argc > 1 && e.builtin->name == "ADD_MONTHS")
            toNumber(*args[1], "ADD_MONTHS by a DATE");
        else if (argc > 1)
            toText(*args[1]);
        e.type = ColumnType::date();
        break;
    case ResultRule::MonthsBetween:
        convertTo(*args[0], ColumnType::date());
        convertTo(*args[1], ColumnType::date());
        e.type = ColumnType::number();
        break;
    // The parser's type is read before e.type is set, and it is written back unchanged.
    case ResultRule::Cast: {
        // The type the parser read; the value converted as the database converts it.
        const ColumnType target = e.type;
        // Number and Date targets convert the value as the database would; any other target only
        // has the value made text.
        if (target.kind == Kind::Number || target.kind == Kind::Date)
            convertTo(*args[0], target);
        else
            toText(*args[0]);
        e.type = target;
        break;
    }
    // Covers SUM, AVG and ABS, with the function's name in the message, such as "SUM of a DATE".
    case ResultRule::Arithmetic:
        for (auto &a : args)
            toNumber(*a, std::string(e.builtin->name) + " of a DATE");
        e.type = ColumnType::number();
        break;
    // MIN and MAX mark no conversion and keep the argument's exact type, a CLOB or DATE included.
    case ResultRule::SameAsArgument:
        e.type = args[0]->type;
        break;
    // The aggregated argument becomes text and the result is always a CLOB, whatever its length.
    case ResultRule::Concatenation:
        toText(*args[0]);
        e.type = ColumnType::clob();
        break;
    }
}

} // namespace r08::sql
