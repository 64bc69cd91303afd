#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace r08::core {

// Case rules for names and keywords: ASCII letters only. Bytes of UTF-8 sequences pass unchanged,
// whatever the process locale (Qt sets the user's), so a name reads the same on every machine.
char toUpperAscii(char c);
char toLowerAscii(char c);
std::string toUpperAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Characters of a UTF-8 text: the bytes that do not continue a sequence.
std::size_t utf8Length(std::string_view text);

} // namespace r08::core
