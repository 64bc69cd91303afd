#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/Catalog.h"
#include "platform/sql/ColumnType.h"

namespace r08::sql {
struct BuiltinFunction;
}

namespace r08::sql::ast {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct Position {
    int line = 1, column = 1;
    std::size_t begin = 0, end = 0; // source span, for names of unnamed result columns
};

// The operators of Unary and Binary nodes.
enum class Operator {
    Or,
    And,
    Not,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual, // "!=" and "^=" are read as NotEqual
    Plus,
    Minus,
    Concat,
    Times,
    Divide, // Plus and Minus are also unary
};
// The operator as SQL writes it ("<>", "||", "AND"); both dialects write them alike.
constexpr std::string_view operatorText(Operator op) {
    switch (op) {
    case Operator::Or:
        return "OR";
    case Operator::And:
        return "AND";
    case Operator::Not:
        return "NOT";
    case Operator::Equal:
        return "=";
    case Operator::NotEqual:
        return "<>";
    case Operator::Less:
        return "<";
    case Operator::Greater:
        return ">";
    case Operator::LessOrEqual:
        return "<=";
    case Operator::GreaterOrEqual:
        return ">=";
    case Operator::Plus:
        return "+";
    case Operator::Minus:
        return "-";
    case Operator::Concat:
        return "||";
    case Operator::Times:
        return "*";
    case Operator::Divide:
        return "/";
    }
    return {};
}

// Built-in values read like columns.
enum class Pseudo {
    None,
    Sysdate,     // SYSDATE
    User,        // USER
    Rownum,      // ROWNUM in a select list: the row's number among the select's rows
    OutputColumn // ORDER BY naming an output column of its select by its alias
};

// An implicit conversion the enterprise database makes where a value of one type is used as another.
enum class Conversion {
    None,
    TextToDate, // text (or an untyped parameter) read under the session's date format
    TextToNumber,
    NumberToText, // as the database writes a number (".5")
    NumberInText, // the same, for an operand of ||, LIKE or a text function (the embedded
                  // database's functions take numbers as they are and write them themselves)
    DateToText,   // under the session's date format
};

enum class SetOperator { Union, UnionAll, Intersect, Minus };

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

// One expression node. Which members matter depends on `kind`; the binder (and the passes after
// it) fill the members below "resolved".
struct Expr {
    enum class Kind {
        Number,      // text: the literal as written
        String,      // text: the value
        Null,        // NULL, or the literal '' (an empty text is NULL)
        DateLiteral, // DATE 'YYYY-MM-DD'; text: the canonical date text
        Column,      // names: 1 to 3 parts; outerJoin: carries "(+)"
        Star,        // names: optional qualifier parts (select lists and COUNT(*) only)
        Bind,        // text: the parameter name in upper case
        Unary,       // op: Minus, Plus or Not; args[0]
        Binary,      // op; args[0], args[1]
        Function,    // text: the dotted name in upper case; args; distinct; over. CAST(x AS t): the
                     // parser sets `type` to t
        Case,        // args: [operand if hasOperand], when1, then1, ..., [else if hasElse]
        In,          // args[0] IN (args[1..]) or IN (subquery); negated
        Exists,      // subquery; negated
        Between,     // args[0] BETWEEN args[1] AND args[2]; negated
        Like,        // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        IsNull,      // args[0] IS [NOT] NULL; negated
        Subquery,    // a scalar sub-select
        Sequence,    // names: [schema,] sequence; text: NEXTVAL or CURRVAL
    };

    Kind kind;
    Position pos;
    std::string text;
    Operator op = Operator::And; // Unary and Binary only
    std::vector<std::string> names;
    std::vector<ExprPtr> args;
    QueryPtr subquery;
    bool negated = false;
    bool distinct = false;
    bool outerJoin = false;
    bool hasOperand = false; // CASE x WHEN ...
    bool hasElse = false;
    // Analytic clause: OVER (PARTITION BY partition ORDER BY order)
    bool analytic = false;
    std::vector<ExprPtr> partition;
    std::vector<OrderItem> order;

