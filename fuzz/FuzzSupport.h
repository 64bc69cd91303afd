#pragma once

// What every fuzz target asserts besides "no crash": a refusal is the platform's exception with a
// message, never another exception type; anything else that must hold is checked with R08_CHECK.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Exception.h"

#define R08_CHECK(condition, what)                                                                           \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #condition,         \
                         std::string(what).c_str());                                                         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace r08::fuzz {

// Runs `body`; a core::Exception with a message is a clean refusal (false), anything else aborts.
template <typename Body> bool refusedCleanly(Body body) {
    try {
        body();
        return true;
    } catch (const core::Exception &e) {
        R08_CHECK(e.what() && *e.what(), "a refusal without a message");
        return false;
    } catch (const std::exception &e) {
        R08_CHECK(false, std::string("not the platform's exception: ") + e.what());
    } catch (...) {
        R08_CHECK(false, "an exception of unknown type");
    }
    return false;
}

inline std::string_view text(const std::uint8_t *data, std::size_t size) {
    return {reinterpret_cast<const char *>(data), size};
}

// Whether `s` is valid UTF-8 (no overlong forms, no surrogates).
inline bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        const unsigned char d = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d > 0x8F))
            return false;
        i += n;
    }
    return true;
}

} // namespace r08::fuzz
