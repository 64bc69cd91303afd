#include "platform/db/Query.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace r08::db {

namespace {

// The value as the delivered type holds it.
core::Variant deliver(const core::Variant &v, DataType type) {
    if (v.isNull())
        return core::Variant::null();
    switch (type) {
    case DataType::dtSByte:
    case DataType::dtInt16:
    case DataType::dtInt32:
        return core::Variant::fromInt32(static_cast<std::int32_t>(v.toInt64()));
    case DataType::dtInt64:
        return core::Variant::fromInt64(v.toInt64());
    case DataType::dtDouble:
        return core::Variant::fromDouble(v.toDouble());
    case DataType::dtDateTime:
    case DataType::dtDateTimeStamp:
        return core::Variant::fromDate(v.toDateTime());
    default:
        return v;
    }
}

} // namespace

void Query::setSql(std::vector<std::string> lines) {
    close();
    sql_ = std::move(lines);
    params_.assignNames(scanParameterNames(sqlText()));
}

void Query::setSqlText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    setSql(std::move(lines));
}

void Query::addLine(std::string line) {
    auto lines = sql_;
    lines.push_back(std::move(line));
    setSql(std::move(lines));
}

void Query::clearSql() {
    setSql({});
}

std::string Query::sqlText() const {
    std::string text;
    for (std::size_t i = 0; i < sql_.size(); ++i)
        text += (i ? "\n" : "") + sql_[i];
    return text;
}

Connection &Query::requireConnection() {
    if (!connection_)
        throw core::Exception("Query has no connection");
    return *connection_;
}

void Query::execSql() {
    close();
    requireConnection().execute(sqlText(), params_, rowsAffected_);
}

void Query::open() {
    close();
    // Before the statement runs: a program without a type mapping runs nothing.
    const std::vector<MapRule> rules = connectionMapRules();
    auto cursor = requireConnection().execute(sqlText(), params_, rowsAffected_);
    if (!cursor)
        throw core::Exception("The statement returned no result set");
    fields_.clear();
    for (const auto &column : cursor->columns())
        fields_.emplace_back(mapColumn(column, rules));
    cursor_ = std::move(cursor);
    eof_ = false;
    fetch();
}

void Query::close() {
    cursor_.reset();
    fields_.clear();
    eof_ = true;
}

void Query::next() {
    if (!cursor_ || eof_)
        return;
    fetch();
}

void Query::fetch() {
    if (!cursor_->next(row_)) {
        eof_ = true;
        for (auto &f : fields_)
            f.setValue(core::Variant::null());
        return;
    }
    for (std::size_t i = 0; i < fields_.size() && i < row_.size(); ++i)
        fields_[i].setValue(deliver(row_[i], fields_[i].dataType()));
}

Field *Query::findField(std::string_view name) {
    for (auto &f : fields_)
        if (core::equalsIgnoringCase(f.fieldName(), name))
            return &f;
    return nullptr;
}

Field &Query::fieldByName(std::string_view name) {
    if (Field *f = findField(name))
        return *f;
    throw core::Exception("Field '" + std::string(name) + "' not found");
}

} // namespace r08::db
