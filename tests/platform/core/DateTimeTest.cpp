#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

namespace r08::core {
namespace {

DateParts parts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    DateParts p;
    p.year = y, p.month = mo, p.day = d, p.hour = h, p.minute = mi, p.second = s, p.millisecond = ms;
    return p;
}

void expectParts(const DateParts &actual, const DateParts &expected) {
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
    EXPECT_EQ(actual.millisecond, expected.millisecond);
}

struct DayCase {
    DateParts date;
    TDateTime value;
};

class DayCount : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayCount, EncodesAndDecodesBothWays) {
    const DayCase &c = GetParam();
    EXPECT_DOUBLE_EQ(encodeDateTime(c.date), c.value);
    expectParts(decodeDateTime(c.value), c.date);
}

INSTANTIATE_TEST_SUITE_P(Dates, DayCount,
                         ::testing::Values(DayCase{parts(1899, 12, 30), 0}, DayCase{parts(1899, 12, 31), 1},
                                           DayCase{parts(1900, 1, 1), 2}, DayCase{parts(1899, 12, 29), -1},
                                           DayCase{parts(2024, 2, 29), 45351},
                                           DayCase{parts(2025, 12, 14), 46005},
                                           DayCase{parts(1, 1, 1), -693593},
                                           DayCase{parts(9999, 12, 31), 2958465}));

// Before the epoch the day part counts back but the fraction still counts forward from midnight.
INSTANTIATE_TEST_SUITE_P(Times, DayCount,
                         ::testing::Values(DayCase{parts(1899, 12, 30, 12), 0.5},
                                           DayCase{parts(1899, 12, 30, 6), 0.25},
                                           DayCase{parts(2025, 12, 14, 18), 46005.75},
                                           DayCase{parts(1899, 12, 29, 6), -1.25},
                                           DayCase{parts(1899, 12, 28, 18), -2.75},
                                           DayCase{parts(2025, 12, 14, 9, 5, 3, 250),
                                                   46005 + (9 * 3600 + 5 * 60 + 3.25) / 86400}));

TEST(DecodeDateTime, NegativeHalfDayIsNoonOfTheEpoch) {
    expectParts(decodeDateTime(-0.5), parts(1899, 12, 30, 12));
}

TEST(DecodeDateTime, RoundsToTheNearestMillisecond) {
    expectParts(decodeDateTime(46005.0 + 0.4 / 86400000), parts(2025, 12, 14));
    expectParts(decodeDateTime(46006.0 - 0.4 / 86400000), parts(2025, 12, 15));
    expectParts(decodeDateTime(46005.0 + 1.6 / 86400000), parts(2025, 12, 14, 0, 0, 0, 2));
}

class InvalidDate : public ::testing::TestWithParam<DateParts> {};

TEST_P(InvalidDate, IsRefused) {
    EXPECT_FALSE(tryEncodeDateTime(GetParam()));
    EXPECT_THROW(encodeDateTime(GetParam()), ConvertError);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidDate,
                         ::testing::Values(parts(2025, 2, 29), parts(1900, 2, 29), parts(2025, 4, 31),
                                           parts(2025, 13, 1), parts(2025, 0, 1), parts(2025, 1, 0),
                                           parts(0, 1, 1), parts(10000, 1, 1), parts(2025, 1, 1, 24),
                                           parts(2025, 1, 1, 0, 60), parts(2025, 1, 1, 0, 0, 60),
                                           parts(2025, 1, 1, 0, 0, 0, 1000), parts(2025, 1, 1, -1)));

TEST(IsValidDate, FollowsGregorianLeapYears) {
    EXPECT_TRUE(isValidDate(2000, 2, 29));
    EXPECT_TRUE(isValidDate(2024, 2, 29));
    EXPECT_FALSE(isValidDate(2100, 2, 29));
    EXPECT_EQ(encodeDate(2000, 3, 1) - encodeDate(2000, 2, 28), 2);
}

struct FormatCase {
    const char *pattern;
    const char *expected;
};

class FormatDateTime : public ::testing::TestWithParam<FormatCase> {};

// 2025-12-14 09:05:03.042 under settings whose separators differ from the pattern's.
TEST_P(FormatDateTime, ExpandsPatternLetters) {
    FormatSettings s;
    s.dateSeparator = '-';
    s.timeSeparator = '.';
    const TDateTime t = encodeDateTime(parts(2025, 12, 14, 9, 5, 3, 42));
    EXPECT_EQ(formatDateTime(GetParam().pattern, t, s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTime,
    ::testing::Values(FormatCase{"dd/mm/yyyy hh:mm:ss", "14-12-2025 09.05.03"}, // mm after hh is minutes
                      FormatCase{"yymmdd", "251214"}, FormatCase{"d/m/yy h:n:s", "14-12-25 9.5.3"},
                      FormatCase{"DD/MM/YYYY HH:NN", "14-12-2025 09.05"},
                      FormatCase{"hh:nn:ss.zzz", "09.05.03.042"}, FormatCase{"h 'h' m", "9 h 5"},
                      FormatCase{"\"dd\" dd", "dd 14"}, FormatCase{"mm/dd", "12-14"},
                      FormatCase{"'unterminated", "unterminated"}));

TEST(FormatDateTime, BrazilianDateAndTime) {
    const FormatSettings br = FormatSettings::brazilian();
    const TDateTime t = encodeDateTime(parts(2025, 1, 4, 23, 59, 58));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", t, br), "04/01/2025");
    EXPECT_EQ(formatDateTime(br.shortDateFormat + " " + br.longTimeFormat, t, br), "04/01/2025 23:59:58");
}

} // namespace
} // namespace r08::core
