/*
 * Turns one Oracle statement into SQL for SQLite or PostgreSQL. The text is parsed, then passes
 * run on the tree in a fixed order: binding, the grouping check, pruning of unread columns and the
 * outer-join rewrite. A dialect printer then writes the text. Translator puts a cache in front of
 * this, keyed on the text, the dialect and the parameter types. The mutex is held only for the
 * lookup and the insert, so translating runs unlocked.
 */
#include "platform/sql/Translator.h"

#include "platform/sql/Binder.h"
#include "platform/sql/Grouping.h"
#include "platform/sql/OuterJoins.h"
#include "platform/sql/Parser.h"
#include "platform/sql/PostgresPrinter.h"
#include "platform/sql/PrunePass.h"
#include "platform/sql/SqlitePrinter.h"

namespace r08::sql {

Translation translateStatement(std::string_view oracleSql, const Catalog &catalog, Dialect dialect,
                               const ParameterTypes &types) {
    ast::Statement st = parseStatement(oracleSql);
    Translation t;
    // SET ROLE returns before binding, so the catalog is never consulted; only the role and
    // password are carried.
    if (st.kind == ast::Statement::Kind::SetRole) {
        t.kind = Translation::Kind::SetRole;
        t.role = std::move(st.role);
        t.rolePassword = std::move(st.rolePassword);
        return t;
    }
    // The passes in order: names and types, the grouping rules, unread columns of sub-selects
    // dropped, then "(+)" marks to LEFT JOINs.
    bind(st, catalog, oracleSql, types);
    checkGrouping(st);
    pruneUnreadColumns(st);
    rewriteOuterJoins(st);
    const bool sqlite = dialect == Dialect::Sqlite;
    switch (st.kind) {
    case ast::Statement::Kind::Call:
        t.kind = Translation::Kind::Call;
        // Each call is printed separately, but all share t.parameters, so bind names collect
        // across the whole block.
        for (const auto &call : st.calls) {
            if (sqlite)
                t.calls.push_back({call.routine, printCallArguments(call, t.parameters), {}});
            else
                t.calls.push_back({call.routine, {}, printPostgresCall(call, t.parameters)});
        }
        return t;
    case ast::Statement::Kind::Select:
        t.kind = Translation::Kind::Query;
        t.columns = st.query->columns;
        break;
    default:
        t.kind = Translation::Kind::Modify;
        break;
    }
    // The printer fills t.parameters with the bind names as it meets them.
    t.text = sqlite ? printSqlite(st, t.parameters) : printPostgres(st, t.parameters);
    return t;
}

Translator::Translator(const Catalog &catalog, std::size_t cacheCapacity)
    : catalog_(catalog), capacity_(cacheCapacity) {
}

std::shared_ptr<const Translation> Translator::translate(std::string_view oracleSql, Dialect dialect,
                                                         const ParameterTypes &types) {
    // The same text in another dialect or with other parameter types is another translation.
    std::string key(oracleSql);
    // '\0' separates the parts, so for example "SELECT 1" for SQLite is stored as "SELECT 1\0"
    // followed by the dialect name and then each typed parameter.
    key += '\0';
    key += dialectName(dialect);
    for (const auto &[name, type] : types)
        key += '\0' + name + ' ' + type.toString();
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end())
            return it->second;
    }
    // Runs without the lock so a slow statement does not stall other threads. A throw leaves the
    // cache untouched. If two threads race on one key, emplace keeps the first entry, and each
    // thread returns its own result.
    auto t = std::make_shared<const Translation>(translateStatement(oracleSql, catalog_, dialect, types));
    // The result is not cached, so the password lives only as long as the returned object.
    if (t->kind == Translation::Kind::SetRole)
        return t;
    std::lock_guard lock(mutex_);
    // Search dialogs make texts without end; a full cache starts over rather than grow.
    if (cache_.size() >= capacity_)
        cache_.clear();
    cache_.emplace(std::move(key), t);
    return t;
}

} // namespace r08::sql
