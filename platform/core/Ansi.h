#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace r08::core {

// Windows-1252, the ANSI code page of the machines the module's files are read on.
// Code points the code page cannot hold, and bytes that are not valid UTF-8, become '?'
// (one per code point, one per broken sequence).
std::string utf8ToWin1252(std::string_view utf8);
// The same for a text that must arrive unchanged: nothing when a character has no byte in the code
// page or the text is not valid UTF-8.
std::optional<std::string> utf8ToWin1252Exactly(std::string_view utf8);
// Every byte maps to one character; the five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same number, so any byte string survives the round trip.
std::string win1252ToUtf8(std::string_view win1252);

} // namespace r08::core
