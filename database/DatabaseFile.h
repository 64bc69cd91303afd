#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/core/Exception.h"

namespace r08::database {

// An open enterprise database file, closed with its owner. Throws core::Exception when the file
// does not open.
class DatabaseFile {
public:
    DatabaseFile(const std::string &path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw core::Exception("cannot open database file '" + path + "': " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
    }
    ~DatabaseFile() { sqlite3_close(db_); }
    DatabaseFile(const DatabaseFile &) = delete;
    DatabaseFile &operator=(const DatabaseFile &) = delete;
    sqlite3 *get() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

} // namespace r08::database
