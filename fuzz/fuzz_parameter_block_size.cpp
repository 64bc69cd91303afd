// The connection parameter block's bounds: a pattern repeated into blocks of any size up to three
// times the block's bound. The block is read or refused exactly as its size and its longest line
// say, and a block past the bound is refused without a byte read past the bound (a longer block
// has no NUL inside its buffer, which AddressSanitizer watches).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "module/ConnectionParameterBlock.h"

using namespace r08;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    // Two bytes of repetitions, then the pattern.
    const std::size_t repetitions = data[0] | static_cast<std::size_t>(data[1]) << 8;
    const std::string_view pattern = fuzz::text(data + 2, size - 2);
    const std::size_t length = std::min(repetitions * pattern.size(), 3 * module::kMaxParameterBlockBytes);

    std::string bytes(pattern.substr(0, length));
    bytes.reserve(length);
    while (bytes.size() < length) // doubling: a one-byte pattern is as cheap as a long one
        bytes.append(bytes, 0, std::min(bytes.size(), length - bytes.size()));
    const std::string_view block(bytes.data(), std::min(bytes.find('\0'), bytes.size()));

    // What the bounds say, counted here on their own: the block up to its NUL, each line between
    // CR and LF bytes.
    const bool blockFits = block.size() <= module::kMaxParameterBlockBytes;
    std::size_t line = 0, longest = 0;
    for (const char c : block.substr(0, module::kMaxParameterBlockBytes)) {
        line = c == '\r' || c == '\n' ? 0 : line + 1;
        longest = std::max(longest, line);
    }
    const bool linesFit = longest <= module::kMaxParameterLineBytes;

    // A block within the bound ends with its NUL; a longer one fills its buffer to the last byte.
    const std::size_t stored = blockFits ? block.size() + 1 : bytes.size();
    const auto buffer = std::make_unique<char[]>(stored);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(stored, bytes.size())),
              buffer.get());
    if (blockFits)
        buffer[block.size()] = '\0';

    std::string refusal;
    const bool read = fuzz::refusedCleanly([&] {
        try {
            const module::ConnectionParameterBlock parameters(buffer.get());
            (void)parameters.value("SERVER NAME");
        } catch (const core::Exception &e) {
            refusal = e.what();
            throw;
        }
    });
    R08_CHECK(read == (blockFits && linesFit), "a verdict the bounds do not give, size " +
                                                   std::to_string(block.size()) + ", longest line " +
                                                   std::to_string(longest));
    if (!blockFits)
        R08_CHECK(refusal.find("block is longer than") != std::string::npos, refusal);
    else if (!linesFit)
        R08_CHECK(refusal.find("a line of the connection parameter block") != std::string::npos, refusal);
    return 0;
}
