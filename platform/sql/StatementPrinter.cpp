#include "platform/sql/StatementPrinter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

std::string_view setOperatorText(SetOperator op) {
    switch (op) {
    case SetOperator::Union:
        return "UNION";
    case SetOperator::UnionAll:
        return "UNION ALL";
    case SetOperator::Intersect:
        return "INTERSECT";
    case SetOperator::Minus:
        return "EXCEPT";
    }
    return {};
}

// The longest text a statement may become. Statements of the report translate to a few
// kilobytes; a text past this is refused before it is built further.
constexpr std::size_t kMaxTranslatedBytes = 4 * 1024 * 1024;

// DATE ± n or DATE - DATE.
bool isDateArithmetic(const Expr &e) {
    return e.kind == Expr::Kind::Binary && (e.op == Operator::Plus || e.op == Operator::Minus) &&
           (e.args[0]->type.kind == ColumnType::Kind::Date || e.args[1]->type.kind == ColumnType::Kind::Date);
}

bool isAndOr(const Expr &e, Operator op) {
    return e.kind == Expr::Kind::Binary && e.op == op && e.conversion == Conversion::None;
}

// The operands of a || chain printed by the same call (concatenation is associative).
void concatOperands(const Expr &e, ColumnType::Kind kind, std::vector<const Expr *> &out) {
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

void logicalOperands(const Expr &e, Operator op, std::vector<const Expr *> &out) {
    for (const auto &a : e.args) {
        if (isAndOr(*a, op))
            logicalOperands(*a, op, out);
        else
            out.push_back(a.get());
    }
}

// The sequences whose NEXTVAL an expression reads, each once, added to `out`. They never stand in
// a sub-select.
void advancedSequences(const Expr &e, std::vector<const SequenceInfo *> &out) {
    if (isNextval(e) && std::find(out.begin(), out.end(), e.sequence) == out.end())
        out.push_back(e.sequence);
    for (const auto &a : e.args)
        advancedSequences(*a, out);
}

// A hash that shortens long names the same way wherever they are printed.
std::uint32_t fnv1a(const std::string &s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

std::string StatementPrinter::statement(const Statement &st) {
    switch (st.kind) {
    case Statement::Kind::Select:
        query(*st.query);
        break;
    case Statement::Kind::Insert: {
        out_ += "INSERT INTO ";
        storedName(*st.target.info);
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
            std::vector<const SequenceInfo *> advanced;
            for (const auto &v : st.values)
                advancedSequences(*v, advanced);
            rowSequences_ = advanced;
            out_ += advanced.empty() ? " VALUES (" : "\nSELECT ";
            for (std::size_t i = 0; i < st.values.size(); ++i) {
                out_ += i ? ", " : "";
                stored(st.target, targets[i], [&] { expr(*st.values[i]); });
            }
            if (advanced.empty())
                out_ += ")";
            else
                rowValues(nullptr, advanced);
        }
        break;
    }
    case Statement::Kind::Update:
        update(st);
        break;
    case Statement::Kind::Delete:
        out_ += "DELETE FROM ";
        tableSource(st.target);
        where(st.where);
        break;
    case Statement::Kind::Call:
    case Statement::Kind::SetRole:
        break;
    }
    checkSize();
    return std::move(out_);
}

void StatementPrinter::update(const Statement &st) {
    std::vector<const SequenceInfo *> advanced;
    for (const auto &v : st.values)
        advancedSequences(*v, advanced);
    rowSequences_ = advanced;
    out_ += "UPDATE ";
    tableSource(st.target);
    out_ += " SET ";
    for (std::size_t i = 0; i < st.columns.size(); ++i) {
        out_ += i ? ", " : "";
        name(st.columns[i]);
        out_ += " = ";
        stored(st.target, st.target.info->findColumn(st.columns[i]), [&] { expr(*st.values[i]); });
    }
    if (advanced.empty()) {
        where(st.where);
        return;
    }
    // The rows to change, each with its sequences' values, joined back by the row's key.
    rowSequences_.clear();
    out_ += "\nFROM (SELECT ";
    name(st.target.printedAlias);
    out_ += ".";
    out_ += rowKey();
    out_ += " AS \"%key\", ";
    nextValues(advanced);
    out_ += " FROM ";
    tableSource(st.target);
    where(st.where);
    noRowLimit();
    out_ += " OFFSET 0) AS \"%row\"\nWHERE ";
    name(st.target.printedAlias);
    out_ += ".";
    out_ += rowKey();
    out_ += " = \"%row\".\"%key\"";
}

void StatementPrinter::rowValues(const Select *s, const std::vector<const SequenceInfo *> &advanced) {
    const std::vector<std::pair<std::string, std::string>> columns = std::move(rowColumns_);
    rowColumns_.clear();
    rowSequences_.clear();
    rowSelect_ = nullptr;
    out_ += "\nFROM (SELECT ";
    nextValues(advanced);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        out_ += ", ";
        name(columns[c].first);
        out_ += ".";
        name(columns[c].second);
        out_ += " AS ";
        name("%c" + std::to_string(c + 1));
    }
    if (s) {
        selectBody(*s);
        if (s->rownumLimit)
            limitCount(*s->rownumLimit);
        else
            noRowLimit();
    } else {
        noRowLimit();
    }
    out_ += " OFFSET 0) AS \"%row\"";
}

