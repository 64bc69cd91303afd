#include "platform/core/DecimalDigits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/platform/core/RoundingCases.h"

namespace r08::core {
namespace {

using r08::testing::kRoundingCases;
using r08::testing::RoundingCase;

class Rounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, RoundsTheShortestDecimalHalfAwayFromZero) {
    const RoundingCase &c = GetParam();
    const DecimalDigits digits = DecimalDigits::fromDouble(c.value);
    if (c.places >= 0)
        EXPECT_EQ(digits.fixed(c.places), c.text);
    else
        EXPECT_EQ(digits.roundedTo(c.places).fixed(0), c.text);
    EXPECT_EQ(digits.roundedTo(c.places).toDouble(), std::stod(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, Rounding, ::testing::ValuesIn(kRoundingCases),
                         [](const auto &info) { return info.param.name; });

TEST(DecimalDigits, HoldsTheShortestFormWithoutOuterZeros) {
    const struct {
        double value;
        bool negative;
        const char *digits;
        int exponent;
    } cases[] = {{1.005, false, "1005", -3}, {-1200, true, "12", 2},
                 {1e21, false, "1", 21},     {0.1 + 0.2, false, "30000000000000004", -17},
                 {5e-324, false, "5", -324}, {0.0, false, "", 0},
                 {-0.0, false, "", 0},       {HUGE_VAL, false, "", 0}};
    for (const auto &c : cases) {
        const DecimalDigits d = DecimalDigits::fromDouble(c.value);
        EXPECT_EQ(d.negative(), c.negative) << c.value;
        EXPECT_EQ(d.digits(), c.digits) << c.value;
        EXPECT_EQ(d.exponent(), c.exponent) << c.value;
    }
}

TEST(DecimalDigits, RoundsToSignificantDigitsAndTruncates) {
    const DecimalDigits third = DecimalDigits::fromDouble(2.0 / 3);
    EXPECT_EQ(third.roundedToSignificant(15).fixed(16), "0.6666666666666670");
    EXPECT_EQ(DecimalDigits::fromDouble(99.95).roundedToSignificant(3).fixed(1), "100.0");
    EXPECT_EQ(DecimalDigits::fromDouble(-15.99).truncatedTo(1).fixed(2), "-15.90");
    EXPECT_EQ(DecimalDigits::fromDouble(1999).truncatedTo(-3).fixed(0), "1000");
    EXPECT_TRUE(DecimalDigits::fromDouble(-0.9).truncatedTo(0).isZero());
    // Places far beyond any double's digits change nothing, or leave zero.
    const DecimalDigits value = DecimalDigits::fromDouble(15.193);
    EXPECT_EQ(value.roundedTo(std::numeric_limits<int>::max()), value);
    EXPECT_TRUE(value.roundedTo(std::numeric_limits<int>::min()).isZero());
    EXPECT_TRUE(value.truncatedTo(std::numeric_limits<int>::min()).isZero());
}

TEST(DecimalDigits, ReadsBackAsTheNearestDoubleOrBeyondTheRange) {
    EXPECT_EQ(DecimalDigits::fromDouble(1.5e300).roundedTo(-300).toDouble(), 2e300);
    EXPECT_EQ(DecimalDigits::fromDouble(1.7e308).roundedTo(-308).toDouble(), HUGE_VAL);
    EXPECT_EQ(DecimalDigits::fromDouble(-1.7e308).roundedTo(-308).toDouble(), -HUGE_VAL);
    EXPECT_EQ(DecimalDigits::fromDouble(-2.675).roundedTo(2).toDouble(), -2.68);
}

TEST(DecimalDigits, GroupsTheIntegerDigitsByThousands) {
    EXPECT_EQ(groupThousands("", '.'), "");
    EXPECT_EQ(groupThousands("123", '.'), "123");
    EXPECT_EQ(groupThousands("1234", '.'), "1.234");
    EXPECT_EQ(groupThousands("1234567", ','), "1,234,567");
    EXPECT_EQ(DecimalDigits::fromDouble(-1234567.891).fixed(2, ',', '.'), "-1.234.567,89");
    EXPECT_EQ(DecimalDigits::fromDouble(999.5).fixed(0, ',', '.'), "1.000");
    EXPECT_EQ(DecimalDigits::fromDouble(0.25).fixed(1, ',', '.'), "0,3");
}

} // namespace
} // namespace r08::core
