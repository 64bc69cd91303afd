#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Exception.h"
#include "platform/db/embedded/SqliteHandles.h"

namespace r08::db::embedded {

// An error SQLite reported: its message, and its result code for callers that word errors their
// own way.
class SqliteError : public core::Exception {
public:
    SqliteError(const std::string &message, int resultCode)
        : core::Exception(message), resultCode_(resultCode) {}
    int resultCode() const { return resultCode_; }

private:
    int resultCode_;
};

// A prepared SQLite statement, finalised with its owner. Errors throw SqliteError (a
// core::Exception) with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const std::string &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    // The moved-from statement holds nothing.
    SqliteStatement(SqliteStatement &&other) noexcept;

    SqliteStatement &bind(int index, const std::string &text);
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, sqlite3_value *value);
    SqliteStatement &bindInteger(int index, std::int64_t value);
    SqliteStatement &bindNull(int index);
    // The index of a named parameter (":NAME"), 0 when the statement has none of that name.
    int parameterIndex(const std::string &name) const;
    // True while a row is available.
    bool step();
    void reset();
    std::string text(int column) const;
    sqlite3_stmt *handle() const { return stmt_; }
    // Gives the statement up without finalising it (its connection already has).
    sqlite3_stmt *release();

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Runs SQL without results; throws core::Exception with SQLite's message.
void execSqlite(sqlite3 *db, const std::string &sql);

} // namespace r08::db::embedded
