#include "platform/db/embedded/SqliteCursor.h"

#include <sqlite3.h>

#include "platform/core/Exception.h"
#include "platform/db/embedded/OracleErrors.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::db::embedded {

using Kind = sql::ColumnType::Kind;

ColumnDescription describe(const sql::ColumnInfo &column) {
    ColumnDescription d;
    d.name = column.name;
    const sql::ColumnType &t = column.type;
    switch (t.kind) {
    case Kind::Number:
        if (t.precision > 0 && t.scale == 0) {
            d.type = DataType::dtBCD;
            d.precision = t.precision;
            d.scale = 0;
        } else {
            d.type = DataType::dtFmtBCD;
            d.precision = t.precision;
            d.scale = t.scale == -127 ? -1 : t.scale;
        }
        break;
    case Kind::Varchar2:
    case Kind::Char:
    case Kind::Unknown:
        d.type = DataType::dtAnsiString;
        d.size = t.length;
        break;
    case Kind::Clob:
        d.type = DataType::dtMemo;
        break;
    case Kind::Blob:
        d.type = DataType::dtBlob;
        break;
    case Kind::Date:
        d.type = DataType::dtDateTime;
        break;
    }
    return d;
}

SqliteCursor::SqliteCursor(sqlite3 *db, SqliteStatement statement,
                           const std::vector<sql::ColumnInfo> &columns,
                           std::shared_ptr<const bool> sessionOpen)
    : db_(db), statement_(std::move(statement)), sessionOpen_(std::move(sessionOpen)) {
    for (const auto &c : columns) {
        types_.push_back(c.type);
        descriptions_.push_back(describe(c));
    }
}

SqliteCursor::~SqliteCursor() {
    // A session that has ended has finalised its statements already.
    if (!*sessionOpen_)
        statement_.release();
}

namespace {

core::Variant readValue(sqlite3_stmt *stmt, int i, const sql::ColumnType &type) {
    const int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL)
        return core::Variant::null();
    auto text = [&] {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    };
    switch (type.kind) {
    case Kind::Date:
        if (storage == SQLITE_TEXT) {
            if (const auto d = sql::parseCanonicalDateText(text()))
                return core::Variant::fromDate(*d);
            return core::Variant::fromAnsiString(text());
        }
        return core::Variant::fromDate(sqlite3_column_double(stmt, i));
    case Kind::Number:
        if (storage == SQLITE_INTEGER)
            return core::Variant::fromInt64(sqlite3_column_int64(stmt, i));
        if (storage == SQLITE_FLOAT)
            return core::Variant::fromDouble(sqlite3_column_double(stmt, i));
        return core::Variant::fromAnsiString(text());
    case Kind::Blob: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return core::Variant::fromAnsiString(
            std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
    default:
        return core::Variant::fromAnsiString(text());
    }
}

} // namespace

bool SqliteCursor::next(std::vector<core::Variant> &row) {
    if (done_)
        return false;
    if (!*sessionOpen_)
        throw core::Exception(sql::databaseMessage(sql::errors::kNotConnected));
    bool available;
    try {
        available = statement_.step();
    } catch (const SqliteError &e) {
        done_ = true;
        throw core::Exception(oracleMessage(db_, e.resultCode()));
    }
    if (!available) {
        done_ = true;
        return false;
    }
    row.resize(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i)
        row[i] = readValue(statement_.handle(), static_cast<int>(i), types_[i]);
    return true;
}

} // namespace r08::db::embedded
