// Text as the layout sees it: device-independent widths, line breaking, and the texts values print
// as (display formats, blank when zero, values shown as the dataset presents them).

#include <gtest/gtest.h>

#include <string>

#include "platform/core/DateTime.h"
#include "platform/report/layout/DisplayFormat.h"
#include "platform/report/layout/ObjectText.h"
#include "platform/report/layout/TextMetrics.h"
#include "tests/platform/core/RoundingCases.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

const Font kArial8{"Arial", 8, false, false, QColor(0, 0, 0)};

TEST(TextMetrics, WidthsComeFromTheDesignMetricsOfTheMetricCompatibleFace) {
    const QString text = QStringLiteral("Mapeamento de Câmaras de Resfriamento");
    const double w8 = textmetrics::width(kArial8, text);
    // Linear in the size: no hinting at any size, hence the same on every device.
    Font f16 = kArial8;
    f16.size = 16;
    EXPECT_DOUBLE_EQ(textmetrics::width(f16, text), 2 * w8);
    // "Arial" is Liberation Sans, whose advances are Arial's.
    Font liberation = kArial8;
    liberation.name = "Liberation Sans";
    EXPECT_DOUBLE_EQ(textmetrics::width(liberation, text), w8);
    // 'A' is 1366 units of 2048 in both faces.
    EXPECT_NEAR(textmetrics::width(kArial8, u"A"), 1366.0 / 2048 * 8 * 25.4 / 72, 1e-9);
    Font bold = kArial8;
    bold.bold = true;
    EXPECT_GT(textmetrics::width(bold, text), w8);
    // Lines are ascent plus descent apart: 0.905 + 0.212 em.
    EXPECT_NEAR(textmetrics::lineHeight(kArial8), (1854.0 + 434.0) / 2048 * 8 * 25.4 / 72, 1e-9);
}

// Names of owners and farms come from outside: what the design face lacks is drawn from the fallback
// faces, never as the missing-glyph box, and the line measures what it draws.
TEST(TextMetrics, CharactersTheDesignFaceLacksComeFromTheFallbackFaces) {
    struct Case {
        QString text;
        QString fallback; // the face that must supply what Liberation Sans lacks
    };
    const Case cases[] = {
        {QString::fromUtf8("Fazenda \u0645\u0632\u0631\u0639\u0629 \u0627\u0644\u0623\u0645\u0644"),
         "DejaVu Sans"},
        {QString::fromUtf8("Boi \U0001F404 \U0001F600"), "Symbola"},
        {QString::fromUtf8("Jo\xE3o"), "DejaVu Sans"}, // an invalid byte reads as U+FFFD
    };
    for (const Case &c : cases) {
        const textmetrics::ShapedLine line = textmetrics::shape(kArial8, c.text);
        QStringList families;
        for (const textmetrics::GlyphRun &run : line.runs) {
            families << run.face.familyName();
            for (quint32 glyph : run.glyphs)
                EXPECT_NE(glyph, 0u) << c.text.toStdString() << " in " << run.face.familyName().toStdString();
        }
        EXPECT_TRUE(families.contains(c.fallback))
            << c.text.toStdString() << ": " << families.join(", ").toStdString();
        EXPECT_GT(line.width, 0);
        EXPECT_DOUBLE_EQ(line.width, textmetrics::width(kArial8, c.text));
    }
}

// Hebrew, which the design face has, still reads right to left: alef, the first letter, is drawn
// right of bet, and the run stays right of the Latin word before it.
TEST(TextMetrics, RightToLeftTextIsLaidOutRightToLeft) {
    const textmetrics::ShapedLine line = textmetrics::shape(kArial8, QString::fromUtf8("Lote \u05D0\u05D1"));
    auto xOf = [&](const QString &letter) {
        for (const textmetrics::GlyphRun &run : line.runs) {
            const quint32 glyph = run.face.glyphIndexesForString(letter).value(0);
            if (const qsizetype i = run.glyphs.indexOf(glyph); glyph != 0 && i >= 0)
                return run.positions[i].x();
        }
        return -1.0;
    };
    const double alef = xOf(QString::fromUtf8("\u05D0")), bet = xOf(QString::fromUtf8("\u05D1"));
    EXPECT_GT(bet, xOf("e"));
    EXPECT_GT(alef, bet);
}

struct WrapCase {
    const char *name;
    QString text;
    double widthInChars; // box width as a number of "0" advances
    WrapMode mode;
    std::vector<QString> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksLines) {
    const WrapCase &c = GetParam();
    const double width = c.widthInChars * textmetrics::width(kArial8, u"0");
    EXPECT_EQ(textmetrics::wrap(kArial8, c.text, width, c.mode), c.lines);
}

