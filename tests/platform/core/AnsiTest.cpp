#include "platform/core/Ansi.h"

#include <gtest/gtest.h>

namespace r08::core {
namespace {

TEST(Win1252, HighControlRangeMapsBothWays) {
    // The 27 assigned characters of 0x80..0x9F, in byte order.
    const std::string utf8 = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    const std::string bytes = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                              "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F";
    EXPECT_EQ(utf8ToWin1252(utf8), bytes);
    EXPECT_EQ(win1252ToUtf8(bytes), utf8);
}

TEST(Win1252, LatinLettersAndUnassignedBytes) {
    EXPECT_EQ(utf8ToWin1252("Câmara ção ÿ"), "C\xE2mara \xE7\xE3o \xFF");
    EXPECT_EQ(win1252ToUtf8("\xA0\xC7\xFF"), "\u00A0Çÿ");
    EXPECT_EQ(win1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToWin1252(win1252ToUtf8(all)), all);
}

struct SubstituteCase {
    const char *utf8;
    const char *expected;
};

class Utf8ToWin1252Substitute : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(Utf8ToWin1252Substitute, ReplacesWhatTheCodePageCannotHold) {
    EXPECT_EQ(utf8ToWin1252(GetParam().utf8), GetParam().expected);
    EXPECT_EQ(utf8ToWin1252Exactly(GetParam().utf8), std::nullopt); // a text that must arrive unchanged
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToWin1252Substitute,
    ::testing::Values(SubstituteCase{"ção漢", "\xE7\xE3o?"}, SubstituteCase{"a😀b", "a?b"},
                      SubstituteCase{"\u0080\u009F", "??"},       // C1 controls the code page reuses
                      SubstituteCase{"Ā", "?"},                   // U+0100, just past Latin-1
                      SubstituteCase{"a\xFFz", "a?z"},            // never a UTF-8 byte
                      SubstituteCase{"\xC3", "?"},                // cut at the end
                      SubstituteCase{"\xE2\x82Z", "?Z"},          // cut before an ASCII letter: one '?'
                      SubstituteCase{"\xC0\xAF", "??"},           // overlong '/'
                      SubstituteCase{"\xE0\x80\xAF", "???"},      // overlong '/' in three bytes
                      SubstituteCase{"\xED\xA0\x80", "???"},      // encoded surrogate
                      SubstituteCase{"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
                      SubstituteCase{"\x80x", "?x"},              // stray continuation byte
                      SubstituteCase{"\xE0\xBF?", "??"}));        // cut after a byte that spells '?'

TEST(Win1252, AnExactConversionKeepsEveryCharacterOfTheCodePage) {
    EXPECT_EQ(utf8ToWin1252Exactly("Câmara ção ÿ € ?"), "C\xE2mara \xE7\xE3o \xFF \x80 ?");
    EXPECT_EQ(utf8ToWin1252Exactly(""), "");
}

} // namespace
} // namespace r08::core
