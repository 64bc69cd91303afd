#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/db/DataType.h"

namespace r08::db {

// The platform's conversions of a field value (a NULL reads as 0, an empty text or date 0); throw
// core::ConvertError when a value does not convert ("'abc' is not a valid floating point value").
double valueAsFloat(const core::Variant &value);
std::int32_t valueAsInteger(const core::Variant &value);
core::TDateTime valueAsDateTime(const core::Variant &value);
std::string valueAsString(const core::Variant &value);

// One column of the current row, by its delivered type.
class Field {
public:
    Field(ColumnDescription description, core::Variant value = {})
        : description_(std::move(description)), value_(std::move(value)) {}

    const std::string &fieldName() const { return description_.name; }
    DataType dataType() const { return description_.type; }
    const ColumnDescription &description() const { return description_; }

    const core::Variant &value() const { return value_; }
    void setValue(core::Variant v) { value_ = std::move(v); }

    bool isNull() const { return value_.isNull(); }
    // Conversions as the platform makes them; a NULL reads as 0, an empty text or 0 date.
    double asFloat() const;
    std::int32_t asInteger() const;
    core::TDateTime asDateTime() const;
    std::string asString() const;

private:
    ColumnDescription description_;
    core::Variant value_;
};

} // namespace r08::db
