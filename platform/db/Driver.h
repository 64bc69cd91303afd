#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/db/DataType.h"
#include "platform/db/Param.h"

namespace r08::db {

// The result rows of one statement, read forward once.
class DriverCursor {
public:
    virtual ~DriverCursor() = default;
    // Columns as the driver describes them (before the connection's type mapping).
    virtual const std::vector<ColumnDescription> &columns() const = 0;
    // Fills `row` with the next row's values; false at the end.
    virtual bool next(std::vector<core::Variant> &row) = 0;
};

// An open database session of a driver.
class DriverSession {
public:
    virtual ~DriverSession() = default;
    // Runs one statement, committed on its own. A statement that returns rows gives a cursor; any
    // other gives nullptr and `rowsAffected`. Throws core::Exception with the database's message.
    virtual std::unique_ptr<DriverCursor> execute(const std::string &sql, const Params &params,
                                                  int &rowsAffected) = 0;
    // True once the session's link to its database is gone (a server stopped or restarted, a
    // connection dropped): every further statement would fail, so its connection closes it.
    virtual bool lost() const { return false; }
};

// What a connection hands a driver to open a session. The password is a secret: drivers never
// put it in a message.
struct ConnectionSettings {
    std::string database;
    std::string userName;
    std::string password;
    std::map<std::string, std::string> extra;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<DriverSession> connect(const ConnectionSettings &settings) = 0;
};

// Drivers by id ("Ora"). Registering an id again replaces the driver.
void registerDriver(const std::string &id, std::function<std::unique_ptr<Driver>()> factory);
std::unique_ptr<Driver> createDriver(const std::string &id); // throws for an unknown id

} // namespace r08::db
