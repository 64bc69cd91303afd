#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FormatSettings.h"

namespace r08::core {

// Decimal text with the settings' decimal separator and an optional exponent ("1,5E3" under
// Brazilian settings); blanks around it are allowed, thousands separators are not. Nothing when
// the text is not such a number or is out of the double range.
std::optional<double> tryStrToFloat(std::string_view text,
                                    const FormatSettings &settings = defaultFormatSettings());
// Throws ConvertError "'<text>' is not a valid floating point value".
double strToFloat(std::string_view text, const FormatSettings &settings = defaultFormatSettings());

// The platform's general format: at most `significantDigits` significant digits, no trailing
// zeros, the settings' decimal separator, and the exponent form ("1E15", "1,5E-5") only for
// numbers with more integer digits than that or below 0.0001.
// NaN and infinities read "NAN", "INF" and "-INF".
std::string floatToStr(double value, const FormatSettings &settings = defaultFormatSettings());
std::string floatToStr(double value, const FormatSettings &settings, int significantDigits);

} // namespace r08::core
