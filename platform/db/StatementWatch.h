#pragma once

#include <functional>

namespace r08::db {

// Told about a statement that keeps the program waiting on a database server, on the thread that
// runs it: `waiting` every tenth of a second or so while the statement runs, `finished` once when it
// has ended after at least one `waiting`. `cancel` asks the server to stop the statement, which then
// fails with ORA-01013; it is safe from any thread until `finished` is told.
class StatementWatcher {
public:
    virtual ~StatementWatcher() = default;
    virtual void waiting(const std::function<void()> &cancel) = 0;
    virtual void finished() = 0;
};

// The process's watcher (none by default); returns the one it replaces. The watcher must outlive
// its installation.
StatementWatcher *setStatementWatcher(StatementWatcher *watcher);
StatementWatcher *statementWatcher();

} // namespace r08::db
