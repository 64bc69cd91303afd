#include "platform/core/DelimitedText.h"

#include <gtest/gtest.h>

namespace r08::core {
namespace {

using Items = std::vector<std::string>;

struct SplitCase {
    const char *text;
    Items expected;
};

class SplitNonStrictTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNonStrictTest, SplitsOnCommaAndBlanks) {
    EXPECT_EQ(splitDelimitedNonStrict(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Items, SplitNonStrictTest,
                         ::testing::Values(SplitCase{"1,2", {"1", "2"}}, SplitCase{"1, 2", {"1", "2"}},
                                           SplitCase{"1 2", {"1", "2"}}, SplitCase{" 1 ,\t2\r\n", {"1", "2"}},
                                           SplitCase{"1\n2\x01x", {"1", "2", "x"}},
                                           SplitCase{"ção,漢字", {"ção", "漢字"}}, SplitCase{"", {}},
                                           SplitCase{"  ", {}}, SplitCase{"A12", {"A12"}}));

// Empty items come from delimiters only, never from blanks.
INSTANTIATE_TEST_SUITE_P(EmptyItems, SplitNonStrictTest,
                         ::testing::Values(SplitCase{"1,,2", {"1", "", "2"}},
                                           SplitCase{"1, ,2", {"1", "", "2"}}, SplitCase{",1", {"", "1"}},
                                           SplitCase{" ,1", {"", "1"}}, SplitCase{"1,", {"1", ""}},
                                           SplitCase{",", {"", ""}}, SplitCase{",,", {"", "", ""}},
                                           // The trailing empty item needs the delimiter to be last.
                                           SplitCase{"1, ", {"1"}}, SplitCase{"1,\n", {"1"}}));

INSTANTIATE_TEST_SUITE_P(Quoted, SplitNonStrictTest,
                         ::testing::Values(SplitCase{"\"a b\",c", {"a b", "c"}},
                                           SplitCase{"\"a, b\" c", {"a, b", "c"}},
                                           SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                                           SplitCase{"\"\",x", {"", "x"}}, SplitCase{"\"ab", {"ab"}},
                                           SplitCase{"\"a\"b,c", {"a", "b", "c"}},
                                           SplitCase{"a\"b\",c", {"a\"b\"", "c"}}));

TEST(SplitNonStrict, TakesOtherDelimiterAndQuote) {
    EXPECT_EQ(splitDelimitedNonStrict("1;2,3; 'x;y'", ';', '\''), (Items{"1", "2,3", "x;y"}));
}

} // namespace
} // namespace r08::core
