#include "platform/db/embedded/runtime/OracleDates.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/sql/OracleError.h"

namespace r08::sql {
namespace {

core::TDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int millisecond = 0) {
    return core::encodeDateTime({year, month, day, hour, minute, second, millisecond});
}

// The ORA code a call throws, or 0.
template <typename F> int oracleCode(F &&call) {
    try {
        call();
    } catch (const OracleError &e) {
        return e.code();
    }
    return 0;
}

TEST(CanonicalDateText, WritesDateAndTimeRoundedToTheSecond) {
    EXPECT_EQ(canonicalDateText(at(2025, 12, 14, 10, 30, 5)), "2025-12-14 10:30:05");
    EXPECT_EQ(canonicalDateText(at(2025, 12, 14)), "2025-12-14 00:00:00");
    EXPECT_EQ(canonicalDateText(at(2025, 12, 14, 10, 30, 5, 499)), "2025-12-14 10:30:05");
    EXPECT_EQ(canonicalDateText(at(2025, 12, 31, 23, 59, 59, 500)), "2026-01-01 00:00:00");
    EXPECT_EQ(canonicalDateText(at(1899, 12, 29, 6)), "1899-12-29 06:00:00"); // before the day count's origin
    EXPECT_EQ(canonicalDateText(at(1, 1, 1)), "0001-01-01 00:00:00");
}

TEST(CanonicalDateText, RefusesDayCountsOutsideTheYearsOfADate) {
    for (double value : {1e9, -1e9, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(oracleCode([&] { canonicalDateText(value); }), 1841) << value;
}

TEST(ParseCanonicalDateText, ReadsTheCanonicalFormOnly) {
    EXPECT_EQ(parseCanonicalDateText("2025-12-14 10:30:05"), at(2025, 12, 14, 10, 30, 5));
    EXPECT_EQ(parseCanonicalDateText("2025-12-14 10:30:05.4"), at(2025, 12, 14, 10, 30, 5));
    EXPECT_EQ(parseCanonicalDateText("2025-12-31 23:59:59.5"), at(2026, 1, 1));
    for (const char *text :
         {"2025-02-29 00:00:00", "2025-12-14", "2025-12-14T10:30:05", "2025-12-14 24:00:00",
          "2025-12-14 10:30:05.", "2025-12-14 10:30:05 ", "14/12/2025 10:30:05", ""})
        EXPECT_EQ(parseCanonicalDateText(text), std::nullopt) << text;
}

struct FormatCase {
    core::TDateTime value;
    const char *format;
    const char *expected;
};

TEST(FormatOracleDate, WritesEachElement) {
    const core::TDateTime sunday = at(2025, 12, 14, 10, 30, 5);
    const FormatCase cases[] = {
        {sunday, "DD-MON-RR", "14-DEC-25"},
        {sunday, "dd/mm/yyyy hh24:mi:ss", "14/12/2025 10:30:05"},
        {sunday, "Mon", "Dec"},
        {sunday, "mon", "dec"},
        {sunday, "MONTH", "DECEMBER "},
        {sunday, "FMMonth", "December"},
        {sunday, "Day", "Sunday   "},
        {sunday, "FMDay, DD", "Sunday, 14"},
        {sunday, "DY D", "SUN 1"},
        {sunday, "HH:MI AM", "10:30 AM"},
        {sunday, "YY RRRR", "25 2025"},
        {sunday, "\"dia\" DD;", "dia 14;"},
        {at(2025, 12, 14, 22, 5), "HH12:MI pm", "10:05 pm"},
        {at(2025, 12, 14, 0, 5), "HH:MI Am", "12:05 Am"},
        {at(2025, 3, 5), "FMDD/FMMM", "5/03"}, // a second FM turns the padding back on
        {at(800, 3, 5), "YYYY FMYYYY", "0800 800"},
        {at(2025, 12, 14, 15, 5), "HH:MI A.M.", "03:05 P.M."},
        {sunday, "HH:MI p.m.", "10:30 a.m."},
        {at(2000, 1, 1), "J", "2451545"},
        // Days before 1582 are of the Gregorian calendar, as every DATE here.
        {at(1, 1, 1, 23, 59), "J", "1721426"},
        {at(9999, 12, 31), "J", "5373484"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatOracleDate(c.value, c.format), c.expected) << c.format;
}

TEST(FormatOracleDate, RefusesUnknownElements) {
    for (const char *format : {"DD/XX", "DDD", "YYYYY", "\"open", "DD T HH24"})
        EXPECT_EQ(oracleCode([&] { formatOracleDate(at(2025, 12, 14), format); }), 1821) << format;
}

struct ParseCase {
    const char *text;
    const char *format;
    const char *expected;
};

TEST(ParseOracleDate, AcceptsWhatOracleAccepts) {
    const ParseCase cases[] = {
        {"14-DEC-25", "DD-MON-RR", "2025-12-14 00:00:00"},
        {"14-dec-75", "DD-MON-RR", "1975-12-14 00:00:00"},
        {"14-Dec-1999", "DD-MON-RR", "1999-12-14 00:00:00"}, // RR reads four digits as RRRR
        {"14-12-2025", "DD/MM/YYYY", "2025-12-14 00:00:00"}, // any punctuation for punctuation
        {"14122025", "DDMMYYYY", "2025-12-14 00:00:00"},
        {"14.12.2025", "DD-MM-YYYY", "2025-12-14 00:00:00"},
        {"1/2/2025", "DD/MM/YYYY", "2025-02-01 00:00:00"},
        {"14/12/2025", "DD/MM/YY", "2025-12-14 00:00:00"},
        {"251214", "YYMMDD", "2025-12-14 00:00:00"},
        {"14-DECEMBER-2025", "DD-MON-YYYY", "2025-12-14 00:00:00"}, // MON reads the full name
        {"14-DEC-2025", "DD/MM/YYYY", "2025-12-14 00:00:00"},       // and MM a name
        {"  14/12/2025  ", "DD/MM/YYYY", "2025-12-14 00:00:00"},
        {"14/12/2025", "DD/MM/YYYY HH24:MI:SS", "2025-12-14 00:00:00"},
        {"14/12/2025 10:30", "DD/MM/YYYY HH24:MI:SS", "2025-12-14 10:30:00"},
        {"14/12/2025 10:30 PM", "DD/MM/YYYY HH:MI AM", "2025-12-14 22:30:00"},
        {"14/12/2025 12:15 a.m.", "DD/MM/YYYY HH12:MI AM", "2025-12-14 00:15:00"},
        {"Sunday 14/12/2025", "DAY DD/MM/YYYY", "2025-12-14 00:00:00"},
        {"2025-12-14T10:30", "YYYY-MM-DD\"T\"HH24:MI", "2025-12-14 10:30:00"},
        {"14/12/2025 10:30 P.M.", "DD/MM/YYYY HH:MI A.M.", "2025-12-14 22:30:00"},
        {"2451545", "J", "2000-01-01 00:00:00"},
        {"2461024 15:05", "J HH24:MI", "2025-12-14 15:05:00"},
        {"2461024 14/12/2025", "J DD/MM/YYYY", "2025-12-14 00:00:00"}, // fields that agree with the day
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(canonicalDateText(parseOracleDate(c.text, c.format)), c.expected)
            << c.text << " / " << c.format;
}

TEST(ParseOracleDate, RefusesWithOraclesMessages) {
    struct Case {
        const char *text;
        const char *format;
        int code;
    };
    const Case cases[] = {
        {"14/12/2025", "DD-MON-RR", 1843},
        {"14/13/2025", "DD/MM/YYYY", 1843},
        {"14/12/2025", "DD", 1830},
        {"14/12/2025 10:30", "DD/MM/YYYY", 1830},
        {"14/12", "DD/MM/YYYY", 1840},
        {"32/12/2025", "DD/MM/YYYY", 1847},
        {"29/02/2025", "DD/MM/YYYY", 1839},
        {"14/12/0000", "DD/MM/YYYY", 1841},
        {"AB/12/2025", "DD/MM/YYYY", 1858},
        {"14/12/2025 24:00", "DD/MM/YYYY HH24:MI", 1850},
        {"14/12/2025 13:00", "DD/MM/YYYY HH:MI", 1849},
        {"14/12/2025 10:60", "DD/MM/YYYY HH24:MI", 1851},
        {"14/12/2025 10:00:60", "DD/MM/YYYY HH24:MI:SS", 1852},
        {"14/12/2025 10:00 XM", "DD/MM/YYYY HH:MI AM", 1855},
        {"Funday 14/12/2025", "DAY DD/MM/YYYY", 1846},
        {"Monday 14/12/2025", "DAY DD/MM/YYYY", 1835},
        {"2025-12-14X10:30", "YYYY-MM-DD\"T\"HH24:MI", 1861},
        {"14/12/2025", "DD/MM/YYYY/XX", 1821},
        {"2461024 2024", "J YYYY", 1831},
        {"2461024 11", "J MM", 1833},
        {"2461024 13", "J DD", 1834},
        {"0", "J", 1854},
        {"5373485", "J", 1854},
        {"1721425", "J", 1841}, // 31 December 1 BC: before the first year a DATE holds
    };
    for (const Case &c : cases)
        EXPECT_EQ(oracleCode([&] { parseOracleDate(c.text, c.format); }), c.code)
            << c.text << " / " << c.format;
}

TEST(ParseOracleDate, ErrorMessagesAreOraclesWords) {
    try {
        parseOracleDate("14/12/2025", "DD-MON-RR");
        FAIL();
    } catch (const OracleError &e) {
        EXPECT_STREQ(e.what(), "ORA-01843: not a valid month");
    }
}

// Dates written and read back: every day of two years (a leap day, every weekday and month
// length) and a sparse walk over the whole RR century.
TEST(ParseOracleDate, ReadsBackWhatFormatWrote) {
    struct Case {
        const char *format;
        bool hasTime;
    };
    struct Walk {
        core::TDateTime from, to;
        int step;
    };
    for (const Case c : {Case{"DD-MON-RR", false}, Case{"FMDay, DD Month YYYY", false},
                         Case{"DY DD/MM/RRRR HH24:MI:SS", true}}) {
        for (const Walk w :
             {Walk{at(2023, 1, 1), at(2025, 1, 1), 1}, Walk{at(1950, 1, 1), at(2050, 1, 1), 97}}) {
            for (core::TDateTime day = w.from; day < w.to; day += w.step) {
                const core::TDateTime value = day + 0.75;
                const std::string text = formatOracleDate(value, c.format);
                ASSERT_EQ(parseOracleDate(text, c.format), c.hasTime ? value : day)
                    << text << " / " << c.format;
            }
        }
    }
}

} // namespace
} // namespace r08::sql
