#pragma once

#include "platform/db/embedded/RoutineLibrary.h"

namespace r08::database {

// The enterprise database's server routines: the session's company and language parameters, the
// company permission, and the carcass helpers the report's statements call for every side row.
class EnterpriseRoutines : public db::embedded::RoutineLibrary {
public:
    std::vector<sql::RoutineInfo> routines() const override;
    std::unique_ptr<db::embedded::RoutineSession> open(sqlite3 *db,
                                                       db::embedded::SessionState &session) const override;
};

} // namespace r08::database
