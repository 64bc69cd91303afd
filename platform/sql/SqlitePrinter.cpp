#include "platform/sql/SqlitePrinter.h"

#include <algorithm>

#include "platform/sql/BuiltinFunctions.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

// The registered SQLite functions that make the database's implicit conversions.
std::string_view conversionFunction(Conversion c) {
    switch (c) {
    case Conversion::None: return {};
    case Conversion::TextToDate: return "ora_as_date";
    case Conversion::TextToNumber: return "ora_to_number";
    case Conversion::NumberToText: return "ora_to_char";
    case Conversion::DateToText: return "ora_date_to_char";
    }
    return {};
}

std::string_view setOperatorText(SetOperator op) {
    switch (op) {
    case SetOperator::Union: return "UNION";
    case SetOperator::UnionAll: return "UNION ALL";
    case SetOperator::Intersect: return "INTERSECT";
    case SetOperator::Minus: return "EXCEPT";
    }
    return {};
}

// The longest SQLite text a statement may become. Statements of the report translate to a few
// kilobytes; a text past this is refused before it is built further.
constexpr std::size_t kMaxTranslatedBytes = 4 * 1024 * 1024;

// A DECODE whose value weighs more than this (nodes plus literal bytes) is printed with the value
// evaluated once; a lighter one is repeated in each WHEN, which keeps SQLite's comparison rules.
constexpr std::size_t kRepeatedDecodeValue = 64;

// The weight of an expression, counted up to `limit` (a sub-select weighs at least the limit).
std::size_t weight(const Expr &e, std::size_t limit) {
    const bool hasOperator = e.kind == Expr::Kind::Unary || e.kind == Expr::Kind::Binary;
    std::size_t w = 1 + e.text.size() + (hasOperator ? operatorText(e.op).size() : 0) +
                    conversionFunction(e.conversion).size() + e.sourceAlias.size() + e.columnName.size();
    if (e.subquery || e.analytic)
        return limit;
    for (const auto &a : e.args) {
        if (w >= limit)
            return limit;
        w += weight(*a, limit - w);
    }
    return std::min(w, limit);
}

bool isAndOr(const Expr &e, Operator op) {
    return e.kind == Expr::Kind::Binary && e.op == op && e.conversion == Conversion::None;
}

// The columns an INSERT ... SELECT stores its values into.
struct Store {
    const FromItem *table = nullptr;
    const std::vector<const ColumnInfo *> *columns = nullptr;
};

// Writes into one buffer: the printer runs for every new statement text, so it avoids building
// and copying a string per node.
class Printer {
public:
    explicit Printer(std::vector<std::string> &parameters) : params_(parameters) {}

    std::string statement(const Statement &st) {
        switch (st.kind) {
        case Statement::Kind::Select:
            query(*st.query);
            break;
        case Statement::Kind::Insert: {
            out_ += "INSERT INTO ";
            name(st.target.info->sqliteName);
            out_ += " (";
            std::vector<const ColumnInfo *> targets;
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                out_ += i ? ", " : "";
                name(st.columns[i]);
                targets.push_back(st.target.info->findColumn(st.columns[i]));
            }
            out_ += ")";
            if (st.query) {
                out_ += "\n";
                query(*st.query, {&st.target, &targets});
            } else {
                out_ += " VALUES (";
                for (std::size_t i = 0; i < st.values.size(); ++i) {
                    out_ += i ? ", " : "";
                    stored(st.target, targets[i], [&] { expr(*st.values[i]); });
                }
                out_ += ")";
            }
            break;
        }
        case Statement::Kind::Update:
            out_ += "UPDATE ";
            table(st.target);
            out_ += " SET ";
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                out_ += i ? ", " : "";
                name(st.columns[i]);
                out_ += " = ";
                stored(st.target, st.target.info->findColumn(st.columns[i]), [&] { expr(*st.values[i]); });
            }
            where(st.where);
            break;
        case Statement::Kind::Delete:
            out_ += "DELETE FROM ";
            table(st.target);
            where(st.where);
            break;
        case Statement::Kind::Call:
        case Statement::Kind::SetRole:
            break;
        }
        if (out_.size() > kMaxTranslatedBytes)
            throw TranslateError("SQL statement too large once translated (more than " +
                                 std::to_string(kMaxTranslatedBytes) + " bytes)");
        return std::move(out_);
    }

    // "SELECT a, b" evaluating a routine call's arguments.
    std::string arguments(const RoutineCall &call) {
        if (call.args.empty())
            return {};
        out_ += "SELECT ";
        list(call.args);
        return std::move(out_);
    }