// "NEXTVAL AS "%s1", …" of the inner select of a row.
void StatementPrinter::nextValues(const std::vector<const SequenceInfo *> &advanced) {
    for (std::size_t k = 0; k < advanced.size(); ++k) {
        out_ += k ? ", " : "";
        sequenceCall(*advanced[k], true);
        out_ += " AS ";
        name("%s" + std::to_string(k + 1));
    }
}

// A column of a source, read through the inner select of a row that advances sequences.
void StatementPrinter::sourceColumn(const std::string &alias, const std::string &column) {
    if (rowSelect_ && std::any_of(rowSelect_->from.begin(), rowSelect_->from.end(),
                                  [&](const FromItem &f) { return f.printedAlias == alias; })) {
        const std::pair<std::string, std::string> key{alias, column};
        auto it = std::find(rowColumns_.begin(), rowColumns_.end(), key);
        if (it == rowColumns_.end())
            it = rowColumns_.insert(it, key);
        out_ += "\"%row\".";
        name("%c" + std::to_string(it - rowColumns_.begin() + 1));
        return;
    }
    name(alias);
    out_ += ".";
    name(column);
}

void StatementPrinter::checkSize() const {
    if (out_.size() > kMaxTranslatedBytes)
        throw TranslateError("SQL statement too large once translated (more than " +
                             std::to_string(kMaxTranslatedBytes) + " bytes)");
}

// A value stored into a column of a sized type fits it as the enterprise database makes it fit:
// a NUMBER(p,s) rounds to its scale and refuses more digits, a text refuses more characters.
void StatementPrinter::stored(const FromItem &table, const ColumnInfo *column, const Print &value) {
    const ColumnType *t = column ? &column->type : nullptr;
    const bool number = t && t->kind == ColumnType::Kind::Number && t->precision > 0;
    const bool sizedText =
        t && (t->kind == ColumnType::Kind::Varchar2 || t->kind == ColumnType::Kind::Char) && t->length > 0;
    if (!number && !sizedText) {
        value();
        return;
    }
    const std::string path =
        '"' + table.info->schema + "\".\"" + table.info->name + "\".\"" + column->name + '"';
    if (number)
        fitNumber(*t, path, value);
    else
        fitText(*t, path, value);
}

void StatementPrinter::name(const std::string &n, bool mayShorten) {
    const std::string shortened =
        mayShorten && maxNameBytes_ && n.size() > maxNameBytes_ ? shortenedName(n) : std::string();
    out_ += '"';
    for (char c : shortened.empty() ? n : shortened) {
        if (c == '"')
            out_ += '"';
        out_ += c;
    }
    out_ += '"';
}

