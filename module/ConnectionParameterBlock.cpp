#include "module/ConnectionParameterBlock.h"

#include "platform/core/Ansi.h"
#include "platform/core/Text.h"

namespace r08::module {

ConnectionParameterBlock::ConnectionParameterBlock(const char *block) {
    if (!block)
        return;
    const std::string text = core::win1252ToUtf8(block);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos)
            end = text.size();
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else
            end += 1;
        start = end;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            lines_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
}

std::optional<std::string> ConnectionParameterBlock::value(std::string_view key) const {
    for (const auto &[name, value] : lines_)
        if (core::equalsIgnoringCase(name, key))
            return value;
    return std::nullopt;
}

std::string trimmedSetting(const std::string &text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

} // namespace r08::module
