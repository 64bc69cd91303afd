#pragma once

#include <string>
#include <string_view>

namespace r08::core {

// Locale-dependent formatting rules. Patterns use the day/month/year letters of the
// host platform: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss; "/" and ":" in a pattern
// stand for dateSeparator and timeSeparator.
struct FormatSettings {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "M/d/yyyy";
    std::string longTimeFormat = "h:nn:ss";

    static FormatSettings brazilian();
    // Built from the process locale (LC_NUMERIC / LC_TIME as the environment sets them).
    // The "C" / "POSIX" locale keeps the defaults above.
    static FormatSettings fromSystemLocale();
    // Built from POSIX locale items: decimal point and thousands separator as localeconv()
    // gives them, date and time formats as nl_langinfo(D_FMT / T_FMT) gives them (strftime
    // conversions). An empty format keeps the default pattern. Separators that do not fit in
    // one byte fall back to '.' or ','; 12-hour formats are read as 24-hour ones.
    static FormatSettings fromLocaleInfo(std::string_view decimalPoint, std::string_view thousandsSeparator,
                                         std::string_view dateFormat, std::string_view timeFormat);

    bool operator==(const FormatSettings &) const = default;
};

// The process-wide settings: taken from the system locale on first use, replaceable.
const FormatSettings &defaultFormatSettings();
void setDefaultFormatSettings(const FormatSettings &settings);

} // namespace r08::core
