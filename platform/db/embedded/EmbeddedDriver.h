#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Driver.h"
#include "platform/db/embedded/RoutineLibrary.h"

namespace r08::db::embedded {

// What makes an embedded database the enterprise one: its routines, the statements every new
// session runs first (its private tables), and the role without which the guarded schemas stay
// closed.
struct EmbeddedOptions {
    std::shared_ptr<const RoutineLibrary> routines;
    std::vector<std::string> sessionDdl;
    std::string guardedSchemaPrefix = "TALVO";
    std::string guardRole = "TALVO_USER";
};

// A driver over SQLite files: the connection's database is the file's path (a missing file is an
// error, never a new file); users and the role password are checked against the file's accounts;
// Oracle statements are translated before they run.
class EmbeddedDriver : public Driver {
public:
    explicit EmbeddedDriver(EmbeddedOptions options);
    std::unique_ptr<DriverSession> connect(const ConnectionSettings &settings) override;

private:
    std::shared_ptr<const EmbeddedOptions> options_;
};

} // namespace r08::db::embedded
