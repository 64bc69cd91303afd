#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Driver.h"

namespace r08::db {

// A database connection with named parameters. It opens on first use, closes when any of its
// parameters (database, user name, password or an extra one) really changes or when a statement
// finds its session lost (the server gone), so the next open sets the session up again; it calls
// its after-connect handler after every successful connect, never prompts for a login, and runs
// every statement with automatic commit.
class Connection {
public:
    explicit Connection(std::string driverId = "Ora");
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const std::string &driverId() const { return driverId_; }
    void setDriverId(std::string id);

    const std::string &database() const { return settings_.database; }
    void setDatabase(std::string database);
    const std::string &userName() const { return settings_.userName; }
    void setUserName(std::string userName);
    void setPassword(std::string password);

    // Extra named parameters ("DEFAULT COMPANY"); the driver ignores those it does not know, but the
    // after-connect handler may read them, so a changed value closes an open connection too.
    std::optional<std::string> param(const std::string &name) const;
    void setParam(const std::string &name, std::string value);
    void removeParam(const std::string &name);

    // Runs after every successful connect; an exception from it reaches the caller of the operation
    // that opened the connection, and the connection stays open.
    void setAfterConnect(std::function<void(Connection &)> handler) { afterConnect_ = std::move(handler); }

    void open();
    void close();
    bool connected() const { return session_ != nullptr; }

    // Ends the connection for good, for an owner released while others may still point at it: closes
    // it, forgets its parameters (the password included) and its after-connect handler, and refuses
    // every later open with `reason`.
    void retire(std::string reason);

    // Runs one statement, opening the connection first when it is closed.
    std::unique_ptr<DriverCursor> execute(const std::string &sql, const Params &params, int &rowsAffected);

private:
    void changed();

    std::string driverId_;
    ConnectionSettings settings_;
    std::function<void(Connection &)> afterConnect_;
    std::unique_ptr<DriverSession> session_;
    std::optional<std::string> retired_;
};

} // namespace r08::db
