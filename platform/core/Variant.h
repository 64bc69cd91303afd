#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "platform/core/DateTime.h"

namespace r08::core {

// Type codes of the OLE variant numbering, with 256 and 258 for the platform's 8-bit and
// UTF-16 strings. varArray and varByRef are flag bits on top of a base code.
enum VarType : std::uint16_t {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varBoolean = 11,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varUInt64 = 21,
    varString = 256,
    varUString = 258,
    varArray = 0x2000,
    varByRef = 0x4000,
};

// A value tagged with its type code. Strings are UTF-8 whatever their code. Conversions follow
// the platform: empty reads as 0 or "", null converts to nothing, floating values round half to
// even when an integer is asked for, and a failed conversion throws ConvertError
// "Could not convert variant of type (X) into type (Y)".
class Variant {
public:
    Variant() = default;

    static Variant null();
    static Variant fromInt16(std::int16_t value);
    static Variant fromInt32(std::int32_t value);
    static Variant fromSingle(float value);
    static Variant fromDouble(double value);
    // Kept as a count of 1/10000 units, rounded to the nearest; ConvertError when out of range.
    static Variant fromCurrency(double value);
    static Variant fromDate(TDateTime value);
    static Variant fromBoolean(bool value);
    static Variant fromShortInt(std::int8_t value);
    static Variant fromByte(std::uint8_t value);
    static Variant fromWord(std::uint16_t value);
    static Variant fromLongWord(std::uint32_t value);
    static Variant fromInt64(std::int64_t value);
    static Variant fromUInt64(std::uint64_t value);
    static Variant fromAnsiString(std::string utf8);    // varString
    static Variant fromUnicodeString(std::string utf8); // varUString
    static Variant fromOleString(std::string utf8);     // varOleStr
    // Any code, array and by-reference flags included, holding the code's zero value (nothing
    // for codes that hold no scalar); such odd variants convert to nothing.
    static Variant withTypeCode(std::uint16_t code);

    std::uint16_t typeCode() const { return type_; }
    bool isEmpty() const { return type_ == varEmpty; }
    bool isNull() const { return type_ == varNull || type_ == varEmpty; }
    // A string of any of the three string codes. The whole code is compared: an array or a
    // by-reference variant is neither a text nor a number.
    bool isText() const;
    // A whole, floating or currency number; a date or a boolean is not one.
    bool isNumber() const;

    double toDouble() const;
    std::int64_t toInt64() const;
    // Numbers are day counts already; strings are not parsed as dates.
    TDateTime toDateTime() const;
    // Numbers in plain notation without grouping and with '.' as the decimal separator; a date
    // as short date (plus long time when it has one) of the default format settings.
    std::string toString() const;

    bool operator==(const Variant &) const = default;

private:
    using Payload = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

    Variant(std::uint16_t type, Payload value) : type_(type), value_(std::move(value)) {}
    [[noreturn]] void cannotConvert(const char *target) const;

    std::uint16_t type_ = varEmpty;
    Payload value_;
};

// The platform's name of a type code ("Integer", "UnicodeString", "Array Double", "$0009"...).
std::string varTypeName(std::uint16_t code);

} // namespace r08::core
