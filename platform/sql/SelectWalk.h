#pragma once

#include <vector>

#include "platform/sql/Ast.h"

namespace r08::sql {

// Calls visit(select, orderBy) for every select of a bound statement, sub-selects before the
// select that holds them (a WITH clause's queries first, FROM, then conditions and values, as the
// statement reads). `orderBy` is the ORDER BY of the select's query when the select is that
// query's only one, else null. The passes after the binder (grouping, the "(+)" rewrite) run
// through it.
template <typename Visit> class SelectWalk {
public:
    explicit SelectWalk(Visit &visit) : visit_(visit) {}

    void statement(ast::Statement &st) {
        if (st.query)
            query(*st.query);
        for (auto &v : st.values)
            expr(*v);
        if (st.where)
            expr(*st.where);
        for (auto &call : st.calls)
            for (auto &a : call.args)
                expr(*a);
    }

    void query(ast::Query &q) {
        for (auto &t : q.with)
            query(*t.query);
        for (auto &s : q.selects)
            select(s, q.selects.size() == 1 ? &q.orderBy : nullptr);
        if (q.selects.size() != 1)
            for (auto &o : q.orderBy)
                expr(*o.expr);
    }

private:
    void select(ast::Select &s, std::vector<ast::OrderItem> *orderBy) {
        for (auto &f : s.from) {
            if (f.subquery)
                query(*f.subquery);
            if (f.on)
                expr(*f.on);
        }
        if (s.where)
            expr(*s.where);
        for (auto &g : s.groupBy)
            expr(*g);
        if (s.having)
            expr(*s.having);
        for (auto &item : s.items)
            expr(*item.expr);
        if (orderBy)
            for (auto &o : *orderBy)
                expr(*o.expr);
        visit_(s, orderBy);
    }

    void expr(ast::Expr &e) {
        for (auto &a : e.args)
            expr(*a);
        if (e.subquery)
            query(*e.subquery);
        for (auto &p : e.partition)
            expr(*p);
        for (auto &o : e.order)
            expr(*o.expr);
    }

    Visit &visit_;
};

template <typename Visit> void forEachSelect(ast::Statement &statement, Visit visit) {
    SelectWalk<Visit>(visit).statement(statement);
}

} // namespace r08::sql
