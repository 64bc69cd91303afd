#include "module/ConnectionParameterBlock.h"

#include <cstring>

#include "platform/core/Ansi.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace r08::module {

ConnectionParameterBlock::ConnectionParameterBlock(const char *block) {
    if (!block)
        return;
    const std::string_view bytes(block, strnlen(block, kMaxParameterBlockBytes + 1));
    if (bytes.size() > kMaxParameterBlockBytes)
        throw core::Exception("the connection parameter block is longer than " +
                              std::to_string(kMaxParameterBlockBytes) + " bytes");
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        const std::string_view line =
            bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.size() > kMaxParameterLineBytes)
            throw core::Exception("a line of the connection parameter block is longer than " +
                                  std::to_string(kMaxParameterLineBytes) + " bytes");
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            end += 2;
        else
            end += 1;
        start = end;
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            lines_.emplace_back(core::win1252ToUtf8(line.substr(0, eq)),
                                core::win1252ToUtf8(line.substr(eq + 1)));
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
