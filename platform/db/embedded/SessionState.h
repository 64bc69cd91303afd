#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/db/embedded/runtime/SessionContext.h"

namespace r08::db::embedded {

// What one database session knows of itself: its user, the roles it has enabled, its language
// parameters, its current company and the server clock's offset from the local one.
struct SessionState : sql::SessionContext {
    std::string user;
    std::set<std::string> enabledRoles;
    std::string nlsDateFormat = "DD-MON-RR";
    std::string nlsNumericCharacters = ".,";
    double company = 0;
    double clockOffsetSeconds = 0;
    std::function<core::TDateTime()> localClock = core::now;

    // SYSDATE keeps one value for the whole of a statement, read when the statement starts.
    void startStatement() const;

    std::string userName() const override { return user; }
    std::string dateFormat() const override { return nlsDateFormat; }
    std::string numericCharacters() const override { return nlsNumericCharacters; }
    // The server's clock, to the second, as the running statement saw it start.
    core::TDateTime sysdate() const override;

private:
    mutable core::TDateTime statementClock_ = 0;
    mutable bool clockRead_ = false;
};

} // namespace r08::db::embedded
