#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace r08::module {

// Bounds of the block, in bytes before its terminating NUL, and of each of its lines: far above
// what a connection's settings need, they keep a runaway block from costing memory in proportion.
inline constexpr std::size_t kMaxParameterBlockBytes = 64 * 1024;
inline constexpr std::size_t kMaxParameterLineBytes = 8 * 1024;

// The connection parameter block the host hands over: a zero-terminated Windows-1252 text of
// name=value lines (CR LF, CR or LF; a final line break adds no line). The name is everything before
// the first "=", nothing trimmed; lines without "=" are ignored.
class ConnectionParameterBlock {
public:
    // A null block holds no lines. Throws core::Exception when the block or one of its lines is
    // longer than its bound; nothing past the block's bound is read.
    explicit ConnectionParameterBlock(const char *block);

    // The value of the first line whose name equals `key` without regard to letter case.
    std::optional<std::string> value(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

// What the database layer keeps of a database, user name or password: the text without leading and
// trailing blanks and control characters.
std::string trimmedSetting(const std::string &text);

} // namespace r08::module