// A prefix cut where a character starts, then "#" and the hash of the whole name in hex. Two names
// of one statement that would shorten alike are refused rather than made one.
std::string StatementPrinter::shortenedName(const std::string &n) {
    std::size_t cut = maxNameBytes_ - 9;
    while (cut > 0 && (static_cast<unsigned char>(n[cut]) & 0xC0) == 0x80)
        --cut;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = n.substr(0, cut) + "#";
    const std::uint32_t h = fnv1a(n);
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kHex[(h >> shift) & 0xF];
    const auto [it, added] = shortened_.emplace(out, n);
    if (!added && it->second != n)
        throw TranslateError("SQL construct not supported: the names \"" + it->second + "\" and \"" + n +
                             "\" are the same in their first " + std::to_string(maxNameBytes_) +
                             " bytes once shortened");
    return out;
}

void StatementPrinter::text(const std::string &t) {
    out_ += '\'';
    for (char c : t) {
        if (c == '\'')
            out_ += '\'';
        out_ += c;
    }
    out_ += '\'';
}

void StatementPrinter::storedName(const TableInfo &table) {
    if (!table.storedSchema.empty()) {
        name(table.storedSchema);
        out_ += ".";
    }
    name(table.storedName);
}

void StatementPrinter::tableSource(const FromItem &item) {
    storedName(*item.info);
    out_ += " AS ";
    name(item.printedAlias);
}

void StatementPrinter::where(const ExprPtr &condition) {
    if (!condition)
        return;
    out_ += "\nWHERE ";
    expr(*condition);
}

void StatementPrinter::query(const Query &q, Store store) {
    commonTables(q);
    if (keepsEmbeddedRowOrder() && q.selects.size() == 1 && q.orderBy.empty()) {
        const Select &s = q.selects[0];
        distinctInOrder_ = s.distinct && s.groupBy.empty() && !s.having && !s.grouped &&
                           !s.nestedAggregates && s.from.size() == 1 && s.from[0].subquery &&
                           !s.from[0].subquery->orderBy.empty();
    }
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
        if (q.selects.size() == 1 && keepsEmbeddedRowOrder())
            groupTies(q.selects[0], q.orderBy);
    }
    rowLimit(q);
}

void StatementPrinter::commonTables(const Query &q) {
    if (q.with.empty())
        return;
    out_ += "WITH ";
    for (std::size_t i = 0; i < q.with.size(); ++i) {
        const CommonTable &t = q.with[i];
        out_ += i ? ",\n" : "";
        name(t.name);
        if (!t.columns.empty()) {
            out_ += " (";
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                out_ += c ? ", " : "";
                name(t.columns[c]);
            }
            out_ += ")";
        }
        out_ += " AS (\n";
        query(*t.query);
        out_ += "\n)";
    }
    out_ += "\n";
}

// FETCH FIRST n ROWS ONLY, or a select's WHERE ROWNUM <= n, as a LIMIT both dialects read.
void StatementPrinter::rowLimit(const Query &q) {
    const Expr *rows = q.fetchFirst            ? q.fetchFirst.get()
                       : q.selects.size() == 1 ? q.selects[0].rownumLimit.get()
                                               : nullptr;
    if (rows)
        limitCount(*rows);
}

void StatementPrinter::limitCount(const Expr &rows) {
    out_ += "\nLIMIT ";
    if (rows.kind == Expr::Kind::Bind)
        rowCountParameter(rows);
    else
        out_ += rows.text; // the binder made it a whole number
}

