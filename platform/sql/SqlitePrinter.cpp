#include "platform/sql/SqlitePrinter.h"

#include "platform/sql/StatementPrinter.h"

namespace r08::sql {

using namespace ast;

namespace {

// The SQLite text: Oracle semantics SQLite lacks are calls of the functions that
// registerOracleFunctions installs (ora_concat, ora_like, …), binds keep their names.
class SqlitePrinter final : public StatementPrinter {
public:
    using StatementPrinter::StatementPrinter;

    // "SELECT a, b" evaluating a routine call's arguments.
    std::string arguments(const RoutineCall &c) {
        if (c.args.empty())
            return {};
        out_ += "SELECT ";
        list(c.args);
        return std::move(out_);
    }

private:
    std::string_view conversionFunction(Conversion c) const override {
        switch (c) {
        case Conversion::None:
            return {};
        case Conversion::TextToDate:
            return "ora_as_date";
        case Conversion::TextToNumber:
            return "ora_to_number";
        case Conversion::NumberToText:
            return "ora_to_char";
        case Conversion::NumberInText:
            return {}; // the ora_ functions write numbers themselves
        case Conversion::DateToText:
            return "ora_date_to_char";
        }
        return {};
    }

    void fitNumber(const ColumnType &t, const std::string &, const Print &value) override {
        out_ += "ora_fit_number(";
        value();
        out_ +=
            ", " + std::to_string(t.precision) + ", " + std::to_string(t.scale == -127 ? 0 : t.scale) + ")";
    }

    void fitText(const ColumnType &t, const std::string &column, const Print &value) override {
        out_ += "ora_fit_text(";
        value();
        out_ += ", " + std::to_string(t.length) + ", ";
        text(column);
        out_ += ")";
    }

    void commaJoin(const Select &) override { out_ += ", "; }
    void stringLiteral(const std::string &value) override { text(value); }
    void dateLiteral(const std::string &canonical) override { text(canonical); }
    void pseudoColumn(Pseudo p) override { out_ += p == Pseudo::Sysdate ? "ora_sysdate()" : "ora_user()"; }

    void bind(const Expr &e) override {
        parameter(e.text);
        out_ += ":";
        out_ += e.text;
    }

    void concatenation(const std::vector<const Expr *> &operands, bool clob) override {
        nestedCalls(clob ? "ora_concat_clob(" : "ora_concat(", operands);
    }

    // SQLite divides integers as integers and gives NULL for x/0.
    void division(const Expr &e) override { call("ora_div", e.args); }

    void like(const Expr &e) override {
        out_ += e.negated ? "NOT " : "";
        call("ora_like", e.args);
    }

    // SQLite would take the first row; a second one is an error (ORA-01427). A query with its own
    // LIMIT is read as a sub-select, as a second LIMIT may not follow it.
    void scalarSubquery(const Query &q) override {
        out_ += "(SELECT ora_one_row(count(*), min(";
        name(q.columns[0].name);
        const bool limited = q.fetchFirst || (q.selects.size() == 1 && q.selects[0].rownumLimit);
        out_ += limited ? ")) FROM (SELECT * FROM (\n" : ")) FROM (\n";
        query(q);
        out_ += limited ? "\n) LIMIT 2))" : "\nLIMIT 2))";
    }

    void routineCall(const Expr &e) override {
        name(e.routine->name);
        out_ += "(";
        list(e.args);
        out_ += ")";
    }

    void builtinCall(const Expr &e, const BuiltinFunction &f) override {
        out_ += sqliteFunctionName(f, e);
        out_ += e.distinct ? "(DISTINCT " : "(";
        list(e.args);
        out_ += ")";
        analyticClause(e);
    }

    std::string_view functionName(const BuiltinFunction &f) const override { return f.sqliteName; }
    std::string_view dateArithmeticFunction(bool difference) const override {
        return difference ? "ora_date_diff" : "ora_date_add";
    }
    void rowCountParameter(const Expr &e) override {
        out_ += "max(CAST(";
        bind(e);
        out_ += " AS INTEGER), 0)";
    }
    void sequenceCall(const SequenceInfo &sequence, bool next) override {
        out_ += next ? "ora_nextval(" : "ora_currval(";
        text(sequence.storedName);
        out_ += ")";
    }
    void noRowLimit() override { out_ += "\nLIMIT -1"; }
    std::string_view rowKey() const override { return "rowid"; }

    // DECODE matches NULL with NULL, which IS does and = does not. A light value is repeated in
    // each WHEN; a heavy one (a nested DECODE, say) would make the text grow with every level, so
    // it is evaluated once as the CASE's operand, with NULL on both sides made one value no column
    // can hold (a BLOB), so that it still matches NULL.
    void decode(const Expr &e) override {
        const bool once = decodeOnce(e);
        auto keyed = [&](const Expr &x) {
            out_ += "coalesce(";
            expr(x);
            out_ += ", X'00')";
        };
        out_ += "CASE";
        if (once) {
            out_ += " ";
            keyed(*e.args[0]);
        }
        decodeCases(e, [&](const Expr &search) {
            if (once) {
                keyed(search);
                return;
            }
            expr(*e.args[0]);
            out_ += " IS ";
            expr(search);
        });
    }
};

} // namespace

std::string printSqlite(const Statement &statement, std::vector<std::string> &parameters) {
    return SqlitePrinter(parameters).statement(statement);
}

std::string printCallArguments(const RoutineCall &call, std::vector<std::string> &parameters) {
    return SqlitePrinter(parameters).arguments(call);
}

} // namespace r08::sql
