// The connection parameter block as the host writes it.

#include <gtest/gtest.h>

#include "module/ConnectionParameterBlock.h"

namespace r08::module {
namespace {

TEST(ConnectionParameterBlock, ReadsNameValueLinesAsTheHostWritesThem) {
    const ConnectionParameterBlock block("server name=/db/a.db\r\nUSER NAME=joao\rPassword=x=y\nDEFAULT COMPANY=12\r\n"
                                         "SERVER NAME=/db/b.db\r\nsem igual\r\n USER NAME=outro\r\n");
    EXPECT_EQ(block.value("SERVER NAME"), "/db/a.db"); // keys without regard to case; the first wins
    EXPECT_EQ(block.value("USER NAME"), "joao");       // lone CR and LF break lines too
    EXPECT_EQ(block.value("PASSWORD"), "x=y");         // the value may hold "="
    EXPECT_EQ(block.value("DEFAULT COMPANY"), "12");
    EXPECT_EQ(block.value("sem igual"), std::nullopt); // a line without "=" is ignored
    EXPECT_EQ(ConnectionParameterBlock("USER NAME =joao").value("USER NAME"), std::nullopt); // names are not trimmed
    EXPECT_EQ(ConnectionParameterBlock("USER NAME= joao").value("USER NAME"), " joao");
    EXPECT_EQ(ConnectionParameterBlock(nullptr).value("SERVER NAME"), std::nullopt);
}

TEST(ConnectionParameterBlock, ReadsTheWindowsAnsiCodePage) {
    EXPECT_EQ(ConnectionParameterBlock("USER NAME=Jos\xE9").value("user name"), "José");
}

TEST(ConnectionParameterBlock, SettingsLoseSurroundingBlanksAndControlCharacters) {
    EXPECT_EQ(trimmedSetting(" \t/db/a.db \x01"), "/db/a.db");
    EXPECT_EQ(trimmedSetting("   "), "");
}

} // namespace
} // namespace r08::module
