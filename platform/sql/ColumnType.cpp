/*
 * Converts column types to and from their Oracle spelling and combines two types into one wide
 * enough for both. parse drops all whitespace and upper-cases before matching, so "number ( 10, 2
 * )" reads as NUMBER(10,2). merge widens numbers by keeping the larger integer part and the larger
 * scale, and widens text to the longer length or to CLOB.
 */
#include "platform/sql/ColumnType.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/Text.h"

namespace r08::sql {

std::string ColumnType::toString() const {
    switch (kind) {
    case Kind::Number:
        // An unknown scale (-127) and a scale of 0 both print without a scale, so number(5,0)
        // reads "NUMBER(5)" and parses back to number(5,0).
        if (precision > 0 && scale != -127 && scale != 0)
            return "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        if (precision > 0)
            return "NUMBER(" + std::to_string(precision) + ")";
        return "NUMBER";
    case Kind::Varchar2:
        return "VARCHAR2(" + std::to_string(length) + ")";
    case Kind::Char:
        return "CHAR(" + std::to_string(length) + ")";
    case Kind::Date:
        return "DATE";
    case Kind::Clob:
        return "CLOB";
    case Kind::Blob:
        return "BLOB";
    case Kind::Unknown:
        break;
    }
    return "UNKNOWN";
}

ColumnType ColumnType::parse(std::string_view text) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            t += core::toUpperAscii(c);
    int a = 0, b = 0;
    char tail = 0;
    // Returns how many integers follow the prefix in parentheses and fills a and b with them. It
    // gives 0 when t does not start with the prefix plus "(" or the values are not closed by ")".
    // For example, "(10,2)" matches the two-value form with tail ')' and gives 2.
    auto args = [&](const char *prefix) -> int {
        const std::string p = prefix;
        if (t.rfind(p + "(", 0) != 0)
            return 0;
        const std::string rest = t.substr(p.size());
        if (std::sscanf(rest.c_str(), "(%d,%d%c", &a, &b, &tail) == 3 && tail == ')')
            return 2;
        if (std::sscanf(rest.c_str(), "(%d%c", &a, &tail) == 2 && tail == ')')
            return 1;
        return 0;
    };
    if (t == "NUMBER")
        return number();
    if (t == "INTEGER")
        return number(38, 0);
    if (int n = args("NUMBER"))
        return n == 2 ? number(a, b) : number(a, 0);
    // Text types take only a single length; VARCHAR and NVARCHAR2 both become VARCHAR2 of that
    // length.
    if (args("VARCHAR2") == 1 || args("VARCHAR") == 1 || args("NVARCHAR2") == 1)
        return varchar2(a);
    if (args("CHAR") == 1)
        return fixedChar(a);
    // A bare CHAR has length 1.
    if (t == "CHAR")
        return fixedChar(1);
    if (t == "DATE")
        return date();
    if (t == "CLOB")
        return clob();
    if (t == "BLOB")
        return blob();
    return {};
}

ColumnType ColumnType::merge(const ColumnType &a, const ColumnType &b) {
    if (a.kind == Kind::Unknown)
        return b;
    if (b.kind == Kind::Unknown)
        return a;
    if (a.kind == Kind::Number && b.kind == Kind::Number) {
        if (a == b)
            return a;
        // Any floating or unsized NUMBER makes the result a floating NUMBER.
        if (a.precision == 0 || b.precision == 0 || a.scale == -127 || b.scale == -127)
            return number();
        const int scale = std::max(a.scale, b.scale);
        // For example, NUMBER(5,2) with NUMBER(10,0) gives scale 2 and integer digits
        // max(3,10)=10, so the result is NUMBER(12,2). Precision is capped at 38.
        const int digits = std::max(a.precision - a.scale, b.precision - b.scale);
        return number(std::min(38, digits + scale), scale);
    }
    if (a.isText() && b.isText()) {
        if (a.kind == Kind::Clob || b.kind == Kind::Clob)
            return clob();
        if (a.kind == Kind::Char && b.kind == Kind::Char && a.length == b.length)
            return a;
        // Text of mixed kinds or lengths becomes VARCHAR2 of the longer length; for example,
        // CHAR(3) with VARCHAR2(10) gives VARCHAR2(10).
        return varchar2(std::max(a.length, b.length));
    }
    if (a.kind == b.kind)
        return a;
    return a;
}

} // namespace r08::sql
