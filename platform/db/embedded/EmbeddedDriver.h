#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Driver.h"
#include "platform/db/embedded/RoutineLibrary.h"

namespace r08::db::embedded {

// What the database served adds to the driver: its routines, the statements every new session
// runs first (its private tables), and the schemas (by name prefix) that stay closed until SET ROLE
// enables the guard role. By default there are none of each: no schema is guarded.
struct EmbeddedOptions {
    std::shared_ptr<const RoutineLibrary> routines;
    std::vector<std::string> sessionDdl;
    std::string guardedSchemaPrefix;
    std::string guardRole;
    // How long a statement waits for a lock another connection holds before it is refused as busy.
    int busyTimeoutMs = 10000;
};

// A driver over SQLite files: the connection's database is the file's path, read as a path only (a
// missing file is an error, never a new file; ":memory:" is refused); users and the role password are checked
// against the file's accounts; Oracle statements are translated before they run.
class EmbeddedDriver : public Driver {
public:
    explicit EmbeddedDriver(EmbeddedOptions options);
    std::unique_ptr<DriverSession> connect(const ConnectionSettings &settings) override;

private:
    std::shared_ptr<const EmbeddedOptions> options_;
};

} // namespace r08::db::embedded
