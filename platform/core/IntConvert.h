#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace r08::core {

// Whole-number text as users type it: leading blanks, an optional sign, then decimal digits
// or hexadecimal digits after "$", "0x" or "x". Nothing may follow the number, not even a blank.
std::optional<std::int32_t> tryStrToInt(std::string_view text);
// Throws ConvertError "'<text>' is not a valid integer value".
std::int32_t strToInt(std::string_view text);

std::string intToStr(long long value);

} // namespace r08::core
