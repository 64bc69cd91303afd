/*
 * Tests the numeric helpers behind the Oracle functions. oracleNumberText writes a double or
 * 64-bit integer the way Oracle prints a NUMBER, using a chosen decimal character.
 * parseOracleNumber reads text with or without a TO_CHAR-style format model. formatOracleNumber
 * lays a value out in such a model, with NumericCharacters supplying G and D; the default {} gives
 * '.' and ','. roundOracleNumber rounds at any decimal position. The shared RoundingCases table
 * checks that ROUND and formatted output agree. A bad model throws OracleError with ORA-01481.
 */
#include "platform/db/embedded/runtime/OracleNumbers.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sql/OracleError.h"
#include "tests/platform/core/RoundingCases.h"

namespace r08::sql {
namespace {

TEST(OracleNumberText, WritesFifteenSignificantDigitsWithoutALeadingZero) {
    struct Case {
        double value;
        char separator;
        const char *expected;
    };
    const Case cases[] = {
        {12, '.', "12"},
        {-3, '.', "-3"},
        {0, '.', "0"},
        {-0.0, '.', "0"},
        {0.5, '.', ".5"},
        {-0.25, '.', "-.25"},
        {1234.5, ',', "1234,5"},
        {0.1, '.', ".1"},
        {0.1 + 0.2, '.', ".3"}, // the binary noise past 15 digits never shows
        {1.0 / 3, '.', ".333333333333333"},
        {-2.0 / 3, '.', "-.666666666666667"},
        {123456789012.34567, '.', "123456789012.346"},
        {9007199254740992.0, '.', "9007199254740992"}, // whole numbers up to 2^53 keep every digit
        {-4503599627370497.0, '.', "-4503599627370497"},
        {1e-7, '.', ".0000001"},
        {123456789.125, '.', "123456789.125"},
        {1e20, '.', "100000000000000000000"},
        {1e37, '.', "10000000000000000000000000000000000000"},
        {-1e38, '.', "-1E+38"},
        {1.5e40, ',', "1,5E+40"},
    };
    // Streaming c.value names the failing case, because the case array has no labels.
    for (const Case &c : cases)
        EXPECT_EQ(oracleNumberText(c.value, c.separator), c.expected) << c.value;
}

// The integer overload keeps every digit. This includes the int64 minimum, whose magnitude has no
// positive int64, and 2^53 + 1, which a double could not hold.
TEST(OracleNumberText, WritesIntegersOfAnyWidthExactly) {
    EXPECT_EQ(oracleNumberText(42), "42");
    EXPECT_EQ(oracleNumberText(std::numeric_limits<std::int64_t>::min(), ','), "-9223372036854775808");
    EXPECT_EQ(oracleNumberText(9007199254740993LL), "9007199254740993"); // not representable as a double
}

// Surrounding blanks, a leading '+' or '-', a missing side of the decimal point ('-.5', '5.'), an
// exponent and leading zeros are all accepted. The second argument is the decimal character.
TEST(ParseOracleNumber, ReadsWhatToNumberAcceptsWithoutAFormat) {
    struct Case {
        const char *text;
        char separator;
        double expected;
    };
    const Case cases[] = {
        {"12", '.', 12}, {" 12 ", '.', 12},  {"-.5", '.', -0.5},    {"+3", '.', 3}, {"1,5", ',', 1.5},
        {"5.", '.', 5},  {"1e3", '.', 1000}, {"2.5E-1", '.', 0.25}, {"-0", '.', 0}, {"007", '.', 7},
    };
    for (const Case &c : cases) {
        const auto value = parseOracleNumber(c.text, c.separator);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.expected) << c.text;
    }
}

// Without a format, a group separator ("1,000") is refused, and so is a blank between sign and
// digits. Refused too are inf, nan, hex, and "1e999", which would overflow. When ',' is the
// decimal character, '.' is refused.
TEST(ParseOracleNumber, RefusesEverythingElse) {
    for (const char *text : {"", " ", ".", "-", "1.2.3", "1e", "1e+", "1 2", "abc", "1,000", "- 5", "inf",
                             "nan", "0x10", "1.5x", "1e999"})
        EXPECT_FALSE(parseOracleNumber(text, '.').has_value()) << text;
    EXPECT_FALSE(parseOracleNumber("1.5", ',').has_value());
}

// `expected` includes the reserved sign position and any '#' overflow fill.
struct FormatCase {
    double value;
    const char *format;
    const char *expected;
};

// The width is the model's length plus one sign position, so "999" gives '   5'. A '9' prints
// leading zeros as blanks, and '0' forces a digit; zero still shows one digit. S writes '+' or
// '-', and trailing MI writes '-' or a blank. Overflow fills length + 1 with '#' ("99" gives
// '###'). FM drops the padding and trailing zeros but keeps the point ('1.'). Lowercase models are
// accepted.
TEST(FormatOracleNumber, LaysOutDigitsSeparatorsAndSign) {
    const FormatCase cases[] = {
        {5, "999", "   5"},
        {-5, "999", "  -5"},
        {0, "999", "   0"},
        {1234.5, "9999.99", " 1234.50"},
        {0.5, "999.99", "    .50"},
        {0.5, "990.99", "   0.50"},
        {7, "000", " 007"},
        {12, "9,999", "    12"},
        {1234567.891, "9,999,999.99", " 1,234,567.89"},
        {-1234.5, "9G999D99", "-1,234.50"},
        {5, "S999", "  +5"},
        {-5, "S999", "  -5"},
        {5, "999S", "  5+"},
        {-5, "999MI", "  5-"},
        {5, "999MI", "  5 "},
        {1234, "99", "###"},
        {1234.5, "fm9g999d99", "1,234.5"},
        {-1234.5, "FM9999.99", "-1234.5"},
        {1, "FM999.99", "1."},
        {1.5, "FM990.00", "1.50"},
        {5, "FM999MI", "5"},
        {0, "FM999", "0"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatOracleNumber(c.value, c.format, {}), c.expected) << c.value << " " << c.format;
}

// Rounding uses the decimal value the double stands for, so 2.675 gives 2.68 and -0.001 rounds to
// an unsigned zero. 9.999 carries to 10.00, which "9.99" cannot hold, so it prints '#####'. The
// carry of 99.5 to 100 fits in "999".
TEST(FormatOracleNumber, RoundsTheDecimalValueHalfAwayFromZero) {
    const FormatCase cases[] = {
        // The double is just below 2.675; the NUMBER it stands for is not.
        {2.675, "9.99", " 2.68"},
        {-2.5, "9", "-3"},
        // Rounds to zero, which has no sign.
        {-0.001, "9.99", "  .00"},
        // Rounding carries into a position the format lacks.
        {9.999, "9.99", "#####"},
        {99.5, "999", " 100"},
        // Infinities (SQLite reads 1e999 as one) fit no model.
        {HUGE_VAL, "9999", "#####"},
        {-HUGE_VAL, "FM9.99", "#####"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatOracleNumber(c.value, c.format, {}), c.expected) << c.value << " " << c.format;
}

// Negative places round left of the point: (15.193, -1) gives 20 and (0.5, -1) gives 0. 400 places
// leave the value as it is, and -400 gives 0. 1.7e308 rounded at -308 becomes 2e308, which
// overflows to HUGE_VAL.
TEST(RoundOracleNumber, RoundsToAnyDecimalPositionHalfAwayFromZero) {
    struct Case {
        double value;
        int places;
        double expected;
    };
    const Case cases[] = {
        {15.193, -1, 20},
        {5, -1, 10},
        {0.5, -1, 0},
        {-15, -1, -20},
        {-14.9, -1, -10},
        {1250, -2, 1300},
        {999.5, 0, 1000},
        {2.675, 2, 2.68},
        {15.193, 1, 15.2},
        {15.193, 400, 15.193},
        {15.193, -400, 0},
        {1.5e300, -300, 2e300},
        {1.7e308, -308, HUGE_VAL},
        {HUGE_VAL, 0, HUGE_VAL},
    };
    // The comparison is exact, so each expected literal must be the same double the rounding
    // produces.
    for (const Case &c : cases)
        EXPECT_EQ(roundOracleNumber(c.value, c.places), c.expected) << c.value << " " << c.places;
}

// ROUND, and TO_CHAR with as many decimals, give the digits every place that rounds a number
// agrees on.
TEST(RoundOracleNumber, AgreesWithTheSharedRoundingRule) {
    // Only ROUND is checked when places are negative. Otherwise the model is FM, thirty 9s and a 0
    // (so at least one integer digit prints), followed by `places` zeros after a point. Its output
    // must match the case text exactly.
    for (const r08::testing::RoundingCase &c : r08::testing::kRoundingCases) {
        EXPECT_EQ(roundOracleNumber(c.value, c.places), std::stod(c.text)) << c.name;
        if (c.places < 0)
            continue;
        std::string format = "FM" + std::string(30, '9') + "0";
        if (c.places > 0)
            format += "." + std::string(static_cast<std::size_t>(c.places), '0');
        EXPECT_EQ(formatOracleNumber(c.value, format, {}), c.text) << c.name;
    }
}

TEST(FormatOracleNumber, TakesGAndDFromTheSession) {
    // fromNls(",.") makes D ',' and G '.'. The literal ',' and '.' in "9,999.99" keep their own
    // meaning regardless of the session.
    const NumericCharacters brazilian = NumericCharacters::fromNls(",.");
    EXPECT_EQ(formatOracleNumber(1234.5, "9G999D99", brazilian), " 1.234,50");
    EXPECT_EQ(formatOracleNumber(1234.5, "9,999.99", brazilian), " 1,234.50");
}

TEST(FormatOracleNumber, RefusesUnknownFormats) {
    // Every listed model must throw OracleError carrying ORA-01481. One that returns normally is
    // reported by ADD_FAILURE with the model text.
    for (const char *format : {"", "FM", "99X", "9.9.9", "MI999", "S99S", "9S9", "99.9,9", "$999"}) {
        try {
            formatOracleNumber(1, format, {});
            ADD_FAILURE() << format;
        } catch (const OracleError &e) {
            EXPECT_STREQ(e.what(), "ORA-01481: invalid number format model") << format;
        }
    }
}

TEST(ParseOracleNumberWithFormat, ReadsTextLaidOutByTheFormat) {
    // Group characters must match G or ',' as the model places them, MI reads a trailing minus,
    // and S requires an explicit sign. A leading '-' is still read without S. Text the model
    // cannot hold gives nullopt, but an invalid model throws.
    const NumericCharacters brazilian = NumericCharacters::fromNls(",.");
    EXPECT_EQ(parseOracleNumber("1.234,56", "9G999D99", brazilian), 1234.56);
    EXPECT_EQ(parseOracleNumber(" 1,234.5 ", "9,999.99", {}), 1234.5);
    EXPECT_EQ(parseOracleNumber("12-", "99MI", {}), -12);
    EXPECT_EQ(parseOracleNumber("+12", "S99", {}), 12);
    EXPECT_EQ(parseOracleNumber("-12", "99", {}), -12);

    EXPECT_EQ(parseOracleNumber("123", "99", {}), std::nullopt);     // more digits than positions
    EXPECT_EQ(parseOracleNumber("1.234", "9.99", {}), std::nullopt); // more decimals than positions
    EXPECT_EQ(parseOracleNumber("1,5", "9D9", {}), std::nullopt);    // D is the session's '.'
    EXPECT_EQ(parseOracleNumber("12", "S99", {}), std::nullopt);     // S wants a sign
    EXPECT_EQ(parseOracleNumber("", "99", {}), std::nullopt);
    EXPECT_THROW(parseOracleNumber("12", "9X", {}), OracleError);
}

} // namespace
} // namespace r08::sql
