// The lenient comma split that reads codes joined by commas (from the database and from users).

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/core/DelimitedText.h"

using namespace r08;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const char delimiter = static_cast<char>(data[0]), quote = static_cast<char>(data[1]);
    const std::string_view text = fuzz::text(data + 2, size - 2);
    fuzz::refusedCleanly([&] {
        const auto items = core::splitDelimitedNonStrict(text, delimiter, quote);
        std::size_t total = 0;
        for (const auto &item : items)
            total += item.size();
        R08_CHECK(total <= text.size(), "the items hold more than the text");
        // Without quotes no item holds a separator: the delimiter, a blank or a control character.
        if (text.find(quote) == std::string_view::npos)
            for (const auto &item : items)
                for (char c : item)
                    R08_CHECK(c != delimiter && static_cast<unsigned char>(c) > ' ',
                              "a separator inside an item");
        // The default split of codes equals the general one with its defaults.
        if (delimiter == ',' && quote == '"')
            R08_CHECK(core::splitDelimitedNonStrict(text) == items, "the defaults differ");
    });
    return 0;
}
