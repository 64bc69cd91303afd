#include <gtest/gtest.h>

#include "platform/core/Text.h"

using namespace r08::core;

TEST(Text, FoldsAsciiLettersOnly) {
    EXPECT_EQ(toUpperAscii("codigo_Empresa 1"), "CODIGO_EMPRESA 1");
    EXPECT_EQ(toUpperAscii("câmara"), "CâMARA"); // the bytes of 'â' are left as they are
    EXPECT_EQ(toLowerAscii('Q'), 'q');
    EXPECT_EQ(toLowerAscii('\xC3'), '\xC3');
}

TEST(Text, ComparesIgnoringAsciiCase) {
    struct Case {
        const char *a, *b;
        bool same;
    };
    for (const Case &c : {Case{"DEFAULT COMPANY", "default company", true}, Case{"Lote", "LOTE", true},
                          Case{"LOTE", "LOTES", false}, Case{"", "", true}, Case{"A_B", "a-b", false},
                          Case{"CÂMARA", "câmara", false}, Case{"CÂMARA", "cÂmara", true}})
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(Text, CountsUtf8Characters) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("Câmara"), 6u);
    EXPECT_EQ(utf8Length("€ 1"), 3u);
    EXPECT_EQ(utf8Length("\xF0\x9F\x90\x82"), 1u); // one character outside the basic plane
}
