#pragma once

#include <vector>

#include "platform/db/Driver.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/sql/Catalog.h"

namespace r08::db::postgres {

// The rows of a server result, each value read from its text as its Oracle column type holds it,
// so that a statement delivers what the embedded database delivers: a whole NUMBER as an integer,
// any other as a double; a DATE as a date-time; a BLOB as its bytes.
class PostgresCursor : public DriverCursor {
public:
    PostgresCursor(PgResult result, const std::vector<sql::ColumnInfo> &columns);

    const std::vector<ColumnDescription> &columns() const override { return descriptions_; }
    bool next(std::vector<core::Variant> &row) override;

private:
    PgResult result_;
    std::vector<sql::ColumnType> types_;
    std::vector<ColumnDescription> descriptions_;
    int row_ = 0;
};

// A value of a server result's text as the Oracle type holds it (exposed for tests).
core::Variant readServerValue(const std::string &text, const sql::ColumnType &type);

} // namespace r08::db::postgres
