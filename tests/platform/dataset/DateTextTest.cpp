#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/DateText.h"

namespace r08::dataset {
namespace {

struct DateCase {
    const char *text;
    bool brazilian;       // dd/MM/yyyy, else M/d/yyyy
    const char *expected; // yyyy-mm-dd hh:nn:ss, or "" when the text is refused
};
void PrintTo(const DateCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

class ShortDateReading : public ::testing::TestWithParam<DateCase> {};

TEST_P(ShortDateReading, FollowsThePatternOrderAndSeparator) {
    const DateCase &c = GetParam();
    const core::FormatSettings settings =
        c.brazilian ? core::FormatSettings::brazilian() : core::FormatSettings{};
    const std::optional<core::TDateTime> value = tryReadShortDate(c.text, settings);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(value) << c.text;
    } else {
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(core::formatDateTime("yyyy-mm-dd hh:nn:ss", *value), c.expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShortDateReading,
                         ::testing::Values(DateCase{"01/12/2008", true, "2008-12-01 00:00:00"},
                                           DateCase{"1/2/2008", true, "2008-02-01 00:00:00"},
                                           DateCase{"12/1/2008", false, "2008-12-01 00:00:00"},
                                           DateCase{" 01/12/2008 13:45 ", true, "2008-12-01 13:45:00"},
                                           DateCase{"01/12/2008 13:45:07", true, "2008-12-01 13:45:07"},
                                           DateCase{"29/02/2008", true, "2008-02-29 00:00:00"},
                                           DateCase{"01/12/08", true, "2008-12-01 00:00:00"},
                                           DateCase{"29/02/2009", true, ""}, DateCase{"13/13/2008", true, ""},
                                           DateCase{"01-12-2008", true, ""}, DateCase{"01/12", true, ""},
                                           DateCase{"01/12/2008x", true, ""},
                                           DateCase{"01/12/2008 25:00", true, ""},
                                           DateCase{"01/12/2008 13", true, ""}, DateCase{"", true, ""}));

} // namespace
} // namespace r08::dataset
