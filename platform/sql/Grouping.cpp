/*
 * Enforces the enterprise database's rules on group functions for every select of a statement,
 * throwing TranslateError with the matching ORA message at the offending position. checkSelect
 * first bars group functions from ON, WHERE and GROUP BY. It then measures how deeply group
 * functions nest, which decides whether the select is grouped and whether it computes functions
 * over groups. GroupCheck walks the select list, HAVING and ORDER BY, accepting only values each
 * group has, and follows correlated columns into sub-selects. The results are written back as
 * Select::grouped, Select::nestedAggregates and Expr::groupsGroups.
 */
#include "platform/sql/Grouping.h"

#include <algorithm>
#include <string>

#include "platform/sql/SelectWalk.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

// Carries the line and column of the expression or select that broke the rule.
[[noreturn]] void oraError(const std::string &message, const Position &pos) {
    throw TranslateError(message, pos.line, pos.column);
}

bool sameColumn(const Expr &a, const Expr &b) {
    return a.pseudo == b.pseudo && a.sourceAlias == b.sourceAlias && a.columnName == b.columnName;
}

// Two expressions that compute the same value from the same row. Sub-selects and analytic functions
// never match anything, as in the enterprise database.
bool same(const Expr &a, const Expr &b) {
    // Analytic and sub-select expressions fail here even against themselves, so GROUP BY never
    // covers them.
    if (a.kind != b.kind || a.text != b.text || a.op != b.op || a.args.size() != b.args.size() ||
        a.negated != b.negated || a.distinct != b.distinct || a.hasOperand != b.hasOperand ||
        a.hasElse != b.hasElse || a.routine != b.routine || a.analytic || b.analytic || a.subquery ||
        b.subquery)
        return false;
    // Columns must also share the pseudo kind, source alias and name, so T1.A and T2.A differ.
    if (a.kind == Expr::Kind::Column && !sameColumn(a, b))
        return false;
    for (std::size_t i = 0; i < a.args.size(); ++i)
        if (!same(*a.args[i], *b.args[i]))
            return false;
    return true;
}

// How deep group functions nest in `e` (0: none); sub-selects have their own.
int depth(const Expr &e) {
    int inner = 0;
    for (const auto &a : e.args)
        inner = std::max(inner, depth(*a));
    for (const auto &p : e.partition)
        inner = std::max(inner, depth(*p));
    for (const auto &o : e.order)
        inner = std::max(inner, depth(*o.expr));
    // For example, MAX(COUNT(*)) gives 2: COUNT adds one over its arguments' 0, and MAX adds one
    // more. Partition and order lists count as well.
    return e.aggregate ? inner + 1 : inner;
}

void noGroupFunction(const Expr &e) {
    if (e.aggregate)
        oraError(databaseMessage(errors::kGroupFunctionNotAllowed), e.pos);
    for (const auto &a : e.args)
        noGroupFunction(*a);
}

class GroupCheck {
public:
    // Without GROUP BY a stray column is ORA-00937 (SELECT A, COUNT(*) FROM T); with GROUP BY it
    // is ORA-00979.
    GroupCheck(Select &s, bool nested)
        : s_(s), nested_(nested),
          error_(s.groupBy.empty() ? errors::kNotSingleGroup : errors::kNotGroupByExpression) {}

    // A value of each group: grouped expressions, group functions, constants, outer columns.
    void atGroups(Expr &e) {
        // The whole expression is matched first, so GROUP BY A+B accepts A+B in the list even
        // though A alone is not grouped.
        if (std::any_of(s_.groupBy.begin(), s_.groupBy.end(), [&](const ExprPtr &g) { return same(e, *g); }))
            return;
        if (e.aggregate)
            return; // its arguments are read row by row
        // Only a plain column of this select's own scope (scopeDepth 0) that names no routine
        // fails here. Outer columns, pseudo columns and constants pass.
        if (e.kind == Expr::Kind::Column && e.pseudo == Pseudo::None && e.scopeDepth == 0 && !e.routine)
            oraError(databaseMessage(error_), e.pos);
        // Columns of this select read from inside the sub-select, one scope down, must be grouped
        // ones.
        if (e.subquery)
            correlated(*e.subquery, 1, false);
        children(e, &GroupCheck::atGroups);
    }

