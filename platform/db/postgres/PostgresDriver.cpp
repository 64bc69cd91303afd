#include "platform/db/postgres/PostgresDriver.h"

#include "platform/db/postgres/PostgresSession.h"

namespace r08::db::postgres {

PostgresDriver::PostgresDriver(PostgresOptions options)
    : options_(std::make_shared<const PostgresOptions>(std::move(options))) {
}

std::unique_ptr<DriverSession> PostgresDriver::connect(const ConnectionSettings &settings) {
    return std::make_unique<PostgresSession>(options_, settings);
}

} // namespace r08::db::postgres
