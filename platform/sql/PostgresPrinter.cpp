#include "platform/sql/PostgresPrinter.h"

#include <algorithm>

#include "platform/sql/StatementPrinter.h"

namespace r08::sql {

using namespace ast;

namespace {

using Kind = ColumnType::Kind;

// The longest name PostgreSQL keeps (NAMEDATALEN - 1); it would cut a longer one silently.
constexpr std::size_t kMaxNameBytes = 63;

bool isLiteral(const Expr &e) {
    return e.conversion == Conversion::None &&
           (e.kind == Expr::Kind::Number || e.kind == Expr::Kind::String ||
            e.kind == Expr::Kind::DateLiteral);
}

class PostgresPrinter final : public StatementPrinter {
public:
    explicit PostgresPrinter(std::vector<std::string> &parameters) : StatementPrinter(parameters) {
        maxNameBytes_ = kMaxNameBytes;
    }

    std::string callStatement(const RoutineCall &c) {
        // A CALL's arguments take no sub-select: nothing is hoisted there.
        noHoisting_ = true;
        out_ += "CALL ";
        routineName(*c.routine);
        out_ += "(";
        list(c.args);
        out_ += ")";
        return std::move(out_);
    }

private:
    std::string_view conversionFunction(Conversion c) const override {
        switch (c) {
        case Conversion::None:
            return {};
        case Conversion::TextToDate:
            return "r08ora.to_date";
        case Conversion::TextToNumber:
            return "r08ora.to_number";
        case Conversion::NumberToText:
        case Conversion::NumberInText:
            return "r08ora.to_char"; // 5.8 is "5,8" under a decimal comma
        case Conversion::DateToText:
            return "r08ora.date_to_char";
        }
        return {};
    }

    // The server's functions raise the enterprise database's messages, which name the column.
    void fitNumber(const ColumnType &t, const std::string &column, const Print &value) override {
        out_ += "r08ora.fit_number(";
        value();
        out_ +=
            ", " + std::to_string(t.precision) + ", " + std::to_string(t.scale == -127 ? 0 : t.scale) + ", ";
        text(column);
        out_ += ")";
    }

    void fitText(const ColumnType &t, const std::string &column, const Print &value) override {
        out_ += "r08ora.fit_text(";
        value();
        out_ += ", " + std::to_string(t.length) + ", ";
        text(column);
        out_ += ")";
    }

    // An ON clause sees only its own join tree: beside a LEFT JOIN whose condition reads earlier
    // sources, those sources are chained with CROSS JOIN rather than listed with commas.
    void commaJoin(const Select &s) override {
        const bool joins = std::any_of(s.from.begin(), s.from.end(), [](const FromItem &f) {
            return f.join == FromItem::Join::Left || f.join == FromItem::Join::Inner;
        });
        out_ += joins ? "\nCROSS JOIN " : ", ";
    }

    // A backslash is an ordinary character in Oracle; the escape form keeps it one whatever the
    // server's standard_conforming_strings.
    void stringLiteral(const std::string &value) override {
        if (value.find('\\') == std::string::npos) {
            text(value);
            return;
        }
        out_ += "E'";
        for (char c : value) {
            if (c == '\'' || c == '\\')
                out_ += c;
            out_ += c;
        }
        out_ += '\'';
    }

    void dateLiteral(const std::string &canonical) override {
        out_ += "TIMESTAMP ";
        text(canonical);
    }

    // USER is the login's name: after SET ROLE, current_user is the role.
    void pseudoColumn(Pseudo p) override {
        out_ += p == Pseudo::Sysdate ? "r08ora.sysdate()" : "session_user";
    }

    void bind(const Expr &e) override {
        out_ += "$" + std::to_string(parameter(e.text));
        switch (e.type.kind) {
        case Kind::Number:
            out_ += "::numeric";
            break;
        case Kind::Date:
            out_ += "::timestamp(0)";
            break;
        case Kind::Varchar2:
        case Kind::Char:
        case Kind::Clob:
            out_ += "::text";
            break;
        case Kind::Blob:
            out_ += "::bytea";
            break;
        case Kind::Unknown:
            break; // the server infers it from its use
        }
    }

    // Oracle's || skips NULL operands and yields NULL rather than an empty text; concat() skips
    // them too, where PostgreSQL's || would make the whole NULL.
    void concatenation(const std::vector<const Expr *> &operands, bool) override {
        out_ += "NULLIF(";
        nestedCalls("concat(", operands);
        out_ += ", '')";
    }

    // Between integers / is integer division; as numeric it is exact.
    void division(const Expr &e) override {
        out_ += "(";
        numeric(*e.args[0]);
        out_ += " / ";
        expr(*e.args[1]);
        out_ += ")";
    }

    // Oracle's LIKE has no escape character unless told; PostgreSQL's default is the backslash.
    void like(const Expr &e) override {
        out_ += "(";
        expr(*e.args[0]);
        out_ += e.negated ? " NOT LIKE " : " LIKE ";
        expr(*e.args[1]);
        out_ += " ESCAPE ";
        if (e.args.size() > 2)
            expr(*e.args[2]);
        else
            out_ += "''";
        out_ += ")";
    }

    // PostgreSQL refuses a second row itself (21000, "more than one row returned by a subquery").
    void scalarSubquery(const Query &q) override {
        out_ += "(";
        query(q);
        out_ += ")";
    }

    // A call whose arguments read no row is a sub-select, which the server runs once per
    // statement rather than once per row.
    void routineCall(const Expr &e) override {
        const bool hoist = !noHoisting_ && readsNoRow(e); // not again inside a hoisted call
        if (hoist) {
            noHoisting_ = true;
            out_ += "(SELECT ";
        }
        routineName(*e.routine);
        out_ += "(";
        list(e.args);
        out_ += ")";
        if (hoist) {
            out_ += ")";
            noHoisting_ = false;
        }
    }

