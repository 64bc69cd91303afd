#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/db/embedded/SessionState.h"
#include "platform/db/embedded/SqliteHandles.h"
#include "platform/sql/Catalog.h"

namespace r08::db::embedded {

// The routines of a database bound to one session: its functions are registered on the session's
// connection, its procedures run here. Released before the connection closes, so it may keep
// prepared statements.
class RoutineSession {
public:
    virtual ~RoutineSession() = default;
    // Runs a procedure; throws core::Exception with the database's message.
    virtual void callProcedure(const std::string &name, const std::vector<core::Variant> &args) = 0;
};

// The server routines of a database: their signatures for the translator, and their implementation.
// Routines run with their owner's rights: the statements they run are not subject to the session's
// roles.
class RoutineLibrary {
public:
    virtual ~RoutineLibrary() = default;
    virtual std::vector<sql::RoutineInfo> routines() const = 0;
    // Registers the functions on a new session's connection; `session` outlives the result.
    virtual std::unique_ptr<RoutineSession> open(sqlite3 *db, SessionState &session) const = 0;
};

} // namespace r08::db::embedded
