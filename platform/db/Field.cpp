#include "platform/db/Field.h"

#include <cmath>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"

namespace r08::db {

double valueAsFloat(const core::Variant &value) {
    if (value.isNull())
        return 0;
    if (value.isText())
        return core::strToFloat(value.toString());
    return value.toDouble();
}

std::int32_t valueAsInteger(const core::Variant &value) {
    if (value.isNull())
        return 0;
    if (value.isText())
        return core::strToInt(value.toString());
    const std::int64_t v = value.toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw core::ConvertError("'" + value.toString() + "' is not a valid integer value");
    return static_cast<std::int32_t>(v);
}

core::TDateTime valueAsDateTime(const core::Variant &value) {
    if (value.isNull())
        return 0;
    if (value.isText())
        throw core::ConvertError("'" + value.toString() + "' is not a valid date and time");
    return value.toDateTime();
}

std::string valueAsString(const core::Variant &value) {
    if (value.isNull())
        return {};
    switch (value.typeCode()) {
    case core::varDouble:
    case core::varSingle:
    case core::varCurrency:
        return core::floatToStr(value.toDouble(), core::defaultFormatSettings());
    default:
        return value.toString();
    }
}

double Field::asFloat() const {
    return valueAsFloat(value_);
}
std::int32_t Field::asInteger() const {
    return valueAsInteger(value_);
}
core::TDateTime Field::asDateTime() const {
    return valueAsDateTime(value_);
}
std::string Field::asString() const {
    return valueAsString(value_);
}

} // namespace r08::db
