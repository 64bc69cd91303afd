#include "platform/db/StatementWatch.h"

#include <atomic>

namespace r08::db {

namespace {

std::atomic<StatementWatcher *> current{nullptr};

} // namespace

StatementWatcher *setStatementWatcher(StatementWatcher *watcher) {
    return current.exchange(watcher);
}

StatementWatcher *statementWatcher() {
    return current.load();
}

} // namespace r08::db
