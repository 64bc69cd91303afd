#include "platform/core/Ansi.h"

#include <array>

namespace r08::core {

namespace {

// Code points of the bytes 0x80..0x9F; the unassigned ones keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87: € ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F: ˆ ‰ Š ‹ Œ Ž
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97: ‘ ’ “ ” • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F: ˜ ™ š › œ ž Ÿ
};

constexpr char kSubstitute = '?';

char32_t win1252ToCodePoint(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The byte for a code point, or the substitute.
char codePointToWin1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return kSubstitute;
}

void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Nothing in the code page lies beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at `pos`. On a broken sequence it returns false and
// skips its longest valid start, so each broken sequence costs one substitute.
bool decodeUtf8(std::string_view text, std::size_t &pos, char32_t &cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        ++pos;
        return false;
    }
    ++pos;
    for (int i = 1; i < length; ++i, ++pos) {
        if (pos >= text.size() || byte(pos) < (i == 1 ? low : 0x80) || byte(pos) > (i == 1 ? high : 0xBF))
            return false;
        cp = (cp << 6) | (byte(pos) & 0x3F);
    }
    return true;
}

// Converts `utf8`; what the code page cannot hold becomes the substitute, or ends the conversion
// with nothing when `exactly`.
std::optional<std::string> toWin1252(std::string_view utf8, bool exactly) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const bool decoded = decodeUtf8(utf8, pos, cp);
        const char byte = decoded ? codePointToWin1252(cp) : kSubstitute;
        if (exactly && byte == kSubstitute && !(decoded && cp == static_cast<char32_t>(kSubstitute)))
            return std::nullopt;
        out += byte;
    }
    return out;
}

} // namespace

std::string utf8ToWin1252(std::string_view utf8) {
    return *toWin1252(utf8, false);
}

std::optional<std::string> utf8ToWin1252Exactly(std::string_view utf8) {
    return toWin1252(utf8, true);
}

std::string win1252ToUtf8(std::string_view win1252) {
    std::string out;
    out.reserve(win1252.size());
    for (const char c : win1252)
        appendUtf8(out, win1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

} // namespace r08::core