private:
    // A value stored into a column of a sized type fits it as the enterprise database makes it fit:
    // a NUMBER(p,s) rounds to its scale and refuses more digits, a text refuses more characters.
    template <typename PrintValue> void stored(const FromItem &table, const ColumnInfo *column, PrintValue value) {
        const ColumnType *t = column ? &column->type : nullptr;
        const bool number = t && t->kind == ColumnType::Kind::Number && t->precision > 0;
        const bool sizedText = t && (t->kind == ColumnType::Kind::Varchar2 || t->kind == ColumnType::Kind::Char) &&
                          t->length > 0;
        if (!number && !sizedText) {
            value();
            return;
        }
        out_ += number ? "ora_fit_number(" : "ora_fit_text(";
        value();
        if (number) {
            out_ += ", " + std::to_string(t->precision) + ", " + std::to_string(t->scale == -127 ? 0 : t->scale) + ")";
            return;
        }
        out_ += ", " + std::to_string(t->length) + ", ";
        text('"' + table.info->schema + "\".\"" + table.info->name + "\".\"" + column->name + '"');
        out_ += ")";
    }

    void name(const std::string &n) {
        out_ += '"';
        for (char c : n) {
            if (c == '"')
                out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }

    void text(const std::string &t) {
        out_ += '\'';
        for (char c : t) {
            if (c == '\'')
                out_ += '\'';
            out_ += c;
        }
        out_ += '\'';
    }

    void table(const FromItem &item) {
        name(item.info->sqliteName);
        out_ += " AS ";
        name(item.sqliteAlias);
    }

    void where(const ExprPtr &condition) {
        if (!condition)
            return;
        out_ += "\nWHERE ";
        expr(*condition);
    }

    void query(const Query &q, Store store = {}) {
        for (std::size_t i = 0; i < q.selects.size(); ++i) {
            if (i > 0) {
                out_ += "\n";
                out_ += setOperatorText(q.setOperators[i - 1]);
                out_ += "\n";
            }
            select(q.selects[i], store);
        }
        // A select of group functions over groups gives one row: nothing to sort.
        if (!q.orderBy.empty() && !(q.selects.size() == 1 && q.selects[0].nestedAggregates)) {
            out_ += "\nORDER BY ";
            orderList(q.orderBy);
        }
    }

    void orderList(const std::vector<OrderItem> &items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const OrderItem &o = items[i];
            out_ += i ? ", " : "";
            expr(*o.expr);
            out_ += o.descending ? " DESC" : " ASC";
            // Oracle sorts NULL as the highest value unless told otherwise.
            const bool nullsFirst = o.nulls == OrderItem::Nulls::First ||
                                    (o.nulls == OrderItem::Nulls::Default && o.descending);
            out_ += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
        }
    }

    void select(const Select &s, Store store = {}) {
        out_ += s.distinct ? "SELECT DISTINCT " : "SELECT ";
        // MAX(COUNT(*)): the groups come from an inner select, the outer functions read its columns.
        std::vector<const Expr *> groupValues;
        std::vector<const Expr *> *const enclosing = groupValues_; // a sub-select in an outer item
        groupValues_ = s.nestedAggregates ? &groupValues : nullptr;
        bool firstItem = true;
        std::size_t k = 0;
        for (const auto &item : s.items) {
            for (const auto &o : item.outputs) {
                out_ += firstItem ? "" : ", ";
                auto value = [&] {
                    const bool converted = o.conversion != Conversion::None;
                    out_ += conversionFunction(o.conversion);
                    out_ += converted ? "(" : "";
                    if (item.expr->kind == Expr::Kind::Star) {
                        name(o.sourceAlias);
                        out_ += ".";
                        name(o.columnName);
                    } else {
                        expr(*item.expr);
                    }
                    out_ += converted ? ")" : "";
                };
                if (store.table && k < store.columns->size())
                    stored(*store.table, (*store.columns)[k], value);
                else
                    value();
                ++k;
                out_ += " AS ";
                name(o.name);
                firstItem = false;
            }
        }
        groupValues_ = enclosing;
        if (!s.nestedAggregates) {
            selectBody(s);
            return;
        }
        out_ += "\nFROM (SELECT ";
        for (std::size_t i = 0; i < groupValues.size(); ++i) {
            out_ += i ? ", " : "";
            expr(*groupValues[i]);
            out_ += " AS ";
            name("%g" + std::to_string(i + 1));
        }
        selectBody(s);
        out_ += "\n) AS \"%groups\"";
    }

    // FROM, WHERE, GROUP BY and HAVING of a select.
    void selectBody(const Select &s) {
        out_ += "\nFROM ";
        for (std::size_t i = 0; i < s.from.size(); ++i) {
            const FromItem &f = s.from[i];
            if (i > 0) {
                switch (f.join) {
                case FromItem::Join::Comma:
                    out_ += ", ";
                    break;
                case FromItem::Join::Inner:
                    out_ += "\nJOIN ";
                    break;
                case FromItem::Join::Left:
                    out_ += "\nLEFT JOIN ";
                    break;
                case FromItem::Join::Cross:
                    out_ += "\nCROSS JOIN ";
                    break;
                }
            }
            if (f.subquery) {
                out_ += "(\n";
                query(*f.subquery);
                out_ += "\n) AS ";
                name(f.sqliteAlias);
            } else if (!f.info) {
                out_ += "(SELECT 'X' AS \"DUMMY\") AS ";
                name(f.sqliteAlias);
            } else {
                table(f);
            }
            if (f.on) {
                out_ += " ON ";
                expr(*f.on);
            }
        }
        where(s.where);
        if (!s.groupBy.empty()) {
            out_ += "\nGROUP BY ";
            for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
                out_ += i ? ", " : "";
                // GROUP BY 1 groups by the constant; SQLite would read a whole number as a position.
                const Expr &g = *s.groupBy[i];
                const bool number = g.kind == Expr::Kind::Number ||
                                    (g.kind == Expr::Kind::Unary && g.args[0]->kind == Expr::Kind::Number);
                out_ += number ? "CAST(" : "";
                expr(g);
                out_ += number ? " AS NUMERIC)" : "";
            }
        }
        if (s.having) {
            out_ += "\nHAVING ";
            expr(*s.having);
        }
    }

    void parameter(const std::string &n) {
        if (std::find(params_.begin(), params_.end(), n) == params_.end())
            params_.push_back(n);
    }

    void expr(const Expr &e) {
        if (out_.size() > kMaxTranslatedBytes)
            throw TranslateError("SQL statement too large once translated (more than " +
                                 std::to_string(kMaxTranslatedBytes) + " bytes)");
        if (e.conversion == Conversion::None) {
            bare(e);
            return;
        }
        out_ += conversionFunction(e.conversion);
        out_ += "(";
        bare(e);
        out_ += ")";
    }

    void list(const std::vector<ExprPtr> &args, std::size_t from = 0) {
        for (std::size_t i = from; i < args.size(); ++i) {
            out_ += i > from ? ", " : "";
            expr(*args[i]);
        }
    }

    void call(const char *function, const std::vector<ExprPtr> &args) {
        out_ += function;
        out_ += "(";
        list(args);
        out_ += ")";
    }

    void bare(const Expr &e) {
        switch (e.kind) {
        case Expr::Kind::Number:
            out_ += e.text;
            return;
        case Expr::Kind::String:
        case Expr::Kind::DateLiteral:
            text(e.text);
            return;
        case Expr::Kind::Null:
            out_ += "NULL";
            return;
        case Expr::Kind::Column:
            if (e.pseudo == Pseudo::Sysdate) {
                out_ += "ora_sysdate()";
            } else if (e.pseudo == Pseudo::User) {
                out_ += "ora_user()";
            } else if (e.pseudo == Pseudo::OutputColumn) {
                name(e.columnName);
            } else {
                name(e.sourceAlias);
                out_ += ".";
                name(e.columnName);
            }
            return;
        case Expr::Kind::Star:
            out_ += "*";
            return;
        case Expr::Kind::Bind:
            parameter(e.text);
            out_ += ":";
            out_ += e.text;
            return;
        case Expr::Kind::Unary:
            if (e.op == Operator::Not) {
                out_ += "NOT ";
                expr(*e.args[0]);
            } else {
                out_ += "(";
                out_ += operatorText(e.op);
                expr(*e.args[0]);
                out_ += ")";
            }
            return;
        case Expr::Kind::Binary:
            binary(e);
            return;
        case Expr::Kind::Function:
            function(e);
            return;
        case Expr::Kind::Case: {
            out_ += "CASE";
            std::size_t i = 0;
            if (e.hasOperand) {
                out_ += " ";
                expr(*e.args[i++]);
            }
            const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
            for (; i + 1 < pairsEnd; i += 2) {
                out_ += " WHEN ";
                expr(*e.args[i]);
                out_ += " THEN ";
                expr(*e.args[i + 1]);
            }
            if (e.hasElse) {
                out_ += " ELSE ";
                expr(*e.args.back());
            }
            out_ += " END";
            return;
        }
        case Expr::Kind::In:
            out_ += "(";
            expr(*e.args[0]);
            out_ += e.negated ? " NOT IN (" : " IN (";
            if (e.subquery)
                query(*e.subquery);
            else
                list(e.args, 1);
            out_ += "))";
            return;
        case Expr::Kind::Exists:
            out_ += e.negated ? "NOT EXISTS (" : "EXISTS (";
            query(*e.subquery);
            out_ += ")";
            return;
        case Expr::Kind::Between:
            out_ += "(";
            expr(*e.args[0]);
            out_ += e.negated ? " NOT BETWEEN " : " BETWEEN ";
            expr(*e.args[1]);
            out_ += " AND ";
            expr(*e.args[2]);
            out_ += ")";
            return;
        case Expr::Kind::Like:
            out_ += e.negated ? "NOT " : "";
            call("ora_like", e.args);
            return;
        case Expr::Kind::IsNull:
            out_ += "(";
            expr(*e.args[0]);
            out_ += e.negated ? " IS NOT NULL)" : " IS NULL)";
            return;
        case Expr::Kind::Subquery: {
            const Query &q = *e.subquery;
            if (q.selects.size() == 1 && q.selects[0].grouped && q.selects[0].groupBy.empty()) {
                out_ += "("; // group functions without GROUP BY: always one row
                query(q);
                out_ += ")";
                return;
            }
            // SQLite would take the first row; a second one is an error (ORA-01427).
            out_ += "(SELECT ora_one_row(count(*), min(";
            name(q.columns[0].name);
            out_ += ")) FROM (\n";
            query(q);
            out_ += "\nLIMIT 2))";
            return;
        }
        }
    }

    // Chains are printed flat: SQLite's parser holds about 30 nested calls or 100 nested
    // parentheses, so a || b || c is one variadic call, a AND b AND c one list, a + b - c written
    // left to right as SQLite groups it too.
    void binary(const Expr &e) {
        if (e.op == Operator::Concat) {
            const char *function = e.type.kind == ColumnType::Kind::Clob ? "ora_concat_clob" : "ora_concat";
            std::vector<const Expr *> operands;
            concatOperands(e, e.type.kind, operands);
            // SQLite takes at most 127 arguments: a longer chain is calls of 100 over the previous.
            constexpr std::size_t kArguments = 100;
            const std::size_t n = operands.size();
            const std::size_t calls = n <= kArguments ? 1 : 1 + (n - kArguments + kArguments - 2) / (kArguments - 1);
            for (std::size_t k = 0; k < calls; ++k) {
                out_ += function;
                out_ += "(";
            }
            for (std::size_t i = 0; i < n; ++i) {
                if (i >= kArguments && (i - kArguments) % (kArguments - 1) == 0)
                    out_ += ")";
                out_ += i ? ", " : "";
                expr(*operands[i]);
            }
            out_ += ")";
            return;
        }
        if (e.op == Operator::Divide) { // SQLite divides integers as integers and gives NULL for x/0
            call("ora_div", e.args);
            return;
        }
        if (e.op == Operator::And || e.op == Operator::Or) {
            std::vector<const Expr *> operands;
            logicalOperands(e, e.op, operands);
            out_ += "(";
            for (std::size_t i = 0; i < operands.size(); ++i) {
                if (i) {
                    out_ += " ";
                    out_ += operatorText(e.op);
                    out_ += " ";
                }
                expr(*operands[i]);
            }
            out_ += ")";
            return;
        }
        // Left to right: the left operand of the same precedence is written without parentheses.
        const auto sameLevel = [&](const Expr &x) {
            if (x.kind != Expr::Kind::Binary || x.conversion != Conversion::None)
                return false;
            if (e.op == Operator::Plus || e.op == Operator::Minus)
                return x.op == Operator::Plus || x.op == Operator::Minus;
            return e.op == Operator::Times && x.op == Operator::Times;
        };
        std::vector<const Expr *> spine{&e}; // the chain's nodes, from the top down
        while (sameLevel(*spine.back()->args[0]))
            spine.push_back(spine.back()->args[0].get());
        out_ += "(";
        expr(*spine.back()->args[0]);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            out_ += " ";
            out_ += operatorText((*it)->op);
            out_ += " ";
            expr(*(*it)->args[1]);
        }
        out_ += ")";
    }

    // The operands of a || chain printed by the same function (concatenation is associative).
    static void concatOperands(const Expr &e, ColumnType::Kind kind, std::vector<const Expr *> &out) {
        for (const auto &a : e.args) {
            const bool sameCall = a->kind == Expr::Kind::Binary && a->op == Operator::Concat &&
                                  a->conversion == Conversion::None &&
                                  (a->type.kind == ColumnType::Kind::Clob) == (kind == ColumnType::Kind::Clob);
            if (sameCall)
                concatOperands(*a, kind, out);
            else
                out.push_back(a.get());
        }
    }

    static void logicalOperands(const Expr &e, Operator op, std::vector<const Expr *> &out) {
        for (const auto &a : e.args) {
            if (isAndOr(*a, op))
                logicalOperands(*a, op, out);
            else
                out.push_back(a.get());
        }
    }

    void function(const Expr &e) {
        if (e.routine) {
            name(e.routine->name);
            out_ += "(";
            list(e.args);
            out_ += ")";
            return;
        }
        const BuiltinFunction &f = *e.builtin;
        if (f.sqliteName.empty()) { // DECODE
            decode(e);
            return;
        }
        if (e.groupsGroups && groupValues_) {
            groupValues_->push_back(e.args[0].get());
            out_ += f.sqliteName;
            out_ += e.distinct ? "(DISTINCT " : "(";
            name("%g" + std::to_string(groupValues_->size()));
            out_ += ")";
            return;
        }
        out_ += sqliteFunctionName(f, e);
        out_ += e.distinct ? "(DISTINCT " : "(";
        list(e.args);
        out_ += ")";
        if (e.analytic) {
            out_ += " OVER (";
            if (!e.partition.empty()) {
                out_ += "PARTITION BY ";
                list(e.partition);
            }
            if (!e.order.empty()) {
                out_ += e.partition.empty() ? "ORDER BY " : " ORDER BY ";
                orderList(e.order);
            }
            out_ += ")";
        }
    }

    // DECODE matches NULL with NULL, which IS does and = does not. A light value is repeated in
    // each WHEN; a heavy one (a nested DECODE, say) would make the text grow with every level, so
    // it is evaluated once as the CASE's operand, with NULL on both sides made one value no column
    // can hold (a BLOB), so that it still matches NULL.
    void decode(const Expr &e) {
        const std::size_t argc = e.args.size();
        const bool once = argc >= 5 && weight(*e.args[0], kRepeatedDecodeValue) >= kRepeatedDecodeValue;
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
        std::size_t i = 1;
        for (; i + 1 < argc; i += 2) {
            out_ += " WHEN ";
            if (once) {
                keyed(*e.args[i]);
            } else {
                expr(*e.args[0]);
                out_ += " IS ";
                expr(*e.args[i]);
            }
            out_ += " THEN ";
            expr(*e.args[i + 1]);
        }
        if (i < argc) {
            out_ += " ELSE ";
            expr(*e.args[i]);
        }
        out_ += " END";
    }

    std::vector<std::string> &params_;
    std::string out_;
    std::vector<const Expr *> *groupValues_ = nullptr; // the inner select's values of a MAX(COUNT(*)) select
};

} // namespace

std::string printSqlite(const Statement &statement, std::vector<std::string> &parameters) {
    return Printer(parameters).statement(statement);
}

std::string printCallArguments(const RoutineCall &call, std::vector<std::string> &parameters) {
    return Printer(parameters).arguments(call);
}

} // namespace r08::sql
