#pragma once

#include <string>
#include <string_view>

namespace r08::sql {

// The longest texts the database makes of other types, which size the VARCHAR2 that TO_CHAR, ||
// and the like yield: a NUMBER's 38 digits with sign and decimal point fit in 40 characters, a
// DATE written under the longest date format in 75.
inline constexpr int kNumberTextLength = 40;
inline constexpr int kDateTextLength = 75;
// The longest VARCHAR2 an expression yields; a longer text is a CLOB.
inline constexpr int kMaxVarchar2Length = 4000;

// The Oracle type of a column or expression, as the database would describe it.
struct ColumnType {
    enum class Kind { Unknown, Number, Varchar2, Char, Date, Clob, Blob };

    Kind kind = Kind::Unknown;
    int precision = 0; // NUMBER: 0 = not known; text types: unused
    int scale = -127;  // NUMBER: -127 = not known (a floating NUMBER)
    int length = 0;    // text types: maximum length in characters

    static ColumnType number(int precision = 0, int scale = -127) {
        return {Kind::Number, precision, scale, 0};
    }
    static ColumnType varchar2(int length) { return {Kind::Varchar2, 0, -127, length}; }
    static ColumnType fixedChar(int length) { return {Kind::Char, 0, -127, length}; }
    static ColumnType date() { return {Kind::Date, 0, -127, 0}; }
    static ColumnType clob() { return {Kind::Clob, 0, -127, 0}; }
    static ColumnType blob() { return {Kind::Blob, 0, -127, 0}; }

    bool isText() const { return kind == Kind::Varchar2 || kind == Kind::Char || kind == Kind::Clob; }

    // "NUMBER(10,2)", "NUMBER(5)", "NUMBER", "VARCHAR2(40)", "CHAR(1)", "DATE", "CLOB", "BLOB".
    std::string toString() const;
    // The inverse of toString (also accepts "INTEGER" as NUMBER(38,0)); Unknown when unrecognised.
    static ColumnType parse(std::string_view text);

    // The type of a column that takes values of both `a` and `b` (CASE branches, UNION columns).
    static ColumnType merge(const ColumnType &a, const ColumnType &b);

    bool operator==(const ColumnType &) const = default;
};

} // namespace r08::sql