// Digits are all as wide as "0" and a blank is half of it, which keeps the widths countable.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(
        WrapCase{"WordsStayWhole", "111 222 333", 7.6, WrapMode::Word, {"111 222", "333"}},
        WrapCase{"BlanksAtABreakGo", "111   222", 3.2, WrapMode::Word, {"111", "222"}},
        WrapCase{"LongWordBreaksBetweenCharacters", "1234567 8", 3, WrapMode::Word, {"123", "456", "7 8"}},
        WrapCase{"CharacterWrapBreaksAnywhere", "111 222", 5, WrapMode::Character, {"111 2", "22"}},
        WrapCase{"ExactWidthFits", "12345", 5, WrapMode::Character, {"12345"}},
        WrapCase{"EmptyLinesAreKept", "1\n\n2\r\n", 10, WrapMode::Word, {"1", "", "2"}},
        WrapCase{"NoWrapKeepsLongLines", "1234567\n8", 2, WrapMode::None, {"1234567", "8"}},
        WrapCase{"EmptyTextHasNoLine", "", 5, WrapMode::Word, {}}),
    [](const auto &info) { return info.param.name; });

struct FormatCase {
    const char *format;
    double value;
    const char *text;
};

class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormat, FormatsNumbers) {
    EXPECT_EQ(formatFloat(GetParam().format, GetParam().value, core::FormatSettings::brazilian()),
              GetParam().text)
        << GetParam().format << " " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormat,
    ::testing::Values(FormatCase{"#,0;-#,0", 1234567, "1.234.567"},
                      FormatCase{"#,0;-#,0", -1234.5, "-1.235"}, // half away from zero
                      FormatCase{"#,0;-#,0", 0, "0"}, FormatCase{"#,0;(#,0)", -12, "(12)"},
                      FormatCase{"#,0.00", 1234.5, "1.234,50"}, FormatCase{"0.##", 2.5, "2,5"},
                      FormatCase{"0.##", 2, "2"}, FormatCase{"#", 0, ""}, FormatCase{"000", 7, "007"},
                      FormatCase{"#,0", -5, "-5"}, // one section: minus in front
                      FormatCase{"#,0;-#,0;'zero'", 0, "zero"}, FormatCase{"'R$ '#,0.00", 3.456, "R$ 3,46"},
                      FormatCase{"0.00", 1.005, "1,01"}, FormatCase{"#,0.00", 1234567.005, "1.234.567,01"},
                      FormatCase{"#,0.00;(#,0.00)", -2.675, "(2,68)"}, FormatCase{"0.00", -0.004, "0,00"}));

// "0", "0.0", "0.00", …: the same digits as every other place that rounds a number.
class DisplayFormatRounding : public ::testing::TestWithParam<r08::testing::RoundingCase> {};

TEST_P(DisplayFormatRounding, AgreesWithTheSharedRoundingRule) {
    const r08::testing::RoundingCase &c = GetParam();
    const std::string format =
        c.places > 0 ? "0." + std::string(static_cast<std::size_t>(c.places), '0') : "0";
    EXPECT_EQ(formatFloat(format, c.value, core::FormatSettings{}), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayFormatRounding,
                         ::testing::ValuesIn(r08::testing::decimalRoundingCases()),
                         [](const auto &info) { return info.param.name; });

TEST(ValueText, PrintsValuesAsTheDatasetPresentsThemUnlessFormatted) {
    TppDBText plain;
    TppDBText zeroBlank;
    zeroBlank.blankWhenZero = true;
    TppDBText dated;
    dated.displayFormat = "dd/mm/yyyy hh:nn";
    const core::Variant date = core::Variant::fromDate(core::encodeDateTime({2024, 3, 5, 14, 7, 9, 0}));

    EXPECT_EQ(valueText(core::Variant::fromInt32(0), "0", plain), "0");
    EXPECT_EQ(valueText(core::Variant::fromInt32(0), "0", zeroBlank), "");
    EXPECT_EQ(valueText(core::Variant::fromDouble(0.0), "0", zeroBlank), "");
    EXPECT_EQ(valueText(core::Variant::fromInt32(3), "3", zeroBlank), "3");
    EXPECT_EQ(valueText(core::Variant::null(), "", plain), "");
    EXPECT_EQ(valueText(date, "05/03/2024 14:07:09", plain), "05/03/2024 14:07:09");
    EXPECT_EQ(valueText(date, "05/03/2024 14:07:09", dated), "05/03/2024 14:07");
    EXPECT_EQ(valueText(core::Variant::fromUnicodeString("0"), "0", zeroBlank), "0"); // text is not a number
}

} // namespace
} // namespace r08::report
