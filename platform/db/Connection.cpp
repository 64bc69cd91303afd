#include "platform/db/Connection.h"

#include "platform/core/Exception.h"

namespace r08::db {

Connection::Connection(std::string driverId) : driverId_(std::move(driverId)) {
}

Connection::~Connection() = default;

void Connection::changed() {
    close();
}

void Connection::setDriverId(std::string id) {
    if (id != driverId_) {
        changed();
        driverId_ = std::move(id);
    }
}

void Connection::setDatabase(std::string database) {
    if (database != settings_.database) {
        changed();
        settings_.database = std::move(database);
    }
}

void Connection::setUserName(std::string userName) {
    if (userName != settings_.userName) {
        changed();
        settings_.userName = std::move(userName);
    }
}

void Connection::setPassword(std::string password) {
    if (password != settings_.password) {
        changed();
        settings_.password = std::move(password);
    }
}

std::optional<std::string> Connection::param(const std::string &name) const {
    const auto it = settings_.extra.find(name);
    if (it == settings_.extra.end())
        return std::nullopt;
    return it->second;
}

void Connection::setParam(const std::string &name, std::string value) {
    const auto it = settings_.extra.find(name);
    if (it != settings_.extra.end() && it->second == value)
        return;
    changed();
    settings_.extra[name] = std::move(value);
}

void Connection::removeParam(const std::string &name) {
    const auto it = settings_.extra.find(name);
    if (it == settings_.extra.end())
        return;
    changed();
    settings_.extra.erase(it);
}

void Connection::open() {
    if (session_)
        return;
    if (retired_)
        throw core::Exception(*retired_);
    // No login prompt: missing settings are the driver's error to report.
    session_ = createDriver(driverId_)->connect(settings_);
    if (afterConnect_)
        afterConnect_(*this);
}

void Connection::close() {
    session_.reset();
}

void Connection::retire(std::string reason) {
    close();
    settings_ = {};
    afterConnect_ = nullptr;
    retired_ = std::move(reason);
}

std::unique_ptr<DriverCursor> Connection::execute(const std::string &sql, const Params &params,
                                                  int &rowsAffected) {
    open();
    try {
        return session_->execute(sql, params, rowsAffected);
    } catch (...) {
        // A session whose server went away is closed as after a changed parameter: the next
        // statement connects again and sets the new session up.
        if (session_ && session_->lost())
            close();
        throw;
    }
}

} // namespace r08::db
