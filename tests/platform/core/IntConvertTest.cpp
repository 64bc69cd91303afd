#include "platform/core/IntConvert.h"

#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

namespace r08::core {
namespace {

struct IntCase {
    const char *text;
    std::optional<std::int32_t> expected;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ConvertsOrRefuses) {
    const IntCase &c = GetParam();
    EXPECT_EQ(tryStrToInt(c.text), c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Decimal, StrToIntTest,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"123", 123}, IntCase{"007", 7},
                                           IntCase{"+7", 7}, IntCase{"-42", -42}, IntCase{"-0", 0},
                                           IntCase{"2147483647", INT32_MAX},
                                           IntCase{"-2147483648", INT32_MIN}));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, StrToIntTest,
                         ::testing::Values(IntCase{"$1F", 31}, IntCase{"0x1F", 31}, IntCase{"0X1f", 31},
                                           IntCase{"x1F", 31}, IntCase{"X10", 16}, IntCase{"-$10", -16},
                                           IntCase{"$7FFFFFFF", INT32_MAX},
                                           IntCase{"$80000000", std::nullopt}, IntCase{"$", std::nullopt},
                                           IntCase{"0x", std::nullopt}, IntCase{"x", std::nullopt},
                                           IntCase{"$1G", std::nullopt}, IntCase{"0x-1", std::nullopt},
                                           IntCase{"$ 1", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Blanks, StrToIntTest,
                         ::testing::Values(IntCase{"  15", 15}, IntCase{" -3", -3},
                                           IntCase{"15 ", std::nullopt}, IntCase{"1 2", std::nullopt},
                                           IntCase{"- 1", std::nullopt}, IntCase{"\t5", std::nullopt},
                                           IntCase{"5\r", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Malformed, StrToIntTest,
                         ::testing::Values(IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt},
                                           IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                                           IntCase{"--1", std::nullopt}, IntCase{"+-1", std::nullopt},
                                           IntCase{"12a", std::nullopt}, IntCase{"1.5", std::nullopt},
                                           IntCase{"1,000", std::nullopt}, IntCase{"١٢", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(OutOfRange, StrToIntTest,
                         ::testing::Values(IntCase{"2147483648", std::nullopt},
                                           IntCase{"-2147483649", std::nullopt},
                                           IntCase{"99999999999999999999999", std::nullopt}));

TEST(StrToInt, ErrorQuotesTheTextAsGiven) {
    EXPECT_EQ(strToInt(" -12"), -12);
    try {
        strToInt("  12 ");
        FAIL() << "no exception";
    } catch (const ConvertError &e) {
        EXPECT_STREQ(e.what(), "'  12 ' is not a valid integer value");
    }
    try {
        strToInt("");
        FAIL() << "no exception";
    } catch (const ConvertError &e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(IntToStr, WritesPlainDecimal) {
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(intToStr(-1234567), "-1234567");
    EXPECT_EQ(intToStr(LLONG_MIN), "-9223372036854775808");
}

} // namespace
} // namespace r08::core
