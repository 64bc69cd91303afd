#include "platform/db/postgres/PostgresCursor.h"

#include <charconv>
#include <cstdint>

#include "platform/db/embedded/SqliteCursor.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/postgres/RoleKey.h"

namespace r08::db::postgres {

using Kind = sql::ColumnType::Kind;

namespace {

// A numeric's text: an integer when it is whole ("12", "12.000"), else a double.
core::Variant readNumber(const std::string &text) {
    const char *begin = text.data();
    const char *end = begin + text.size();
    const auto point = text.find('.');
    const bool whole =
        text.find_first_of("eEN") == std::string::npos &&
        (point == std::string::npos || text.find_first_not_of('0', point + 1) == std::string::npos);
    if (whole) {
        std::int64_t value = 0;
        const char *last = point == std::string::npos ? end : begin + point;
        const auto [ptr, ec] = std::from_chars(begin, last, value);
        if (ec == std::errc() && ptr == last)
            return core::Variant::fromInt64(value);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end)
        return core::Variant::fromDouble(value);
    return core::Variant::fromAnsiString(text);
}

} // namespace

core::Variant readServerValue(const std::string &text, const sql::ColumnType &type) {
    switch (type.kind) {
    case Kind::Number:
        return readNumber(text);
    case Kind::Date:
        if (const auto d = sql::parseCanonicalDateText(text))
            return core::Variant::fromDate(*d);
        return core::Variant::fromAnsiString(text);
    case Kind::Blob:
        return core::Variant::fromAnsiString(byteaBytes(text));
    default:
        return core::Variant::fromAnsiString(text);
    }
}

PostgresCursor::PostgresCursor(PgResult result, const std::vector<sql::ColumnInfo> &columns)
    : result_(std::move(result)) {
    for (const auto &c : columns) {
        types_.push_back(c.type);
        descriptions_.push_back(embedded::describe(c));
    }
}

bool PostgresCursor::next(std::vector<core::Variant> &row) {
    if (row_ >= result_.rows())
        return false;
    row.resize(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i) {
        const int column = static_cast<int>(i);
        row[i] = result_.isNull(row_, column) ? core::Variant::null()
                                              : readServerValue(result_.value(row_, column), types_[i]);
    }
    ++row_;
    return true;
}

} // namespace r08::db::postgres
