#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Driver.h"

namespace r08::db::postgres {

// What the database served adds to the driver: the statements every new session runs first (its
// private tables and their grants), and the Oracle schema those session-private tables answer to.
struct PostgresOptions {
    std::vector<std::string> sessionDdl;
    std::string sessionSchema;
};

// A driver over a PostgreSQL server: the connection's database is the server's URI
// ("postgres:///r08?host=/run/r08"), which never holds the password; user and password come from
// the connection's own settings. Oracle statements are translated to the server's SQL.
class PostgresDriver : public Driver {
public:
    explicit PostgresDriver(PostgresOptions options);
    std::unique_ptr<DriverSession> connect(const ConnectionSettings &settings) override;

private:
    std::shared_ptr<const PostgresOptions> options_;
};

} // namespace r08::db::postgres
