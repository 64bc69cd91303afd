#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace r08::core {

// Splits a list the lenient way string lists take delimited text: besides `delimiter`, every
// character up to and including the blank (controls too) separates items and is dropped. An item
// that starts with `quote` runs to the matching quote (a doubled quote inside stands for one) and
// loses its quotes. An empty item arises from a delimiter that is followed, after blanks only, by
// another delimiter; from a leading delimiter; and from a delimiter that is the very last character
// ("1," gives two items, "1, " only one). Bytes from 0x80 up are ordinary characters.
std::vector<std::string> splitDelimitedNonStrict(std::string_view text, char delimiter = ',',
                                                 char quote = '"');

} // namespace r08::core
