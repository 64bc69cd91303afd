#include "platform/db/embedded/SessionState.h"

#include <cmath>

namespace r08::db::embedded {

void SessionState::startStatement() const {
    const double seconds = std::floor((localClock() * 86400.0) + clockOffsetSeconds + 1e-6);
    statementClock_ = seconds / 86400.0;
    clockRead_ = true;
}

core::TDateTime SessionState::sysdate() const {
    if (!clockRead_)
        startStatement();
    return statementClock_;
}

} // namespace r08::db::embedded
