// The connection parameter block as the host writes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/ConnectionParameterBlock.h"
#include "platform/core/Exception.h"

namespace r08::module {
namespace {

TEST(ConnectionParameterBlock, ReadsNameValueLinesAsTheHostWritesThem) {
    const ConnectionParameterBlock block(
        "server name=/db/a.db\r\nUSER NAME=joao\rPassword=x=y\nDEFAULT COMPANY=12\r\n"
        "SERVER NAME=/db/b.db\r\nsem igual\r\n USER NAME=outro\r\n");
    EXPECT_EQ(block.value("SERVER NAME"), "/db/a.db"); // keys without regard to case; the first wins
    EXPECT_EQ(block.value("USER NAME"), "joao");       // lone CR and LF break lines too
    EXPECT_EQ(block.value("PASSWORD"), "x=y");         // the value may hold "="
    EXPECT_EQ(block.value("DEFAULT COMPANY"), "12");
    EXPECT_EQ(block.value("sem igual"), std::nullopt); // a line without "=" is ignored
    EXPECT_EQ(ConnectionParameterBlock("USER NAME =joao").value("USER NAME"),
              std::nullopt); // names are not trimmed
    EXPECT_EQ(ConnectionParameterBlock("USER NAME= joao").value("USER NAME"), " joao");
    EXPECT_EQ(ConnectionParameterBlock(nullptr).value("SERVER NAME"), std::nullopt);
}

TEST(ConnectionParameterBlock, ReadsTheWindowsAnsiCodePage) {
    EXPECT_EQ(ConnectionParameterBlock("USER NAME=Jos\xE9").value("user name"), "José");
}

// A runaway block costs what its bounds allow: the block up to 64 KiB, each line up to 8 KiB.
TEST(ConnectionParameterBlock, RefusesABlockOrALineLongerThanItsBound) {
    const std::string atLine = "PASSWORD=" + std::string(kMaxParameterLineBytes - 9, 'x');
    EXPECT_EQ(ConnectionParameterBlock(atLine.c_str()).value("PASSWORD")->size(), kMaxParameterLineBytes - 9);
    std::string atBlock;
    while (atBlock.size() + atLine.size() + 2 <= kMaxParameterBlockBytes)
        atBlock += atLine + "\r\n";
    atBlock += std::string(kMaxParameterBlockBytes - atBlock.size(), 'y');
    EXPECT_EQ(ConnectionParameterBlock(atBlock.c_str()).value("password")->size(),
              kMaxParameterLineBytes - 9);

    auto refusal = [](const char *block) -> std::string {
        try {
            ConnectionParameterBlock parameters(block);
        } catch (const core::Exception &e) {
            return e.what();
        }
        return "read";
    };
    const std::string overLine = "USER NAME=joao\r\n" + atLine + "x\r\n";
    EXPECT_EQ(refusal(overLine.c_str()),
              "a line of the connection parameter block is longer than 8192 bytes");
    // A block past its bound without a NUL in reach: refused after reading one byte past the bound
    // (AddressSanitizer stops any read beyond the buffer).
    const std::vector<char> overBlock(kMaxParameterBlockBytes + 1, '\n');
    EXPECT_EQ(refusal(overBlock.data()), "the connection parameter block is longer than 65536 bytes");
}

TEST(ConnectionParameterBlock, SettingsLoseSurroundingBlanksAndControlCharacters) {
    EXPECT_EQ(trimmedSetting(" \t/db/a.db \x01"), "/db/a.db");
    EXPECT_EQ(trimmedSetting("   "), "");
}

} // namespace
} // namespace r08::module
