#include "platform/sql/PrunePass.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace r08::sql {

using namespace ast;

namespace {

// The column names of one source that a select reads: the source is the `index`-th of the FROM list
// of the select that owns it. A select `distance` scopes inside the owner sees it as scopeDepth
// `distance`; a sub-select in FROM sees the scopes its own select sees, so it keeps that distance.
struct ReadsOf {
    const FromItem &source;
    int index;
    std::set<std::string> names;

    void expr(const Expr &e, int distance) {
        if (e.kind == Expr::Kind::Column && e.pseudo == Pseudo::None && e.scopeDepth == distance &&
            e.sourceIndex == index)
            names.insert(e.columnName);
        for (const auto &a : e.args)
            expr(*a, distance);
        for (const auto &p : e.partition)
            expr(*p, distance);
        for (const auto &o : e.order)
            expr(*o.expr, distance);
        if (e.subquery)
            query(*e.subquery, distance + 1);
    }

    void query(const Query &q, int distance) {
        for (const auto &s : q.selects)
            select(s, distance);
        for (const auto &o : q.orderBy)
            expr(*o.expr, distance);
    }

    void select(const Select &s, int distance) {
        for (const auto &f : s.from) {
            // The owner's own sub-selects in FROM cannot see its sources.
            if (f.subquery && distance > 0)
                query(*f.subquery, distance);
            if (f.on)
                expr(*f.on, distance);
        }
        if (s.where)
            expr(*s.where, distance);
        for (const auto &g : s.groupBy)
            expr(*g, distance);
        if (s.having)
            expr(*s.having, distance);
        for (const auto &item : s.items) {
            if (item.expr->kind != Expr::Kind::Star) {
                expr(*item.expr, distance);
                continue;
            }
            if (distance == 0) // a star of the owner lists the source's columns it expands to
                for (const auto &out : item.outputs)
                    if (out.sourceAlias == source.printedAlias)
                        names.insert(out.columnName);
        }
    }
};

bool pureQuery(const Query &q);

// Whether dropping the expression can change nothing but its own value: no call of a function the
// translator does not know (a sequence's NEXTVAL moves it).
bool pure(const Expr &e) {
    if (e.kind == Expr::Kind::Function && !e.builtin && !e.routine)
        return false;
    if (e.kind == Expr::Kind::Sequence)
        return false;
    const auto pureExpr = [](const ExprPtr &x) { return pure(*x); };
    return std::all_of(e.args.begin(), e.args.end(), pureExpr) &&
           std::all_of(e.partition.begin(), e.partition.end(), pureExpr) &&
           std::all_of(e.order.begin(), e.order.end(), [](const OrderItem &o) { return pure(*o.expr); }) &&
           (!e.subquery || pureQuery(*e.subquery));
}

bool pureQuery(const Query &q) {
    for (const auto &s : q.selects) {
        for (const auto &f : s.from)
            if ((f.subquery && !pureQuery(*f.subquery)) || (f.on && !pure(*f.on)))
                return false;
        if ((s.where && !pure(*s.where)) || (s.having && !pure(*s.having)))
            return false;
        for (const auto &g : s.groupBy)
            if (!pure(*g))
                return false;
        for (const auto &item : s.items)
            if (!pure(*item.expr))
                return false;
    }
    return std::all_of(q.orderBy.begin(), q.orderBy.end(), [](const OrderItem &o) { return pure(*o.expr); });
}

// Whether an expression of the select itself (not of its sub-selects) counts rows: an analytic
// function, or ROWNUM.
bool countsRows(const Expr &e) {
    if (e.analytic || e.pseudo == Pseudo::Rownum ||
        (e.kind == Expr::Kind::Column && e.names.size() == 1 && e.names[0] == "ROWNUM"))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return countsRows(*a); });
}

// A select whose rows are the same set however often each row of its sources repeats.
bool ignoresRepeats(const Select &s) {
    if (!s.distinct || s.grouped || s.nestedAggregates || (s.where && countsRows(*s.where)))
        return false;
    return std::none_of(s.items.begin(), s.items.end(),
                        [](const SelectItem &i) { return countsRows(*i.expr); });
}

// Whether the sub-select of `owner`'s source may lose columns (see the header).
bool prunable(const Select &owner, const Query &sub) {
    if (std::any_of(sub.selects.begin(), sub.selects.end(),
                    [](const Select &s) { return s.nestedAggregates; }))
        return false;
    // A row limit picks among the rows a UNION has already made distinct over all its columns: fewer
    // columns, other rows picked.
    if (sub.fetchFirst || std::any_of(sub.selects.begin(), sub.selects.end(),
                                      [](const Select &s) { return s.rownumLimit != nullptr; }))
        return false;
    const auto is = [&](auto pred) {
        return std::all_of(sub.setOperators.begin(), sub.setOperators.end(), pred);
    };
    const bool keepsRepeats =
        is([](SetOperator op) { return op == SetOperator::UnionAll; }) &&
        std::none_of(sub.selects.begin(), sub.selects.end(), [](const Select &s) { return s.distinct; });
    if (keepsRepeats)
        return true;
    return ignoresRepeats(owner) &&
           is([](SetOperator op) { return op == SetOperator::UnionAll || op == SetOperator::Union; });
}