    // A value over all groups (MAX(COUNT(*))): group functions of group functions and constants.
    void overGroups(Expr &e) {
        if (e.aggregate) {
            // Beside MAX(COUNT(*)), a lone COUNT(*) has one value per group, not one over all
            // groups, so it is ORA-00937.
            if (depth(e) < 2)
                oraError(databaseMessage(errors::kNotSingleGroup), e.pos);
            e.groupsGroups = true;
            // The outer function's arguments are per-group values, so they follow the at-groups
            // rules, where the inner function is accepted.
            children(e, &GroupCheck::atGroups);
            return;
        }
        // Here even a grouped column fails, because it has one value per group rather than one
        // over all groups.
        if (e.kind == Expr::Kind::Column && e.pseudo == Pseudo::None && e.scopeDepth == 0 && !e.routine)
            oraError(databaseMessage(errors::kNotSingleGroup), e.pos);
        if (e.subquery)
            correlated(*e.subquery, 1, true);
        children(e, &GroupCheck::overGroups);
    }

    void item(SelectItem &item) {
        if (item.expr->kind != Expr::Kind::Star) {
            nested_ ? overGroups(*item.expr) : atGroups(*item.expr);
            return;
        }
        // A star is checked through the columns it expands to. Each must appear as a plain column
        // in GROUP BY, and with nested functions no star is allowed at all.
        for (const auto &out : item.outputs) {
            const bool grouped = std::any_of(s_.groupBy.begin(), s_.groupBy.end(), [&](const ExprPtr &g) {
                return g->kind == Expr::Kind::Column && g->sourceAlias == out.sourceAlias &&
                       g->columnName == out.columnName;
            });
            if (nested_ || !grouped)
                oraError(databaseMessage(nested_ ? errors::kNotSingleGroup : error_), item.expr->pos);
        }
    }

private:
    void children(Expr &e, void (GroupCheck::*check)(Expr &)) {
        for (auto &a : e.args)
            (this->*check)(*a);
        for (auto &p : e.partition)
            (this->*check)(*p);
        for (auto &o : e.order)
            (this->*check)(*o.expr);
    }

    // Columns of this select read inside a sub-select `levels` deep are grouped ones.
    void correlated(const Query &q, int levels, bool overGroups) {
        // levels counts how many scopes out a column must point to reach the checked select. It
        // grows by one for each sub-select inside an expression, but not for a sub-select in FROM.
        for (const auto &sel : q.selects) {
            for (const auto &item : sel.items)
                correlated(*item.expr, levels, overGroups);
            for (const auto &f : sel.from) {
                if (f.on)
                    correlated(*f.on, levels, overGroups);
                if (f.subquery) // a sub-select in FROM sees the scopes its select sees
                    correlated(*f.subquery, levels, overGroups);
            }
            for (const ExprPtr *e : {&sel.where, &sel.having})
                if (*e)
                    correlated(**e, levels, overGroups);
            for (const auto &g : sel.groupBy)
                correlated(*g, levels, overGroups);
        }
        for (const auto &o : q.orderBy)
            correlated(*o.expr, levels, overGroups);
    }

    void correlated(const Expr &e, int levels, bool overGroups) {
        // A column whose scopeDepth equals levels belongs to the checked select. Over groups it
        // always fails; otherwise it must match a grouped column exactly.
        if (e.kind == Expr::Kind::Column && e.pseudo == Pseudo::None && e.scopeDepth == levels) {
            const bool grouped = std::any_of(s_.groupBy.begin(), s_.groupBy.end(), [&](const ExprPtr &g) {
                return g->kind == Expr::Kind::Column && sameColumn(*g, e);
            });
            if (overGroups || !grouped)
                oraError(databaseMessage(overGroups ? errors::kNotSingleGroup : error_), e.pos);
        }
        if (e.subquery)
            correlated(*e.subquery, levels + 1, overGroups);
        for (const auto &a : e.args)
            correlated(*a, levels, overGroups);
        for (const auto &p : e.partition)
            correlated(*p, levels, overGroups);
        for (const auto &o : e.order)
            correlated(*o.expr, levels, overGroups);
    }

