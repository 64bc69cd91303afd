#pragma once

#include <string>
#include <string_view>

#include "platform/core/FormatSettings.h"

namespace r08::report {

// Formats a number with a display format of the platform's kind: up to three sections for
// positive; negative; zero values, separated by ';'. In a section, '0' is a digit always shown,
// '#' a digit shown when significant, '.' the decimal separator and ',' (anywhere in the integer
// part) asks for thousands separators; text in quotes and any other character is copied. The
// negative section prints the absolute value (it writes its own sign); with one section a
// negative value gets a '-' in front. Rounds half away from zero on the value's shortest decimal
// form, so 1.005 with "0.00" prints 1.01. NaN and infinities print as core::floatToStr writes them.
std::string formatFloat(std::string_view format, double value,
                        const core::FormatSettings &settings = core::defaultFormatSettings());

} // namespace r08::report
