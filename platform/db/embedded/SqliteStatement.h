#pragma once

#include <string>

#include "platform/db/embedded/SqliteHandles.h"

namespace r08::db::embedded {

// A prepared SQLite statement, finalised with its owner. Errors throw core::Exception with SQLite's
// message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const std::string &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, const std::string &text);
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, sqlite3_value *value);
    // True while a row is available.
    bool step();
    void reset();
    std::string text(int column) const;
    sqlite3_stmt *handle() const { return stmt_; }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Runs SQL without results; throws core::Exception with SQLite's message.
void execSqlite(sqlite3 *db, const std::string &sql);

} // namespace r08::db::embedded
