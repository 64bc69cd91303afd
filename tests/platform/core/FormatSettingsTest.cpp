#include "platform/core/FormatSettings.h"

#include <clocale>

#include <gtest/gtest.h>

#include "platform/core/DateTime.h"

namespace r08::core {
namespace {

TEST(FormatSettings, Brazilian) {
    const FormatSettings s = FormatSettings::brazilian();
    EXPECT_EQ(s.decimalSeparator, ',');
    EXPECT_EQ(s.thousandSeparator, '.');
    EXPECT_EQ(s.dateSeparator, '/');
    EXPECT_EQ(s.timeSeparator, ':');
    EXPECT_EQ(s.shortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(s.longTimeFormat, "hh:mm:ss");
}

TEST(FormatSettings, CLocaleGivesThePlatformDefaults) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const FormatSettings s = FormatSettings::fromSystemLocale();
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(s.decimalSeparator, '.');
    EXPECT_EQ(s.thousandSeparator, ',');
    EXPECT_EQ(s.dateSeparator, '/');
    EXPECT_EQ(s.timeSeparator, ':');
    EXPECT_EQ(s.shortDateFormat, "M/d/yyyy");
    EXPECT_EQ(s.longTimeFormat, "h:nn:ss");
}

TEST(FormatSettings, BrazilianLocaleItemsGiveBrazilianSettings) {
    EXPECT_EQ(FormatSettings::fromLocaleInfo(",", ".", "%d/%m/%Y", "%T"), [] {
        FormatSettings s = FormatSettings::brazilian();
        s.longTimeFormat = "hh:nn:ss"; // same fields as "hh:mm:ss", written the unambiguous way
        return s;
    }());
}

struct LocaleCase {
    const char *name;
    const char *decimalPoint;
    const char *thousands;
    const char *dateFormat;
    const char *timeFormat;
    char decimal, thousand, dateSep, timeSep;
    const char *shortDate;
    const char *longTime;
    const char *formatted; // 2025-12-14 13:05:09 as short date, blank, long time
};

class FromLocaleInfo : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(FromLocaleInfo, TranslatesSeparatorsAndPatterns) {
    const LocaleCase &c = GetParam();
    const FormatSettings s =
        FormatSettings::fromLocaleInfo(c.decimalPoint, c.thousands, c.dateFormat, c.timeFormat);
    EXPECT_EQ(s.decimalSeparator, c.decimal);
    EXPECT_EQ(s.thousandSeparator, c.thousand);
    EXPECT_EQ(s.dateSeparator, c.dateSep);
    EXPECT_EQ(s.timeSeparator, c.timeSep);
    EXPECT_EQ(s.shortDateFormat, c.shortDate);
    EXPECT_EQ(s.longTimeFormat, c.longTime);

    DateParts p;
    p.year = 2025, p.month = 12, p.day = 14, p.hour = 13, p.minute = 5, p.second = 9;
    const TDateTime t = encodeDateTime(p);
    EXPECT_EQ(formatDateTime(s.shortDateFormat, t, s) + " " + formatDateTime(s.longTimeFormat, t, s),
              c.formatted);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FromLocaleInfo,
    ::testing::Values(LocaleCase{"dottedDate", ",", ".", "%d.%m.%Y", "%T", ',', '.', '.', ':', "dd/MM/yyyy",
                                 "hh:nn:ss", "14.12.2025 13:05:09"},
                      // 12-hour clocks lose their AM/PM marker, so they are shown as 24-hour times.
                      LocaleCase{"monthFirst12Hour", ".", ",", "%m/%d/%Y", "%r", '.', ',', '/', ':',
                                 "MM/dd/yyyy", "hh:nn:ss", "12/14/2025 13:05:09"},
                      // A grouping mark wider than a byte falls back to the other of '.' and ','.
                      LocaleCase{"wideGrouping", ",", "\u202F", "%d/%m/%Y", "%H:%M:%S", ',', '.', '/', ':',
                                 "dd/MM/yyyy", "hh:nn:ss", "14/12/2025 13:05:09"},
                      LocaleCase{"isoDateDottedTime", ",", " ", "%Y-%m-%d", "%H.%M.%S", ',', ' ', '-', '.',
                                 "yyyy/MM/dd", "hh:nn:ss", "2025-12-14 13.05.09"},
                      LocaleCase{"trailingSeparator", ",", ".", "%Y. %m. %d.", "%H:%M:%S", ',', '.', '.', ':',
                                 "yyyy/ MM/ dd/", "hh:nn:ss", "2025. 12. 14. 13:05:09"},
                      LocaleCase{"letterLiterals", ".", ",", "%Y년 %m월 %d일", "%H시 %M분 %S초", '.', ',',
                                 '/', ':', "yyyy\"년\" MM\"월\" dd\"일\"", "hh\"시\" nn\"분\" ss\"초\"",
                                 "2025년 12월 14일 13시 05분 09초"},
                      LocaleCase{"unpadded", ".", "", "%-d/%-m/%Y", "%k:%-M", '.', ',', '/', ':', "d/M/yyyy",
                                 "h:n", "14/12/2025 13:5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormatSettings, ProcessDefaultIsReplaceable) {
    const FormatSettings saved = defaultFormatSettings();
    setDefaultFormatSettings(FormatSettings::brazilian());
    EXPECT_EQ(defaultFormatSettings(), FormatSettings::brazilian());
    setDefaultFormatSettings(saved);
    EXPECT_EQ(defaultFormatSettings(), saved);
}

} // namespace
} // namespace r08::core
