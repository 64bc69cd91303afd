#include "platform/core/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"

namespace r08::core {

namespace {

constexpr std::uint16_t kTypeMask = 0x0FFF;
constexpr std::int64_t kCurrencyScale = 10000;
// 2^63: the first double that no longer fits a signed 64-bit integer.
constexpr double kInt64Bound = 9223372036854775808.0;

// Variant texts use '.' whatever the locale, so they read back the same everywhere.
const FormatSettings &plainSettings() {
    static const FormatSettings settings;
    return settings;
}

// Rounds half to even; false when the result does not fit.
bool roundToInt64(double value, std::int64_t &out) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -kInt64Bound && rounded < kInt64Bound))
        return false;
    out = static_cast<std::int64_t>(rounded);
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string currencyToString(std::int64_t scaled) {
    // Unsigned, so the most negative amount has a magnitude too.
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string out = scaled < 0 ? "-" : "";
    out += std::to_string(magnitude / kCurrencyScale);
    if (const auto fraction = magnitude % kCurrencyScale; fraction != 0) {
        std::string digits = std::to_string(fraction + kCurrencyScale).substr(1); // four digits
        digits.erase(digits.find_last_not_of('0') + 1);
        out += '.' + digits;
    }
    return out;
}

// Whole units of a currency amount, half to even like every other variant rounding.
std::int64_t currencyToInt64(std::int64_t scaled) {
    std::int64_t units = scaled / kCurrencyScale;
    const std::int64_t rest = std::abs(scaled % kCurrencyScale);
    if (rest > kCurrencyScale / 2 || (rest == kCurrencyScale / 2 && units % 2 != 0))
        units += scaled < 0 ? -1 : 1;
    return units;
}

} // namespace

Variant Variant::null() {
    return Variant(varNull, std::monostate{});
}
Variant Variant::fromInt16(std::int16_t value) {
    return Variant(varSmallint, std::int64_t{value});
}
Variant Variant::fromInt32(std::int32_t value) {
    return Variant(varInteger, std::int64_t{value});
}
Variant Variant::fromSingle(float value) {
    return Variant(varSingle, double{value});
}
Variant Variant::fromDouble(double value) {
    return Variant(varDouble, value);
}
Variant Variant::fromDate(TDateTime value) {
    return Variant(varDate, value);
}
Variant Variant::fromBoolean(bool value) {
    return Variant(varBoolean, value);
}
Variant Variant::fromShortInt(std::int8_t value) {
    return Variant(varShortInt, std::int64_t{value});
}
Variant Variant::fromByte(std::uint8_t value) {
    return Variant(varByte, std::int64_t{value});
}
Variant Variant::fromWord(std::uint16_t value) {
    return Variant(varWord, std::int64_t{value});
}
Variant Variant::fromLongWord(std::uint32_t value) {
    return Variant(varLongWord, std::int64_t{value});
}
Variant Variant::fromInt64(std::int64_t value) {
    return Variant(varInt64, value);
}
Variant Variant::fromUInt64(std::uint64_t value) {
    return Variant(varUInt64, value);
}
Variant Variant::fromAnsiString(std::string utf8) {
    return Variant(varString, std::move(utf8));
}
Variant Variant::fromUnicodeString(std::string utf8) {
    return Variant(varUString, std::move(utf8));
}
Variant Variant::fromOleString(std::string utf8) {
    return Variant(varOleStr, std::move(utf8));
}

Variant Variant::fromCurrency(double value) {
    std::int64_t scaled = 0;
    if (!roundToInt64(value * kCurrencyScale, scaled))
        throw ConvertError("Could not convert variant of type (Double) into type (Currency)");
    return Variant(varCurrency, scaled);
}

bool Variant::isText() const {
    return type_ == varString || type_ == varUString || type_ == varOleStr;
}

bool Variant::isNumber() const {
    switch (type_) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
        return true;
    default:
        return false;
    }
}

Variant Variant::withTypeCode(std::uint16_t code) {
    switch (code) {
    case varSmallint:
    case varInteger:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return Variant(code, std::int64_t{0});
    case varUInt64:
        return Variant(code, std::uint64_t{0});
    case varSingle:
    case varDouble:
    case varDate:
        return Variant(code, 0.0);
    case varBoolean:
        return Variant(code, false);
    case varOleStr:
    case varString:
    case varUString:
        return Variant(code, std::string());
    default:
        return Variant(code, std::monostate{});
    }
}

void Variant::cannotConvert(const char *target) const {
    throw ConvertError("Could not convert variant of type (" + varTypeName(type_) + ") into type (" + target +
                       ")");
}

