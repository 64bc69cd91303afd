#include "platform/sql/OuterJoins.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/sql/SelectWalk.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

void conjuncts(ExprPtr &e, std::vector<ExprPtr> &out) {
    if (e->kind == Expr::Kind::Binary && e->op == Operator::And) {
        conjuncts(e->args[0], out);
        conjuncts(e->args[1], out);
    } else {
        out.push_back(std::move(e));
    }
}

bool hasMark(const Expr &e) {
    if (e.kind == Expr::Kind::Column && e.outerJoin)
        return true;
    for (const auto &a : e.args)
        if (hasMark(*a))
            return true;
    return false;
}

// Sources of this select that a condition marks with (+) and those it reads unmarked (by their
// place in the FROM list as written, which the binder recorded).
void sourcesOf(const Expr &e, bool underOr, std::set<int> &marked, std::set<int> &plain) {
    if (e.kind == Expr::Kind::Column && e.sourceIndex >= 0 && e.scopeDepth == 0) {
        if (e.outerJoin) {
            if (underOr)
                throw TranslateError(errors::kOuterJoinUnderOr, e.pos.line, e.pos.column);
            marked.insert(e.sourceIndex);
        } else {
            plain.insert(e.sourceIndex);
        }
    } else if (e.kind == Expr::Kind::Column && e.outerJoin) {
        throw TranslateError(errors::kOuterJoinOnCorrelation, e.pos.line, e.pos.column);
    }
    const bool orHere =
        underOr || (e.kind == Expr::Kind::Binary && e.op == Operator::Or) || e.kind == Expr::Kind::In;
    for (const auto &a : e.args)
        sourcesOf(*a, orHere, marked, plain);
}

ExprPtr andOf(std::vector<ExprPtr> &parts) {
    ExprPtr result;
    for (auto &p : parts) {
        if (!result) {
            result = std::move(p);
            continue;
        }
        auto both = std::make_unique<Expr>(Expr::Kind::Binary);
        both->op = Operator::And;
        both->pos = result->pos;
        both->args.push_back(std::move(result));
        both->args.push_back(std::move(p));
        result = std::move(both);
    }
    return result;
}

void rewrite(Select &s) {
    if (!s.where || !hasMark(*s.where))
        return;
    const bool ansi = std::any_of(s.from.begin(), s.from.end(), [](const FromItem &f) {
        return f.join == FromItem::Join::Inner || f.join == FromItem::Join::Left;
    });
    if (ansi)
        throw TranslateError(errors::kAnsiWithOldOuterJoin, s.where->pos.line, s.where->pos.column);
    std::vector<ExprPtr> parts;
    conjuncts(s.where, parts);
    const int n = static_cast<int>(s.from.size());
    std::vector<std::vector<ExprPtr>> on(n);
    std::vector<std::set<int>> needs(n);
    std::vector<bool> outer(n, false);
    std::vector<ExprPtr> rest;
    for (auto &p : parts) {
        std::set<int> marked, plain;
        sourcesOf(*p, false, marked, plain);
        if (marked.empty()) {
            rest.push_back(std::move(p));
            continue;
        }
        if (marked.size() > 1)
            throw TranslateError(errors::kOneOuterJoinedTable, p->pos.line, p->pos.column);
        const int target = *marked.begin();
        plain.erase(target);
        outer[target] = true;
        needs[target].insert(plain.begin(), plain.end());
        on[target].push_back(std::move(p));
    }
    // Inner sources keep their order; each outer one follows the sources its conditions read.
    std::vector<int> order;
    std::vector<bool> placed(n, false);
    for (int i = 0; i < n; ++i)
        if (!outer[i]) {
            order.push_back(i);
            placed[i] = true;
        }
    if (order.empty())
        throw TranslateError(errors::kOuterJoinedToEachOther, s.pos.line, s.pos.column);
    for (bool progress = true; progress;) {
        progress = false;
        for (int i = 0; i < n; ++i) {
            if (placed[i] || !std::all_of(needs[i].begin(), needs[i].end(), [&](int d) { return placed[d]; }))
                continue;
            order.push_back(i);
            placed[i] = true;
            progress = true;
            break;
        }
    }
    if (static_cast<int>(order.size()) != n)
        throw TranslateError(errors::kOuterJoinedToEachOther, s.pos.line, s.pos.column);
    std::vector<FromItem> from;
    for (int i : order) {
        FromItem item = std::move(s.from[i]);
        if (outer[i]) {
            item.join = FromItem::Join::Left;
            item.on = andOf(on[i]);
        }
        from.push_back(std::move(item));
    }
    s.from = std::move(from);
    s.where = andOf(rest);
}

} // namespace

void rewriteOuterJoins(Statement &statement) {
    forEachSelect(statement, [](Select &s, const std::vector<OrderItem> *) { rewrite(s); });
}

} // namespace r08::sql
