#include "platform/sql/ImplicitConversions.h"

#include <string>

#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;
using Kind = ColumnType::Kind;

namespace {

bool isNumberOrDate(const ColumnType &t) {
    return t.kind == Kind::Number || t.kind == Kind::Date;
}

// The conversion that brings a value of type `from` to type `to` where the database makes the two
// agree before comparing them; None when none is needed.
Conversion comparable(const ColumnType &from, const ColumnType &to, const Position &pos) {
    const Kind f = from.kind;
    const bool text = from.isText();
    switch (to.kind) {
    case Kind::Date:
        if (f == Kind::Number)
            throw TranslateError(inconsistentDatatypes("DATE", "NUMBER"), pos.line, pos.column);
        return text || f == Kind::Unknown ? Conversion::TextToDate : Conversion::None;
    case Kind::Number:
        if (f == Kind::Date)
            throw TranslateError(inconsistentDatatypes("NUMBER", "DATE"), pos.line, pos.column);
        return text ? Conversion::TextToNumber : Conversion::None;
    case Kind::Varchar2:
    case Kind::Char:
    case Kind::Clob:
        return f == Kind::Number ? Conversion::NumberToText
               : f == Kind::Date ? Conversion::DateToText
                                 : Conversion::None;
    default:
        return Conversion::None;
    }
}

} // namespace

void toText(Expr &value) {
    if (value.type.kind == Kind::Date)
        value.conversion = Conversion::DateToText;
    else if (value.type.kind == Kind::Number)
        value.conversion = Conversion::NumberInText;
}

void readAsText(Expr &value) {
    if (value.type.kind == Kind::Date)
        value.conversion = Conversion::DateToText;
    else if (!value.type.isText() && value.kind != Expr::Kind::Null)
        value.conversion = Conversion::NumberToText;
}

void noDate(const Expr &value, std::string_view what) {
    if (value.type.kind == Kind::Date)
        throw unsupportedConstruct(value.pos.line, value.pos.column, what);
}

void toNumber(Expr &value, std::string_view what) {
    noDate(value, what);
    if (value.type.isText())
        value.conversion = Conversion::TextToNumber;
}

void convertTo(Expr &value, const ColumnType &target) {
    if (value.kind == Expr::Kind::Null)
        return;
    if (Conversion c = comparable(value.type, target, value.pos); c != Conversion::None)
        value.conversion = c;
}

void compare(Expr &a, Expr &b) {
    if (isNumberOrDate(a.type))
        convertTo(b, a.type);
    if (isNumberOrDate(b.type))
        convertTo(a, b.type);
}

void inSubquery(Expr &probe, Query &q) {
    if (isNumberOrDate(q.columns[0].type))
        convertTo(probe, q.columns[0].type);
    if (!isNumberOrDate(probe.type))
        return;
    for (auto &branch : q.selects)
        for (auto &item : branch.items)
            for (auto &out : item.outputs)
                if (item.expr->kind != Expr::Kind::Null)
                    if (Conversion c = comparable(out.type, probe.type, item.expr->pos);
                        c != Conversion::None)
                        out.conversion = c;
}

Conversion assignment(const ColumnType &from, const ColumnType &target) {
    const Kind f = from.kind;
    if (target.kind == Kind::Date && f != Kind::Date && f != Kind::Number)
        return Conversion::TextToDate;
    if (target.kind == Kind::Number && from.isText())
        return Conversion::TextToNumber;
    if (target.isText() && f == Kind::Date)
        return Conversion::DateToText;
    if (target.isText() && f == Kind::Number)
        return Conversion::NumberToText;
    return Conversion::None;
}

void assignTo(Expr &value, const ColumnType &target) {
    if (value.kind == Expr::Kind::Null)
        return;
    if (Conversion c = assignment(value.type, target); c != Conversion::None)
        value.conversion = c;
}

Conversion storing(const ColumnType &from, const ColumnType &target, const Position &pos) {
    if (from.kind == Kind::Number && target.kind == Kind::Date)
        throw TranslateError(inconsistentDatatypes("DATE", "NUMBER"), pos.line, pos.column);
    if (from.kind == Kind::Date && target.kind == Kind::Number)
        throw TranslateError(inconsistentDatatypes("NUMBER", "DATE"), pos.line, pos.column);
    return assignment(from, target);
}

void storeInto(Expr &value, const ColumnType &target) {
    if (value.kind == Expr::Kind::Null)
        return;
    if (Conversion c = storing(value.type, target, value.pos); c != Conversion::None)
        value.conversion = c;
}

} // namespace r08::sql