double Variant::toDouble() const {
    if (type_ == varCurrency)
        return static_cast<double>(std::get<std::int64_t>(value_)) / kCurrencyScale;
    if (const auto *text = std::get_if<std::string>(&value_)) {
        const std::optional<double> value = tryStrToFloat(*text, plainSettings());
        if (!value)
            cannotConvert("Double");
        return *value;
    }
    if (const auto *v = std::get_if<double>(&value_))
        return *v;
    if (const auto *v = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*v);
    if (const auto *v = std::get_if<std::uint64_t>(&value_))
        return static_cast<double>(*v);
    if (const auto *v = std::get_if<bool>(&value_))
        return *v ? -1 : 0; // a true variant is all bits set
    if (type_ == varEmpty)
        return 0;
    cannotConvert("Double");
}

std::int64_t Variant::toInt64() const {
    if (type_ == varCurrency)
        return currencyToInt64(std::get<std::int64_t>(value_));
    if (const auto *v = std::get_if<std::int64_t>(&value_))
        return *v;
    if (const auto *v = std::get_if<std::uint64_t>(&value_)) {
        if (*v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            cannotConvert("Int64");
        return static_cast<std::int64_t>(*v);
    }
    if (const auto *v = std::get_if<bool>(&value_))
        return *v ? -1 : 0;
    if (type_ == varEmpty)
        return 0;

    std::int64_t result = 0;
    if (const auto *v = std::get_if<double>(&value_)) {
        if (roundToInt64(*v, result))
            return result;
    } else if (const auto *text = std::get_if<std::string>(&value_)) {
        // Whole numbers exactly; anything else through a double, rounded.
        std::string_view digits = trimBlanks(*text);
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        const char *end = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(digits.data(), end, result);
        if (!digits.empty() && ec == std::errc() && ptr == end)
            return result;
        const std::optional<double> value = tryStrToFloat(*text, plainSettings());
        if (value && roundToInt64(*value, result))
            return result;
    }
    cannotConvert("Int64");
}

TDateTime Variant::toDateTime() const {
    if (std::holds_alternative<std::string>(value_) ||
        (std::holds_alternative<std::monostate>(value_) && type_ != varEmpty))
        cannotConvert("Date");
    return toDouble();
}

std::string Variant::toString() const {
    if (const auto *text = std::get_if<std::string>(&value_))
        return *text;
    switch (type_) {
    case varEmpty:
        return {};
    case varCurrency:
        return currencyToString(std::get<std::int64_t>(value_));
    case varSingle:
        // A float holds about 7 digits; more would show the binary noise of 0.1f.
        return floatToStr(std::get<double>(value_), plainSettings(), 7);
    case varDouble:
        return floatToStr(std::get<double>(value_), plainSettings());
    case varDate: {
        const TDateTime value = std::get<double>(value_);
        const FormatSettings &settings = defaultFormatSettings();
        const DateParts p = decodeDateTime(value);
        std::string out = formatDateTime(settings.shortDateFormat, value, settings);
        // Midnight shows the date alone.
        if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.millisecond != 0)
            out += ' ' + formatDateTime(settings.longTimeFormat, value, settings);
        return out;
    }
    default:
        break;
    }
    if (const auto *v = std::get_if<std::int64_t>(&value_))
        return std::to_string(*v);
    if (const auto *v = std::get_if<std::uint64_t>(&value_))
        return std::to_string(*v);
    if (const auto *v = std::get_if<bool>(&value_))
        return *v ? "True" : "False";
    cannotConvert("UnicodeString");
}

std::string varTypeName(std::uint16_t code) {
    std::string name;
    switch (code & kTypeMask) {
    case varEmpty:
        name = "Empty";
        break;
    case varNull:
        name = "Null";
        break;
    case varSmallint:
        name = "SmallInt";
        break;
    case varInteger:
        name = "Integer";
        break;
    case varSingle:
        name = "Single";
        break;
    case varDouble:
        name = "Double";
        break;
    case varCurrency:
        name = "Currency";
        break;
    case varDate:
        name = "Date";
        break;
    case varOleStr:
        name = "OleStr";
        break;
    case 9:
        name = "Dispatch";
        break;
    case 10:
        name = "Error";
        break;
    case varBoolean:
        name = "Boolean";
        break;
    case 12:
        name = "Variant";
        break;
    case 13:
        name = "Unknown";
        break;
    case 14:
        name = "Decimal";
        break;
    case varShortInt:
        name = "ShortInt";
        break;
    case varByte:
        name = "Byte";
        break;
    case varWord:
        name = "Word";
        break;
    case varLongWord:
        name = "LongWord";
        break;
    case varInt64:
        name = "Int64";
        break;
    case varUInt64:
        name = "UInt64";
        break;
    case varString:
        name = "String";
        break;
    case varUString:
        name = "UnicodeString";
        break;
    default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(code & kTypeMask));
        name = buf;
        break;
    }
    }
    if (code & varArray)
        name = "Array " + name;
    if (code & varByRef)
        name = "ByRef " + name;
    return name;
}

} // namespace r08::core