void StatementPrinter::groupTies(const Select &s, const std::vector<OrderItem> &items) {
    if (s.distinct || s.groupBy.empty())
        return;
    const auto printed = [this](const Expr &e) {
        const std::size_t at = out_.size();
        expr(e);
        std::string text = out_.substr(at);
        out_.resize(at);
        return text;
    };
    std::vector<std::string> sorted;
    for (const OrderItem &o : items)
        sorted.push_back(printed(*o.expr));
    for (const ExprPtr &g : s.groupBy) {
        if (g->kind == Expr::Kind::Number ||
            (g->kind == Expr::Kind::Unary && g->args[0]->kind == Expr::Kind::Number))
            continue; // a constant groups nothing
        std::string text = printed(*g);
        if (std::find(sorted.begin(), sorted.end(), text) == sorted.end()) {
            out_ += ", " + text + " ASC NULLS FIRST";
            sorted.push_back(std::move(text));
        }
    }
}

void StatementPrinter::orderList(const std::vector<OrderItem> &items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OrderItem &o = items[i];
        out_ += i ? ", " : "";
        expr(*o.expr);
        out_ += o.descending ? " DESC" : " ASC";
        // Oracle sorts NULL as the highest value unless told otherwise.
        const bool nullsFirst =
            o.nulls == OrderItem::Nulls::First || (o.nulls == OrderItem::Nulls::Default && o.descending);
        out_ += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
    }
}

