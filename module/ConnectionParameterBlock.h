#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace r08::module {

// The connection parameter block the host hands over: a zero-terminated Windows-1252 text of
// name=value lines (CR LF, CR or LF; a final line break adds no line). The name is everything before
// the first "=", nothing trimmed; lines without "=" are ignored.
class ConnectionParameterBlock {
public:
    // A null block holds no lines.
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
