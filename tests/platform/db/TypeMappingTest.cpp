// The connection's type mapping: every rule of the module's table, its bounds and what matches no
// rule; and a program that registered none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "data/ConnectionTypeMapping.h"
#include "platform/core/Exception.h"
#include "platform/db/TypeMapping.h"

namespace r08::db {
namespace {

struct Case {
    DataType source;
    int precision, scale;
    DataType delivered;
    int deliveredPrecision;
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << dataTypeName(c.source) << "(" << c.precision << "," << c.scale << ")";
}

class TypeMappingRules : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { data::registerConnectionTypeMapping(); }
};

TEST_P(TypeMappingRules, DeliverTheFirstMatchingRulesType) {
    const Case &c = GetParam();
    const ColumnDescription out = mapColumn({"C", c.source, c.precision, c.scale, 0}, connectionMapRules());
    EXPECT_EQ(dataTypeName(out.type), dataTypeName(c.delivered));
    EXPECT_EQ(out.precision, c.deliveredPrecision);
}

using enum DataType;
INSTANTIATE_TEST_SUITE_P(
    Table, TypeMappingRules,
    ::testing::Values(
        // wide decimals with decimal places arrive as doubles, whatever the precision up to 38
        Case{dtFmtBCD, 10, 2, dtDouble, 10}, Case{dtFmtBCD, 38, 38, dtDouble, 32},
        Case{dtFmtBCD, 4, 1, dtDouble, 4},
        // unknown precision or scale does not restrict the rule
        Case{dtFmtBCD, 0, -1, dtDouble, 0}, Case{dtFmtBCD, 0, 2, dtDouble, 0},
        // a wide decimal without decimal places matches no rule
        Case{dtFmtBCD, 10, 0, dtFmtBCD, 10},
        // packed decimals without decimal places by width
        Case{dtBCD, 1, 0, dtSByte, 1}, Case{dtBCD, 2, 0, dtSByte, 2}, Case{dtBCD, 3, 0, dtInt16, 3},
        Case{dtBCD, 4, 0, dtInt16, 4}, Case{dtBCD, 5, 0, dtInt32, 5}, Case{dtBCD, 8, 0, dtInt32, 8},
        Case{dtBCD, 9, 0, dtBCD, 9}, Case{dtBCD, 10, 0, dtBCD, 10}, Case{dtBCD, 4, 2, dtBCD, 4},
        // narrowed to the 32 digits an in-memory dataset holds
        Case{dtBCD, 38, 0, dtBCD, 32},
        // date-times arrive as timestamps
        Case{dtDateTime, 0, -1, dtDateTimeStamp, 0},
        // other types keep the driver's
        Case{dtAnsiString, 0, -1, dtAnsiString, 0}, Case{dtBlob, 0, -1, dtBlob, 0}));

// In a process of its own, where nothing was registered: asking for the rules is an error that says
// what is missing, never the driver's types delivered in silence.
TEST(TypeMappingDeathTest, AProgramThatRegisteredNoneIsToldSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                connectionMapRules();
            } catch (const core::Exception &e) {
                std::cerr << e.what();
                std::exit(0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "No type mapping is registered for the connections");
}

} // namespace
} // namespace r08::db