void StatementPrinter::select(const Select &s, Store store) {
    const bool inOrder = std::exchange(distinctInOrder_, false);
    out_ += s.distinct && !inOrder ? "SELECT DISTINCT " : "SELECT ";
    // MAX(COUNT(*)): the groups come from an inner select, the outer functions read its columns.
    std::vector<const Expr *> groupValues;
    std::vector<const Expr *> *const enclosing = groupValues_; // a sub-select in an outer item
    groupValues_ = s.nestedAggregates ? &groupValues : nullptr;
    bool firstItem = true;
    std::size_t k = 0;
    std::vector<const SequenceInfo *> advanced;
    for (const auto &item : s.items)
        advancedSequences(*item.expr, advanced);
    if (!advanced.empty()) {
        rowSequences_ = advanced;
        rowSelect_ = &s;
    }
    for (const auto &item : s.items) {
        for (const auto &o : item.outputs) {
            out_ += firstItem ? "" : ", ";
            auto value = [&] {
                const std::string_view convert = conversionFunction(o.conversion);
                out_ += convert;
                out_ += convert.empty() ? "" : "(";
                if (item.expr->kind == Expr::Kind::Star) {
                    sourceColumn(o.sourceAlias, o.columnName);
                } else {
                    expr(*item.expr);
                }
                out_ += convert.empty() ? "" : ")";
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
    if (!advanced.empty()) {
        rowValues(&s, advanced);
        return;
    }
    if (!s.nestedAggregates) {
        selectBody(s, inOrder);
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
void StatementPrinter::selectBody(const Select &s, bool distinctInOrder) {
    out_ += "\nFROM ";
    for (std::size_t i = 0; i < s.from.size(); ++i) {
        const FromItem &f = s.from[i];
        if (i > 0) {
            switch (f.join) {
            case FromItem::Join::Comma:
                commaJoin(s);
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
        if (f.subquery && distinctInOrder) {
            // Each row numbered in the sub-select's order; the groups below are sorted by their first.
            out_ += "(SELECT ";
            name(f.printedAlias);
            out_ += ".*, row_number() OVER () AS \"%n\" FROM (\n";
            query(*f.subquery);
            out_ += "\n) AS ";
            name(f.printedAlias);
            out_ += ") AS ";
            name(f.printedAlias);
        } else if (f.subquery) {
            out_ += "(\n";
            query(*f.subquery);
            out_ += "\n) AS ";
            name(f.printedAlias);
        } else if (f.commonTable) {
            name(f.commonTable->name);
            out_ += " AS ";
            name(f.printedAlias);
        } else if (!f.info) {
            out_ += "(SELECT 'X' AS \"DUMMY\") AS ";
            name(f.printedAlias);
        } else {
            tableSource(f);
        }
        if (f.on) {
            out_ += " ON ";
            expr(*f.on);
        }
    }
    where(s.where);
    if (distinctInOrder) {
        // DISTINCT as groups of the selected values, in the order of each group's first row.
        out_ += "\nGROUP BY ";
        bool first = true;
        for (const auto &item : s.items)
            for (const auto &o : item.outputs) {
                out_ += first ? "" : ", ";
                first = false;
                if (item.expr->kind == Expr::Kind::Star) {
                    name(o.sourceAlias);
                    out_ += ".";
                    name(o.columnName);
                } else {
                    expr(*item.expr);
                }
            }
        out_ += "\nORDER BY min(";
        name(s.from[0].printedAlias);
        out_ += ".\"%n\")";
    }
    if (!s.groupBy.empty()) {
        out_ += "\nGROUP BY ";
        for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
            out_ += i ? ", " : "";
            // GROUP BY 1 groups by the constant; both dialects would read a whole number as a position.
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

std::size_t StatementPrinter::parameter(const std::string &n) {
    const auto it = std::find(params_.begin(), params_.end(), n);
    if (it != params_.end())
        return static_cast<std::size_t>(it - params_.begin()) + 1;
    params_.push_back(n);
    return params_.size();
}

void StatementPrinter::expr(const Expr &e) {
    checkSize();
    const std::string_view convert = conversionFunction(e.conversion);
    if (convert.empty()) {
        bare(e);
        return;
    }
    out_ += convert;
    out_ += "(";
    bare(e);
    out_ += ")";
}

void StatementPrinter::list(const std::vector<ExprPtr> &args, std::size_t from) {
    for (std::size_t i = from; i < args.size(); ++i) {
        out_ += i > from ? ", " : "";
        expr(*args[i]);
    }
}

void StatementPrinter::call(std::string_view function, const std::vector<ExprPtr> &args) {
    out_ += function;
    out_ += "(";
    list(args);
    out_ += ")";
}

void StatementPrinter::bare(const Expr &e) {
    switch (e.kind) {
    case Expr::Kind::Number:
        out_ += e.text;
        return;
    case Expr::Kind::String:
        stringLiteral(e.text);
        return;
    case Expr::Kind::DateLiteral:
        dateLiteral(e.text);
        return;
    case Expr::Kind::Null:
        out_ += "NULL";
        return;
    case Expr::Kind::Column:
        if (e.pseudo == Pseudo::Sysdate || e.pseudo == Pseudo::User) {
            pseudoColumn(e.pseudo);
        } else if (e.pseudo == Pseudo::Rownum) {
            out_ += "row_number() OVER ()"; // the rows in the order the select finds them
        } else if (e.pseudo == Pseudo::OutputColumn) {
            name(e.columnName);
        } else {
            sourceColumn(e.sourceAlias, e.columnName);
        }
        return;
    case Expr::Kind::Sequence: {
        const auto it = std::find(rowSequences_.begin(), rowSequences_.end(), e.sequence);
        if (it == rowSequences_.end()) {
            sequenceCall(*e.sequence, false); // a row that only reads the session's last value
        } else {
            out_ += "\"%row\".";
            name("%s" + std::to_string(it - rowSequences_.begin() + 1));
        }
        return;
    }
    case Expr::Kind::Star:
        out_ += "*";
        return;
    case Expr::Kind::Bind:
        bind(e);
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
        like(e);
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
        scalarSubquery(q);
        return;
    }
    }
}

// Chains are printed flat: SQLite's parser holds about 30 nested calls or 100 nested
// parentheses, so a || b || c is one variadic call, a AND b AND c one list, a + b - c written
// left to right as both dialects group it too.
void StatementPrinter::binary(const Expr &e) {
    if (e.op == Operator::Concat) {
        std::vector<const Expr *> operands;
        concatOperands(e, e.type.kind, operands);
        concatenation(operands, e.type.kind == ColumnType::Kind::Clob);
        return;
    }
    if (e.op == Operator::Divide) {
        division(e);
        return;
    }
    if (isDateArithmetic(e)) {
        dateArithmetic(e);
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
        if (x.kind != Expr::Kind::Binary || x.conversion != Conversion::None || isDateArithmetic(x))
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

// DATE + n, n + DATE and DATE - n as the DATE moved by n days; DATE - DATE as the days between.
void StatementPrinter::dateArithmetic(const Expr &e) {
    const Expr &a = *e.args[0];
    const Expr &b = *e.args[1];
    const bool aDate = a.type.kind == ColumnType::Kind::Date;
    const bool difference = aDate && b.type.kind == ColumnType::Kind::Date;
    out_ += dateArithmeticFunction(difference);
    out_ += "(";
    expr(aDate ? a : b);
    out_ += e.op == Operator::Minus && !difference ? ", -" : ", ";
    expr(aDate ? b : a);
    out_ += ")";
}

// CAST(x AS type): x converted by the binder's marks; a sized NUMBER rounds to its scale and refuses
// more digits as a column would, a text type cuts the text to its length.
void StatementPrinter::cast(const Expr &e) {
    const Expr &value = *e.args[0];
    if (e.type.kind == ColumnType::Kind::Number && e.type.precision > 0) {
        fitNumber(e.type, "", [&] { expr(value); });
        return;
    }
    if (e.type.isText()) {
        out_ += functionName(*findBuiltin("SUBSTR"));
        out_ += "(";
        expr(value);
        out_ += ", 1, " + std::to_string(e.type.length) + ")";
        return;
    }
    expr(value);
}

void StatementPrinter::nestedCalls(std::string_view open, const std::vector<const Expr *> &operands) {
    const std::size_t n = operands.size();
    const std::size_t calls =
        n <= kCallArguments ? 1 : 1 + (n - kCallArguments + kCallArguments - 2) / (kCallArguments - 1);
    for (std::size_t k = 0; k < calls; ++k)
        out_ += open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= kCallArguments && (i - kCallArguments) % (kCallArguments - 1) == 0)
            out_ += ")";
        out_ += i ? ", " : "";
        expr(*operands[i]);
    }
    out_ += ")";
}

void StatementPrinter::function(const Expr &e) {
    if (e.routine) {
        routineCall(e);
        return;
    }
    const BuiltinFunction &f = *e.builtin;
    if (f.result == ResultRule::Decode) {
        decode(e);
        return;
    }
    if (f.result == ResultRule::Cast) {
        cast(e);
        return;
    }
    if (e.groupsGroups && groupValues_) {
        groupValues_->push_back(e.args[0].get());
        out_ += functionName(f);
        out_ += e.distinct ? "(DISTINCT " : "(";
        name("%g" + std::to_string(groupValues_->size()));
        out_ += ")";
        return;
    }
    builtinCall(e, f);
}

void StatementPrinter::analyticClause(const Expr &e) {
    if (!e.analytic)
        return;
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

// The weight of an expression, counted up to `limit` (a sub-select weighs at least the limit).
std::size_t StatementPrinter::weight(const Expr &e, std::size_t limit) const {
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

bool StatementPrinter::readsNoRow(const Expr &e) {
    if ((e.kind == Expr::Kind::Column && e.pseudo != Pseudo::Sysdate && e.pseudo != Pseudo::User) ||
        e.kind == Expr::Kind::Star || e.kind == Expr::Kind::Sequence || e.subquery || e.aggregate ||
        e.analytic)
        return false;
    return std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return readsNoRow(*a); });
}

bool StatementPrinter::holdsGroupFunction(const Expr &e) {
    if (e.aggregate || e.analytic || e.pseudo == Pseudo::Rownum)
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return holdsGroupFunction(*a); });
}

bool StatementPrinter::decodeOnce(const Expr &decode) const {
    return decode.args.size() >= 5 && weight(*decode.args[0], kRepeatedDecodeValue) >= kRepeatedDecodeValue;
}

} // namespace r08::sql