    void builtinCall(const Expr &e, const BuiltinFunction &f) override {
        const std::string_view function = postgresFunctionName(f, e);
        switch (f.postgresForm) {
        case PostgresForm::Call:
            out_ += function;
            out_ += e.distinct ? "(DISTINCT " : "(";
            list(e.args);
            out_ += ")";
            analyticClause(e);
            return;
        case PostgresForm::EmptyIsNull:
            out_ += "NULLIF(";
            call(function, e.args);
            out_ += ", '')";
            return;
        case PostgresForm::Conversion:
            // TO_NUMBER of a NUMBER is the number, with a format too.
            if ((e.args.size() == 1 || f.result == ResultRule::Number) &&
                sameKind(e.args[0]->type, f.result)) {
                expr(*e.args[0]);
                return;
            }
            call(function, e.args);
            return;
        case PostgresForm::Round:
            if (e.args[0]->type.kind == Kind::Date) {
                call(function, e.args);
                return;
            }
            out_ += function;
            out_ += "(";
            numeric(*e.args[0]);
            if (e.args.size() > 1) {
                out_ += ", trunc(";
                expr(*e.args[1]);
                out_ += ")::int";
            }
            out_ += ")";
            return;
        case PostgresForm::CommaSeparated:
            out_ += function;
            out_ += e.distinct ? "(DISTINCT " : "(";
            expr(*e.args[0]);
            out_ += ", ',')";
            return;
        }
    }

    std::string_view functionName(const BuiltinFunction &f) const override { return f.postgresName; }
    std::string_view dateArithmeticFunction(bool difference) const override {
        return difference ? "r08ora.date_diff" : "r08ora.date_add";
    }
    void rowCountParameter(const Expr &e) override {
        out_ += "greatest(trunc(";
        bind(e);
        out_ += "), 0)::bigint";
    }
    bool keepsEmbeddedRowOrder() const override { return true; }
    void sequenceCall(const SequenceInfo &sequence, bool next) override {
        out_ += next ? "nextval(" : "currval(";
        text("\"" + sequence.storedSchema + "\".\"" + sequence.storedName + "\"");
        out_ += ")";
    }
    std::string_view rowKey() const override { return "ctid"; }

    // DECODE matches NULL with NULL. A literal search is never NULL and compares with =; any other
    // is matched with IS NOT DISTINCT FROM. A heavy value is evaluated once: as the operand of a
    // simple CASE when every search is a literal, else as the column of a one-row sub-select (not
    // when it holds a group or analytic function, which would then count the sub-select's row).
    void decode(const Expr &e) override {
        const std::size_t argc = e.args.size();
        bool literals = true;
        for (std::size_t i = 1; i + 1 < argc; i += 2)
            literals = literals && isLiteral(*e.args[i]);
        const bool once = decodeOnce(e);
        if (once && literals) {
            out_ += "CASE ";
            expr(*e.args[0]);
            decodeCases(e, [&](const Expr &search) { expr(search); });
            return;
        }
        if (once && !holdsGroupFunction(*e.args[0])) {
            // One alias for all: each sub-select's own shadows the enclosing ones, and a DECODE
            // selected and grouped by prints the same text twice, which the server matches.
            out_ += "(SELECT CASE";
            decodeCases(e, [&](const Expr &search) {
                out_ += "\"%d\".\"V\"";
                compare(search);
            });
            out_ += " FROM (SELECT ";
            expr(*e.args[0]);
            out_ += " AS \"V\") AS \"%d\")";
            return;
        }
        out_ += "CASE";
        decodeCases(e, [&](const Expr &search) {
            expr(*e.args[0]);
            compare(search);
        });
    }

    // The comparison of a DECODE's value with one search, the value printed before it.
    void compare(const Expr &search) {
        if (search.kind == Expr::Kind::Null) {
            out_ += " IS NULL";
            return;
        }
        out_ += isLiteral(search) ? " = " : " IS NOT DISTINCT FROM ";
        expr(search);
    }

    // A value as numeric: an integer operand would make / an integer division, and round() of a
    // double rounds half to even.
    void numeric(const Expr &e) {
        if (e.kind == Expr::Kind::Bind && e.type.kind == Kind::Number && e.conversion == Conversion::None) {
            expr(e); // already cast
            return;
        }
        const bool atomic =
            e.conversion != Conversion::None || e.kind != Expr::Kind::Case; // the rest prints its parentheses
        out_ += atomic ? "" : "(";
        expr(e);
        out_ += atomic ? "::numeric" : ")::numeric";
    }

    static bool sameKind(const ColumnType &t, ResultRule result) {
        switch (result) {
        case ResultRule::ToChar:
            return t.isText();
        case ResultRule::Number:
            return t.kind == Kind::Number;
        case ResultRule::Date:
            return t.kind == Kind::Date;
        default:
            return false;
        }
    }

    // "TALVO_PEC.PKG_X.F" is the function "PKG_X.F" of the schema "TALVO_PEC".
    void routineName(const RoutineInfo &r) {
        const auto dot = r.name.find('.');
        if (dot == std::string::npos) {
            name(r.name, false);
            return;
        }
        name(r.name.substr(0, dot), false);
        out_ += ".";
        name(r.name.substr(dot + 1), false);
    }

    bool noHoisting_ = false;
};

} // namespace

std::string printPostgres(const Statement &statement, std::vector<std::string> &parameters) {
    return PostgresPrinter(parameters).statement(statement);
}

std::string printPostgresCall(const RoutineCall &call, std::vector<std::string> &parameters) {
    return PostgresPrinter(parameters).callStatement(call);
}

} // namespace r08::sql
