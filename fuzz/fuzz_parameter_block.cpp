// The connection parameter block the host hands over: raw Windows-1252 bytes up to a NUL.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "module/ConnectionParameterBlock.h"

using namespace r08;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // c_str() ends the copy with a NUL, and a NUL inside the input ends the block early as the
    // parser sees it.
    const std::string block(fuzz::text(data, size)); // NUL-terminated by c_str()
    fuzz::refusedCleanly([&] {
        const module::ConnectionParameterBlock parameters(block.c_str());
        // The empty name and "=" probe edge names next to the usual keys.
        for (const char *key : {"Database", "User_Name", "Password", "DEFAULT COMPANY", "", "="}) {
            const auto value = parameters.value(key);
            if (!value)
                continue;
            R08_CHECK(fuzz::validUtf8(*value), "a value that is not UTF-8");
            // Every value found must stay on a single line.
            R08_CHECK(value->find_first_of("\r\n") == std::string::npos, "a value across lines");
            const std::string trimmed = module::trimmedSetting(*value);
            R08_CHECK(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > ' ' &&
                                          static_cast<unsigned char>(trimmed.back()) > ' '),
                      "a setting left with blanks around it");
        }
        // The first line's own name finds it (first occurrence wins, names never trimmed).
        const std::string first = block.substr(0, block.find_first_of(std::string("\r\n\0", 3)));
        // `eq > 0` requires a non-empty name. The check runs only for an ASCII first line: the
        // block's bytes are Windows-1252 while values must be UTF-8, so a non-ASCII value would
        // not equal its raw bytes.
        const std::size_t eq = first.find('=');
        if (eq != std::string::npos && eq > 0) {
            bool ascii = true;
            for (char c : first)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii)
                R08_CHECK(parameters.value(first.substr(0, eq)) == first.substr(eq + 1),
                          "the first line not found");
        }
    });
    return 0;
}
