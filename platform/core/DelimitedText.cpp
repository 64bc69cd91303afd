#include "platform/core/DelimitedText.h"

namespace r08::core {

namespace {

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads the quoted item at `pos` (which holds the opening quote) and leaves `pos` after the
// closing quote. Without a closing quote the item runs to the end of the text.
std::string readQuoted(std::string_view text, std::size_t &pos, char quote) {
    std::string item;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == quote) {
            if (pos + 1 < text.size() && text[pos + 1] == quote) {
                item += quote;
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        item += text[pos++];
    }
    return item;
}

} // namespace

std::vector<std::string> splitDelimitedNonStrict(std::string_view text, char delimiter, char quote) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
    };

    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == quote) {
            items.push_back(readQuoted(text, pos, quote));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != delimiter)
                ++pos;
            items.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == delimiter) {
            // Only a delimiter that ends the text yields the trailing empty item.
            if (pos + 1 == text.size())
                items.emplace_back();
            ++pos;
            skipBlanks();
        }
    }
    return items;
}

} // namespace r08::core