    Select &s_;
    bool nested_;
    DatabaseError error_;
};

// ORDER BY of a DISTINCT select: a position, an output name or a selected expression.
void distinctOrder(const Select &s, const std::vector<OrderItem> &orderBy) {
    for (const auto &o : orderBy) {
        const Expr &e = *o.expr;
        // Positions and output names refer to the select list and need no match.
        if (e.kind == Expr::Kind::Number || e.pseudo == Pseudo::OutputColumn)
            continue;
        const bool selected = std::any_of(s.items.begin(), s.items.end(), [&](const SelectItem &item) {
            if (item.expr->kind != Expr::Kind::Star)
                return same(e, *item.expr);
            // A star covers a plain column that is one of its outputs.
            return e.kind == Expr::Kind::Column &&
                   std::any_of(item.outputs.begin(), item.outputs.end(), [&](const SelectItem::Output &out) {
                       return out.sourceAlias == e.sourceAlias && out.columnName == e.columnName;
                   });
        });
        if (!selected)
            oraError(databaseMessage(errors::kNotSelected), e.pos);
    }
}

// The rules on one select; `orderBy` is the ORDER BY of its query when it is the query's only select.
void checkSelect(Select &s, const std::vector<OrderItem> *orderBy) {
    for (const auto &f : s.from)
        if (f.on)
            noGroupFunction(*f.on);
    if (s.where)
        noGroupFunction(*s.where);
    for (const auto &g : s.groupBy)
        noGroupFunction(*g);

    // Nesting is measured over the select list and, when given, over ORDER BY. More than two
    // levels, or more than one in HAVING, is ORA-00935.
    int deepest = 0;
    for (const auto &item : s.items)
        deepest = std::max(deepest, depth(*item.expr));
    if (orderBy)
        for (const auto &o : *orderBy)
            deepest = std::max(deepest, depth(*o.expr));
    // HAVING filters the groups, before any function over them.
    if (deepest > 2 || (s.having && depth(*s.having) > 1))
        oraError(databaseMessage(errors::kGroupFunctionTooDeep), s.pos);
    // HAVING makes the select grouped even without a group function, as in SELECT 1 FROM T HAVING
    // 1 = 1.
    if (s.having)
        deepest = std::max(deepest, 1);
    // MAX(COUNT(*)) needs groups to range over, so without GROUP BY it is ORA-00978.
    if (deepest == 2 && s.groupBy.empty())
        oraError(databaseMessage(errors::kNestedGroupWithoutGroupBy), s.pos);

    s.grouped = deepest > 0 || !s.groupBy.empty();
    if (s.grouped) {
        // Nested functions switch the select list to the over-groups rules. HAVING keeps the
        // at-groups rules because it filters the groups themselves.
        s.nestedAggregates = deepest == 2;
        GroupCheck check(s, s.nestedAggregates);
        for (auto &item : s.items)
            check.item(item);
        if (s.having)
            check.atGroups(*s.having);
        // ORDER BY is checked only without nested functions. Positions and output names are
        // skipped because they refer to items already checked.
        if (orderBy && !s.nestedAggregates)
            for (const auto &o : *orderBy)
                if (o.expr->kind != Expr::Kind::Number && o.expr->pseudo != Pseudo::OutputColumn)
                    check.atGroups(*o.expr);
    }
    // The DISTINCT rule for ORDER BY applies whether or not the select is grouped.
    if (s.distinct && orderBy)
        distinctOrder(s, *orderBy);
}

} // namespace

void checkGrouping(Statement &statement) {
    // checkSelect runs on each select that forEachSelect hands it, together with that select's
    // ORDER BY when one is passed.
    forEachSelect(statement, checkSelect);
}

} // namespace r08::sql
