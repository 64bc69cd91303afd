#include "platform/db/embedded/EmbeddedDriver.h"

#include "platform/db/embedded/EmbeddedSession.h"

namespace r08::db::embedded {

EmbeddedDriver::EmbeddedDriver(EmbeddedOptions options)
    : options_(std::make_shared<const EmbeddedOptions>(std::move(options))) {
}

std::unique_ptr<DriverSession> EmbeddedDriver::connect(const ConnectionSettings &settings) {
    return std::make_unique<EmbeddedSession>(options_, settings);
}

} // namespace r08::db::embedded
