#include "platform/db/Driver.h"

#include <mutex>

#include "platform/core/Exception.h"

namespace r08::db {

namespace {

std::mutex registryMutex;
std::map<std::string, std::function<std::unique_ptr<Driver>()>> &registry() {
    static std::map<std::string, std::function<std::unique_ptr<Driver>()>> drivers;
    return drivers;
}

} // namespace

void registerDriver(const std::string &id, std::function<std::unique_ptr<Driver>()> factory) {
    std::lock_guard lock(registryMutex);
    registry()[id] = std::move(factory);
}

std::unique_ptr<Driver> createDriver(const std::string &id) {
    std::function<std::unique_ptr<Driver>()> factory;
    {
        std::lock_guard lock(registryMutex);
        const auto it = registry().find(id);
        if (it == registry().end())
            throw core::Exception("Driver '" + id + "' is not registered");
        factory = it->second;
    }
    return factory();
}

} // namespace r08::db
