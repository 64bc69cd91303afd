#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Driver.h"
#include "platform/db/embedded/SqliteHandles.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/sql/Catalog.h"

namespace r08::db::embedded {

// How the driver describes a column of a given Oracle type: NUMBER(p,0) as packed decimal,
// NUMBER(p,s) and NUMBER as the wide kind, VARCHAR2 and CHAR as 8-bit text, CLOB as memo, DATE as
// date-time.
ColumnDescription describe(const sql::ColumnInfo &column);

// The rows of a running SQLite statement, each value read as its Oracle column type holds it (a
// DATE's canonical text as a date-time). Owns the statement.
class SqliteCursor : public DriverCursor {
public:
    // `sessionOpen` turns false when the session ends; the session then finalises the statement itself.
    SqliteCursor(sqlite3 *db, SqliteStatement statement, const std::vector<sql::ColumnInfo> &columns,
                 std::shared_ptr<const bool> sessionOpen);
    ~SqliteCursor() override;

    const std::vector<ColumnDescription> &columns() const override { return descriptions_; }
    bool next(std::vector<core::Variant> &row) override;

private:
    sqlite3 *db_;
    SqliteStatement statement_;
    std::vector<sql::ColumnType> types_;
    std::vector<ColumnDescription> descriptions_;
    std::shared_ptr<const bool> sessionOpen_;
    bool done_ = false;
};

} // namespace r08::db::embedded
