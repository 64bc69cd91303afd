#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FormatSettings.h"

namespace r08::core {

// A date-time is a day count from 1899-12-30; the fraction is the time of day.
using TDateTime = double;

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool isValidDate(int year, int month, int day);
// False (and `out` untouched) when a part is out of range.
std::optional<TDateTime> tryEncodeDateTime(const DateParts &parts);
// Throws ConvertError on an invalid date or time.
TDateTime encodeDateTime(const DateParts &parts);
TDateTime encodeDate(int year, int month, int day);
// Rounds to the nearest millisecond, so 0.5 day decodes as 12:00:00.000 exactly.
DateParts decodeDateTime(TDateTime value);
// The local wall-clock time now.
TDateTime now();
// Formats with the platform's pattern letters (see FormatSettings).
std::string formatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings &settings = defaultFormatSettings());

} // namespace r08::core