    // resolved
    ColumnType type;
    std::string sourceAlias;              // Column: the printed alias of the row source
    std::string columnName;               // Column: the column's name in that source
    int sourceIndex = -1;                 // Column: index of the source in its select's FROM list as written
    int scopeDepth = 0;                   // Column: 0 = own select, 1 = the enclosing one, ...
    const RoutineInfo *routine = nullptr; // Function or Column that calls a server routine
    const BuiltinFunction *builtin = nullptr; // Function: a built-in function
    const SequenceInfo *sequence = nullptr;   // Sequence
    Pseudo pseudo = Pseudo::None;             // Column
    Conversion conversion = Conversion::None; // the printer wraps this node's value in it
    bool aggregate = false;                   // Function: a group function (COUNT, MAX, ...), not analytic
    bool groupsGroups = false; // Function: a group function over the groups (the MAX of MAX(COUNT(*)))

    explicit Expr(Kind k) : kind(k) {}
};

struct SelectItem {
    ExprPtr expr;
    std::string alias; // empty when none; folded to upper case unless it was quoted
    // resolved: the output columns this item yields (a star yields several)
    struct Output {
        std::string name;
        ColumnType type;
        std::string sourceAlias; // star expansion: the source and column printed
        std::string columnName;
        Conversion conversion = Conversion::None; // when its consumer wants another type (IN, INSERT)
    };
    std::vector<Output> outputs;
};

struct CommonTable;

struct FromItem {
    std::string schema, table; // a named table or view, or a common table of a WITH clause
    QueryPtr subquery;         // or a sub-select
    std::string alias;         // as written (upper-cased unless quoted); empty when none
    enum class Join { Comma, Inner, Left, Cross } join = Join::Comma;
    ExprPtr on;
    Position pos;

    // resolved
    const TableInfo *info = nullptr;
    const CommonTable *commonTable = nullptr; // a name of a WITH clause
    std::string printedAlias; // unique among the sources it could be confused with, ignoring case
    std::vector<ColumnInfo> columns;

    // The name by which columns refer to this source: its alias, or the table's own name.
    const std::string &refName() const { return alias.empty() ? table : alias; }
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from; // empty for FROM DUAL
    bool fromDual = false;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    Position pos;
    // WHERE ... ROWNUM <= n (taken out of the condition by the binder): the select's first n rows.
    ExprPtr rownumLimit;

    // resolved: GROUP BY or group functions (without GROUP BY: exactly one row)
    bool grouped = false;
    // resolved: group functions over group functions (MAX(COUNT(*))): one row from the groups
    bool nestedAggregates = false;
};

// One name of a WITH clause: name [(columns)] AS (query).
struct CommonTable {
    std::string name;
    std::vector<std::string> columns; // empty when the query's own names are kept
    QueryPtr query;
    Position pos;
};

struct Query {
    std::vector<CommonTable> with;
    std::vector<Select> selects;
    std::vector<SetOperator> setOperators; // between selects
    std::vector<OrderItem> orderBy;
    ExprPtr fetchFirst; // FETCH FIRST n ROWS ONLY
    Position pos;

    // resolved: the result columns (names from the first select)
    std::vector<ColumnInfo> columns;
};

// Whether a Sequence node advances its sequence.
inline bool isNextval(const Expr &e) {
    return e.kind == Expr::Kind::Sequence && e.text == "NEXTVAL";
}

struct RoutineCall {
    std::string name;
    std::vector<ExprPtr> args;
    Position pos;
    const RoutineInfo *routine = nullptr;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, Call, SetRole };
    Kind kind = Kind::Select;
    QueryPtr query; // Select; Insert ... SELECT

    // Insert / Update / Delete
    FromItem target;
    std::vector<std::string> columns; // Insert column list, Update SET columns
    std::vector<ExprPtr> values;      // Insert VALUES, Update SET values
    ExprPtr where;

    std::vector<RoutineCall> calls; // Call

    std::string role, rolePassword; // SetRole
};

} // namespace r08::sql::ast