void pruneSource(Select &owner, const std::vector<OrderItem> *orderBy, std::size_t index) {
    FromItem &source = owner.from[index];
    Query &sub = *source.subquery;
    if (!prunable(owner, sub))
        return;
    ReadsOf reads{source, static_cast<int>(index), {}};
    reads.select(owner, 0);
    if (orderBy)
        for (const auto &o : *orderBy)
            reads.expr(*o.expr, 0);

    const std::size_t n = sub.columns.size();
    std::vector<bool> keep(n, false);
    for (std::size_t k = 0; k < n; ++k)
        keep[k] = reads.names.contains(sub.columns[k].name);
    for (const auto &o : sub.orderBy) {
        if (o.expr->kind == Expr::Kind::Number) {
            const std::size_t position = std::stoul(o.expr->text);
            if (position >= 1 && position <= n)
                keep[position - 1] = true;
        } else if (o.expr->pseudo == Pseudo::OutputColumn) {
            for (std::size_t k = 0; k < n; ++k)
                keep[k] = keep[k] || sub.columns[k].name == o.expr->columnName;
        }
    }
    // A column stays in every branch when dropping it in one could change more than its value.
    for (const auto &s : sub.selects) {
        std::size_t k = 0;
        for (const auto &item : s.items)
            for (std::size_t i = 0; i < item.outputs.size(); ++i, ++k)
                if (k < n && !keep[k] && !pure(*item.expr))
                    keep[k] = true;
    }
    if (std::none_of(keep.begin(), keep.end(), [](bool b) { return b; }))
        keep[0] = true;
    if (std::all_of(keep.begin(), keep.end(), [](bool b) { return b; }))
        return;

    for (auto &s : sub.selects) {
        std::vector<SelectItem> items;
        std::size_t k = 0;
        for (auto &item : s.items) {
            std::vector<SelectItem::Output> outputs;
            for (auto &out : item.outputs)
                if (keep[k++])
                    outputs.push_back(std::move(out));
            if (outputs.empty())
                continue;
            item.outputs = std::move(outputs);
            items.push_back(std::move(item));
        }
        s.items = std::move(items);
    }
    std::vector<std::size_t> newPosition(n, 0);
    std::vector<ColumnInfo> columns;
    for (std::size_t k = 0; k < n; ++k)
        if (keep[k]) {
            columns.push_back(sub.columns[k]);
            newPosition[k] = columns.size();
        }
    for (auto &o : sub.orderBy)
        if (o.expr->kind == Expr::Kind::Number)
            if (const std::size_t position = std::stoul(o.expr->text); position >= 1 && position <= n)
                o.expr->text = std::to_string(newPosition[position - 1]);
    sub.columns = columns;
    source.columns = std::move(columns);
}

void pruneQuery(Query &q);

void pruneExpr(Expr &e) {
    for (auto &a : e.args)
        pruneExpr(*a);
    for (auto &p : e.partition)
        pruneExpr(*p);
    for (auto &o : e.order)
        pruneExpr(*o.expr);
    if (e.subquery)
        pruneQuery(*e.subquery);
}

// The select's sources first, so that what it drops no longer counts as read inside them.
// `orderBy`: the ORDER BY of the select's query when the select is its only one.
void pruneSelect(Select &s, const std::vector<OrderItem> *orderBy) {
    for (std::size_t i = 0; i < s.from.size(); ++i) {
        if (s.from[i].subquery) {
            pruneSource(s, orderBy, i);
            pruneQuery(*s.from[i].subquery);
        }
        if (s.from[i].on)
            pruneExpr(*s.from[i].on);
    }
    for (ExprPtr *e : {&s.where, &s.having})
        if (*e)
            pruneExpr(**e);
    for (auto &g : s.groupBy)
        pruneExpr(*g);
    for (auto &item : s.items)
        pruneExpr(*item.expr);
}

void pruneQuery(Query &q) {
    for (auto &s : q.selects)
        pruneSelect(s, q.selects.size() == 1 ? &q.orderBy : nullptr);
    for (auto &o : q.orderBy)
        pruneExpr(*o.expr);
}

} // namespace

void pruneUnreadColumns(Statement &statement) {
    if (statement.query)
        pruneQuery(*statement.query);
    for (auto &v : statement.values)
        pruneExpr(*v);
    if (statement.where)
        pruneExpr(*statement.where);
}

} // namespace r08::sql
