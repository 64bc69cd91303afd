#include "platform/core/FloatConvert.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

namespace r08::core {
namespace {

struct ParseCase {
    const char *text;
    std::optional<double> expected;
};

class StrToFloatBrazilian : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrToFloatBrazilian, ConvertsOrRefuses) {
    const ParseCase &c = GetParam();
    const std::optional<double> out = tryStrToFloat(c.text, FormatSettings::brazilian());
    ASSERT_EQ(out.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (out) {
        EXPECT_DOUBLE_EQ(*out, *c.expected) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Valid, StrToFloatBrazilian,
    ::testing::Values(ParseCase{"12", 12}, ParseCase{"1,5", 1.5}, ParseCase{"-0,25", -0.25},
                      ParseCase{"+3", 3}, ParseCase{",5", 0.5}, ParseCase{"5,", 5}, ParseCase{"  7,5  ", 7.5},
                      ParseCase{"1,5E3", 1500}, ParseCase{"-2e-2", -0.02}, ParseCase{"1E+2", 100},
                      ParseCase{"1,7976931348623157E308", std::numeric_limits<double>::max()}));

INSTANTIATE_TEST_SUITE_P(Invalid, StrToFloatBrazilian,
                         ::testing::Values(ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                                           ParseCase{"1.5", std::nullopt}, // '.' is the grouping mark here
                                           ParseCase{"1.000,5", std::nullopt}, // no grouping accepted
                                           ParseCase{",", std::nullopt}, ParseCase{"-", std::nullopt},
                                           ParseCase{"e5", std::nullopt}, ParseCase{"1e", std::nullopt},
                                           ParseCase{"1e+", std::nullopt}, ParseCase{"1,5x", std::nullopt},
                                           ParseCase{"1 5", std::nullopt}, ParseCase{"nan", std::nullopt},
                                           ParseCase{"inf", std::nullopt}, ParseCase{"0x10", std::nullopt},
                                           ParseCase{"1e400", std::nullopt}));

TEST(StrToFloat, UsesTheSettingsSeparatorAndQuotesTheText) {
    FormatSettings dot;
    EXPECT_DOUBLE_EQ(strToFloat("1.5", dot), 1.5);
    try {
        strToFloat("1,5", dot);
        FAIL() << "no exception";
    } catch (const ConvertError &e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
}

struct FormatCase {
    double value;
    const char *expected;
};

class FloatToStrGeneral : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrGeneral, WritesShortestGeneralForm) {
    EXPECT_EQ(floatToStr(GetParam().value, FormatSettings()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatToStrGeneral,
    ::testing::Values(FormatCase{0, "0"}, FormatCase{-0.0, "0"}, FormatCase{100, "100"},
                      FormatCase{1.5, "1.5"}, FormatCase{-0.25, "-0.25"}, FormatCase{0.1 + 0.2, "0.3"},
                      FormatCase{1.0 / 3, "0.333333333333333"}, FormatCase{2.0 / 3, "0.666666666666667"},
                      FormatCase{1234567.125, "1234567.125"},
                      // The 16th digit is a written 5, whatever the binary value below it.
                      FormatCase{0.1234567890123455, "0.123456789012346"},
                      FormatCase{2.000000000000005, "2.00000000000001"}, FormatCase{1e14, "100000000000000"},
                      FormatCase{999999999999999, "999999999999999"}, FormatCase{1e15, "1E15"},
                      FormatCase{123456789012345678.0, "1.23456789012346E17"},
                      FormatCase{9.9999999999999999e14, "1E15"}, FormatCase{0.0001, "0.0001"},
                      FormatCase{0.00012, "0.00012"}, FormatCase{0.00001, "1E-5"},
                      FormatCase{-1.5e-7, "-1.5E-7"}, FormatCase{1e300, "1E300"},
                      FormatCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                      FormatCase{std::numeric_limits<double>::infinity(), "INF"},
                      FormatCase{-std::numeric_limits<double>::infinity(), "-INF"}));

TEST(FloatToStr, UsesTheSettingsSeparatorAndPrecision) {
    const FormatSettings br = FormatSettings::brazilian();
    EXPECT_EQ(floatToStr(1234.5, br), "1234,5");
    EXPECT_EQ(floatToStr(-2.5e-6, br), "-2,5E-6");
    EXPECT_EQ(floatToStr(static_cast<double>(0.1f), br, 7), "0,1");
    EXPECT_EQ(floatToStr(static_cast<double>(0.1f), br), "0,100000001490116");
}

TEST(FloatToStr, ReadsBackUnderTheSameSettings) {
    const FormatSettings br = FormatSettings::brazilian();
    for (const double v : {0.1, -123.456, 6.02214076e23, 1.602e-19, 46005.375}) {
        const std::optional<double> back = tryStrToFloat(floatToStr(v, br), br);
        ASSERT_TRUE(back) << v;
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << v;
    }
}

} // namespace
} // namespace r08::core
