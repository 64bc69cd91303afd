#include "platform/core/Variant.h"

#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

namespace r08::core {
namespace {

std::string conversionError(const std::function<void()> &convert) {
    try {
        convert();
    } catch (const ConvertError &e) {
        return e.what();
    }
    return "no error";
}

enum class Kind { Neither, Text, Number };

struct CodeCase {
    Variant value;
    std::uint16_t code;
    Kind kind;
};

class VariantTypeCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(VariantTypeCode, FollowsTheOleNumbering) {
    EXPECT_EQ(GetParam().value.typeCode(), GetParam().code);
}

// Dates and booleans are no numbers; arrays and references are neither, whatever their base code.
TEST_P(VariantTypeCode, IsATextOrANumberByItsCode) {
    EXPECT_EQ(GetParam().value.isText(), GetParam().kind == Kind::Text);
    EXPECT_EQ(GetParam().value.isNumber(), GetParam().kind == Kind::Number);
}

using enum Kind;
INSTANTIATE_TEST_SUITE_P(
    Factories, VariantTypeCode,
    ::testing::Values(
        CodeCase{Variant(), 0, Neither}, CodeCase{Variant::null(), 1, Neither},
        CodeCase{Variant::fromInt16(1), 2, Number}, CodeCase{Variant::fromInt32(1), 3, Number},
        CodeCase{Variant::fromSingle(1), 4, Number}, CodeCase{Variant::fromDouble(1), 5, Number},
        CodeCase{Variant::fromCurrency(1), 6, Number}, CodeCase{Variant::fromDate(1), 7, Neither},
        CodeCase{Variant::fromOleString("a"), 8, Text}, CodeCase{Variant::fromBoolean(true), 11, Neither},
        CodeCase{Variant::fromShortInt(1), 16, Number}, CodeCase{Variant::fromByte(1), 17, Number},
        CodeCase{Variant::fromWord(1), 18, Number}, CodeCase{Variant::fromLongWord(1), 19, Number},
        CodeCase{Variant::fromInt64(1), 20, Number}, CodeCase{Variant::fromUInt64(1), 21, Number},
        CodeCase{Variant::fromAnsiString("a"), 256, Text},
        CodeCase{Variant::fromUnicodeString("1"), 258, Text},
        CodeCase{Variant::withTypeCode(varArray | varInteger), 0x2003, Neither},
        CodeCase{Variant::withTypeCode(varByRef | varOleStr), 0x4008, Neither}));

TEST(Variant, NullAndEmpty) {
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant().isNull());
    EXPECT_FALSE(Variant::null().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant::fromInt32(0).isNull());
    EXPECT_FALSE(Variant::fromUnicodeString("").isNull());
}

TEST(Variant, EmptyReadsAsZeroAndNullConvertsToNothing) {
    EXPECT_EQ(Variant().toDouble(), 0);
    EXPECT_EQ(Variant().toInt64(), 0);
    EXPECT_EQ(Variant().toDateTime(), 0);
    EXPECT_EQ(Variant().toString(), "");
    const Variant null = Variant::null();
    EXPECT_EQ(conversionError([&] { null.toDouble(); }),
              "Could not convert variant of type (Null) into type (Double)");
    EXPECT_EQ(conversionError([&] { null.toInt64(); }),
              "Could not convert variant of type (Null) into type (Int64)");
    EXPECT_EQ(conversionError([&] { null.toDateTime(); }),
              "Could not convert variant of type (Null) into type (Date)");
    EXPECT_EQ(conversionError([&] { null.toString(); }),
              "Could not convert variant of type (Null) into type (UnicodeString)");
}

TEST(Variant, OddCodesConvertToNothing) {
    const Variant array = Variant::withTypeCode(varArray | varDouble);
    EXPECT_EQ(conversionError([&] { array.toDouble(); }),
              "Could not convert variant of type (Array Double) into type (Double)");
    const Variant byRef = Variant::withTypeCode(varByRef | varUString);
    EXPECT_EQ(conversionError([&] { byRef.toString(); }),
              "Could not convert variant of type (ByRef UnicodeString) into type (UnicodeString)");
    const Variant dispatch = Variant::withTypeCode(9);
    EXPECT_EQ(conversionError([&] { dispatch.toInt64(); }),
              "Could not convert variant of type (Dispatch) into type (Int64)");
    EXPECT_EQ(varTypeName(0x0FFF), "$0FFF");
}

TEST(Variant, PlainCodesMadeByNumberHoldZero) {
    EXPECT_EQ(Variant::withTypeCode(varInteger), Variant::fromInt32(0));
    EXPECT_EQ(Variant::withTypeCode(varCurrency).toString(), "0");
    EXPECT_EQ(Variant::withTypeCode(varString).toString(), "");
    EXPECT_EQ(Variant::withTypeCode(varBoolean).toInt64(), 0);
}

struct DoubleCase {
    Variant value;
    double expected;
};

class VariantToDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(VariantToDouble, Converts) {
    EXPECT_DOUBLE_EQ(GetParam().value.toDouble(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariantToDouble,
    ::testing::Values(DoubleCase{Variant::fromInt16(-7), -7}, DoubleCase{Variant::fromSingle(0.5f), 0.5},
                      DoubleCase{Variant::fromCurrency(12.3456), 12.3456},
                      DoubleCase{Variant::fromCurrency(1.23456), 1.2346}, // kept to four places
                      DoubleCase{Variant::fromDate(46005.75), 46005.75},
                      DoubleCase{Variant::fromBoolean(true), -1}, DoubleCase{Variant::fromBoolean(false), 0},
                      DoubleCase{Variant::fromByte(255), 255},
                      DoubleCase{Variant::fromUInt64(UINT64_MAX), 18446744073709551615.0},
                      DoubleCase{Variant::fromUnicodeString(" 2.5 "), 2.5},
                      DoubleCase{Variant::fromAnsiString("-1e3"), -1000}));

struct IntCase {
    Variant value;
    std::int64_t expected;
};

class VariantToInt64 : public ::testing::TestWithParam<IntCase> {};

TEST_P(VariantToInt64, ConvertsRoundingHalfToEven) {
    EXPECT_EQ(GetParam().value.toInt64(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariantToInt64,
    ::testing::Values(IntCase{Variant::fromDouble(2.5), 2}, IntCase{Variant::fromDouble(3.5), 4},
                      IntCase{Variant::fromDouble(-2.5), -2}, IntCase{Variant::fromDouble(2.51), 3},
                      IntCase{Variant::fromCurrency(2.5), 2}, IntCase{Variant::fromCurrency(3.5), 4},
                      IntCase{Variant::fromCurrency(-3.5), -4}, IntCase{Variant::fromCurrency(-2.5001), -3},
                      IntCase{Variant::fromDate(46005.75), 46006}, IntCase{Variant::fromBoolean(true), -1},
                      IntCase{Variant::fromInt64(INT64_MIN), INT64_MIN},
                      IntCase{Variant::fromUInt64(INT64_MAX), INT64_MAX},
                      IntCase{Variant::fromUnicodeString("9007199254740993"), 9007199254740993},
                      IntCase{Variant::fromUnicodeString(" +12 "), 12},
                      IntCase{Variant::fromUnicodeString("4.5"), 4}));

TEST(Variant, ToInt64RefusesWhatDoesNotFit) {
    EXPECT_EQ(conversionError([] { Variant::fromUInt64(UINT64_MAX).toInt64(); }),
              "Could not convert variant of type (UInt64) into type (Int64)");
    EXPECT_EQ(conversionError([] { Variant::fromDouble(9.3e18).toInt64(); }),
              "Could not convert variant of type (Double) into type (Int64)");
    EXPECT_EQ(
        conversionError([] { Variant::fromDouble(std::numeric_limits<double>::quiet_NaN()).toInt64(); }),
        "Could not convert variant of type (Double) into type (Int64)");
    EXPECT_EQ(conversionError([] { Variant::fromAnsiString("12a").toInt64(); }),
              "Could not convert variant of type (String) into type (Int64)");
    EXPECT_EQ(conversionError([] { Variant::fromCurrency(1e15); }),
              "Could not convert variant of type (Double) into type (Currency)");
}

TEST(Variant, TextThatIsNoNumber) {
    EXPECT_EQ(conversionError([] { Variant::fromUnicodeString("1,5").toDouble(); }),
              "Could not convert variant of type (UnicodeString) into type (Double)");
    EXPECT_EQ(conversionError([] { Variant::fromOleString("").toDouble(); }),
              "Could not convert variant of type (OleStr) into type (Double)");
    EXPECT_EQ(conversionError([] { Variant::fromUnicodeString("46005").toDateTime(); }),
              "Could not convert variant of type (UnicodeString) into type (Date)");
}

TEST(Variant, ToDateTimeTakesNumbersAsDayCounts) {
    EXPECT_EQ(Variant::fromDate(46005.5).toDateTime(), 46005.5);
    EXPECT_EQ(Variant::fromInt32(46005).toDateTime(), 46005);
    EXPECT_EQ(Variant::fromDouble(-1.25).toDateTime(), -1.25);
}

// Variants write numbers the same way under any locale; dates follow the default settings.
class VariantToString : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = defaultFormatSettings();
        setDefaultFormatSettings(FormatSettings::brazilian());
    }
    void TearDown() override { setDefaultFormatSettings(saved_); }

private:
    FormatSettings saved_;
};

TEST_F(VariantToString, NumbersInPlainNotation) {
    EXPECT_EQ(Variant::fromInt32(-5).toString(), "-5");
    EXPECT_EQ(Variant::fromInt64(INT64_MIN).toString(), "-9223372036854775808");
    EXPECT_EQ(Variant::fromUInt64(UINT64_MAX).toString(), "18446744073709551615");
    EXPECT_EQ(Variant::fromDouble(1234567.5).toString(), "1234567.5");
    EXPECT_EQ(Variant::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_EQ(Variant::fromSingle(0.1f).toString(), "0.1");
    EXPECT_EQ(Variant::fromCurrency(-1234.5).toString(), "-1234.5");
    EXPECT_EQ(Variant::fromCurrency(0.0001).toString(), "0.0001");
    EXPECT_EQ(Variant::fromBoolean(true).toString(), "True");
    EXPECT_EQ(Variant::fromBoolean(false).toString(), "False");
}

TEST_F(VariantToString, DatesShowTheTimeOnlyWhenThereIsOne) {
    EXPECT_EQ(Variant::fromDate(46005).toString(), "14/12/2025");
    EXPECT_EQ(Variant::fromDate(46005.75).toString(), "14/12/2025 18:00:00");
}

TEST_F(VariantToString, StringsStayUtf8) {
    EXPECT_EQ(Variant::fromAnsiString("ção").toString(), "ção");
    EXPECT_EQ(Variant::fromUnicodeString("漢字").toString(), "漢字");
    EXPECT_EQ(Variant::fromOleString(" x ").toString(), " x ");
}

} // namespace
} // namespace r08::core
