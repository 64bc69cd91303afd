// A filter applied again after the dataset changed shows the rows as they stand now, never the
// rows it showed before: the lists kept per filter and the index by value are made anew.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::dataset {
namespace {

using testing::columnValues;
using testing::FakeChain;
using testing::integer;
using testing::null;
using testing::text;
using Values = std::vector<std::string>;

std::vector<db::ColumnDescription> carcassColumns() {
    return {testing::column("ID_CAMARA", db::DataType::dtInt32),
            testing::column("SEQUENCIA_ABATE", db::DataType::dtInt32),
            testing::column("BANDA", db::DataType::dtWideString)};
}

std::vector<testing::Row> carcassRows() {
    return {{integer(12), integer(1), text("A")}, {integer(7), integer(2), text("B")},
            {integer(12), integer(3), text("A")}, {integer(30), integer(4), text("AB")},
            {integer(12), integer(5), text("B")}, {null(), integer(6), text("A")}};
}

// As the report's page header narrows a dataset to a chamber.
void narrowTo(ClientDataSet &cds, const std::string &filter) {
    cds.setFiltered(false);
    cds.setFilter(filter);
    cds.setFiltered(true);
}

// Moves to the row with this SEQUENCIA_ABATE among the visible ones.
void goTo(ClientDataSet &cds, int sequencia) {
    for (cds.first(); !cds.eof(); cds.next())
        if (cds.fieldByName("SEQUENCIA_ABATE").asInteger() == sequencia)
            return;
    FAIL() << "no visible row " << sequencia;
}

void setChamber(ClientDataSet &cds, int sequencia, int chamber) {
    goTo(cds, sequencia);
    cds.edit();
    cds.fieldByName("ID_CAMARA").setAsInteger(chamber);
}

struct Mutation {
    const char *name;
    const char *filter;
    std::function<void(FakeChain &)> change; // runs after another filter, with filtering off
    Values before, after;                    // SEQUENCIA_ABATE of the filter's rows
};

void PrintTo(const Mutation &m, std::ostream *os) {
    *os << m.name;
}

class FilterReuseTest : public ::testing::TestWithParam<Mutation> {};

TEST_P(FilterReuseTest, TheSameFilterAgainShowsTheRowsAsTheyStandNow) {
    const Mutation &m = GetParam();
    FakeChain chain(carcassColumns(), carcassRows());
    ClientDataSet &cds = chain.cds;
    cds.open();
    narrowTo(cds, m.filter);
    ASSERT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), m.before);

    narrowTo(cds, "ID_CAMARA = 7");
    cds.setFiltered(false);
    m.change(chain);
    int changes = 0;
    cds.setOnChange([&] { ++changes; });
    narrowTo(cds, m.filter);

    EXPECT_EQ(changes, 3) << "each switch and the new text tell the controls once";
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(cds.recNo(), m.after.empty() ? 0 : 1);
    EXPECT_EQ(cds.recordCount(), static_cast<int>(m.after.size()));
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), m.after);
}

const Values kChamber12 = {"1", "3", "5"};
const Values kChamber12OrB = {"1", "2", "3", "5"};

INSTANTIATE_TEST_SUITE_P(
    Mutations, FilterReuseTest,
    ::testing::Values(Mutation{"EditIntoTheFilter",
                               "ID_CAMARA = 12",
                               [](FakeChain &c) {
                                   setChamber(c.cds, 4, 12);
                                   c.cds.post();
                               },
                               kChamber12,
                               {"1", "3", "4", "5"}},
                      Mutation{"EditOutOfTheFilter",
                               "ID_CAMARA = 12",
                               [](FakeChain &c) {
                                   setChamber(c.cds, 3, 7);
                                   c.cds.post();
                               },
                               kChamber12,
                               {"1", "5"}},
                      Mutation{"EditPostedByAMove",
                               "12 = ID_CAMARA",
                               [](FakeChain &c) {
                                   setChamber(c.cds, 6, 12);
                                   c.cds.first(); // a move posts the edit
                               },
                               kChamber12,
                               {"1", "3", "5", "6"}},
                      Mutation{"EditOfAnotherFieldTheFilterReads", "ID_CAMARA = 12 OR BANDA = 'B'",
                               [](FakeChain &c) {
                                   goTo(c.cds, 2);
                                   c.cds.edit();
                                   c.cds.fieldByName("BANDA").setAsString("A");
                                   c.cds.post();
                               },
                               kChamber12OrB, kChamber12},
                      Mutation{"CancelledEdit", "ID_CAMARA = 12",
                               [](FakeChain &c) {
                                   setChamber(c.cds, 1, 7);
                                   c.cds.cancel();
                               },
                               kChamber12, kChamber12},
                      Mutation{"ReloadWithRowsAddedAndRemoved",
                               "ID_CAMARA = 12",
                               [](FakeChain &c) {
                                   c.db->rows.erase(c.db->rows.begin()); // row 1
                                   c.db->rows.push_back({integer(12), integer(7), text("A")});
                                   c.cds.close();
                                   c.cds.open();
                               },
                               kChamber12,
                               {"3", "5", "7"}},
                      Mutation{"ReloadWithTheSameCountOfRows",
                               "BANDA = 'B'",
                               [](FakeChain &c) {
                                   c.db->rows[0][2] = text("B");
                                   c.db->rows[1][2] = text("A");
                                   c.cds.close();
                                   c.cds.open();
                               },
                               {"2", "5"},
                               {"1", "5"}},
                      Mutation{"SortedDescending",
                               "ID_CAMARA = 12 OR BANDA = 'B'",
                               [](FakeChain &c) { c.cds.sortBy("SEQUENCIA_ABATE", false); },
                               kChamber12OrB,
                               {"5", "3", "2", "1"}},
                      Mutation{"SortedByChamberThenCleared",
                               "ID_CAMARA <> 7",
                               [](FakeChain &c) {
                                   c.cds.sortBy("ID_CAMARA");
                                   c.cds.clearSort();
                               },
                               {"1", "3", "4", "5"},
                               {"1", "3", "4", "5"}},
                      Mutation{"SortedByAnotherField",
                               "ID_CAMARA = 12",
                               [](FakeChain &c) { c.cds.sortBy("BANDA", false); },
                               kChamber12,
                               {"5", "1", "3"}},
                      Mutation{"OtherFiltersInBetween", "id_camara=12",
                               [](FakeChain &c) {
                                   narrowTo(c.cds, "[ID_CAMARA] = 12 AND BANDA = 'A'");
                                   narrowTo(c.cds, "ID_CAMARA IS NULL");
                               },
                               kChamber12, kChamber12}),
    [](const ::testing::TestParamInfo<Mutation> &info) { return std::string(info.param.name); });

// A comparison with NaN finds the two equal, so an index by value cannot answer for that field.
TEST(FilterReuseEdgeTest, ANotANumberValueEqualsEveryLiteral) {
    FakeChain chain(
        {testing::column("ID", db::DataType::dtInt32), testing::column("PESO", db::DataType::dtDouble)},
        {{integer(1), core::Variant::fromDouble(5)},
         {integer(2), core::Variant::fromDouble(std::numeric_limits<double>::quiet_NaN())},
         {integer(3), core::Variant::fromDouble(6)},
         {integer(4), null()}});
    chain.cds.open();
    narrowTo(chain.cds, "PESO = 5");
    EXPECT_EQ(columnValues(chain.cds, "ID"), (Values{"1", "2"}));
    narrowTo(chain.cds, "PESO = 6");
    EXPECT_EQ(columnValues(chain.cds, "ID"), (Values{"2", "3"}));
}

// A value that cannot be compared fails the filter every time it is tried, from the same row, and
// the filter in force stays.
TEST(FilterReuseEdgeTest, AValueThatCannotBeReadFailsEveryTimeAndKeepsTheFilter) {
    FakeChain chain(
        {testing::column("ID", db::DataType::dtInt32), testing::column("CODIGO", db::DataType::dtWideString)},
        {{integer(1), text("10")}, {integer(2), text("x1")}, {integer(3), text("y2")}});
    ClientDataSet &cds = chain.cds;
    cds.open();
    narrowTo(cds, "CODIGO = '10'");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            cds.setFilter("CODIGO = 10");
            ADD_FAILURE() << "no error";
        } catch (const core::ConvertError &e) {
            EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
        }
        EXPECT_EQ(cds.filter(), "CODIGO = '10'");
        EXPECT_EQ(columnValues(cds, "ID"), (Values{"1"}));
    }
    cds.close();
    chain.db->rows = {{integer(1), text("10")}, {integer(2), text("20")}};
    cds.open();
    narrowTo(cds, "CODIGO = 20");
    EXPECT_EQ(columnValues(cds, "ID"), (Values{"2"})) << "after a reload the values can be read";
}

// Text comparisons read a number stored in a text column as the format settings write it; a list
// kept under other settings is not reused.
TEST(FilterReuseEdgeTest, OtherFormatSettingsSelectAgain) {
    struct Restore {
        core::FormatSettings saved = core::defaultFormatSettings();
        ~Restore() { core::setDefaultFormatSettings(saved); }
    } restore;
    const core::FormatSettings &saved = restore.saved;
    FakeChain chain(
        {testing::column("ID", db::DataType::dtInt32), testing::column("NOTA", db::DataType::dtUnknown)},
        {{integer(1), core::Variant::fromDouble(1.5)}, {integer(2), text("1,5")}});
    ClientDataSet &cds = chain.cds;
    core::FormatSettings settings = saved;
    settings.decimalSeparator = '.';
    core::setDefaultFormatSettings(settings);
    cds.open();
    narrowTo(cds, "NOTA = '1,5'");
    EXPECT_EQ(columnValues(cds, "ID"), (Values{"2"}));

    settings.decimalSeparator = ',';
    core::setDefaultFormatSettings(settings);
    narrowTo(cds, "ID = 1");
    narrowTo(cds, "NOTA = '1,5'");
    EXPECT_EQ(columnValues(cds, "ID"), (Values{"1", "2"}));
}

} // namespace
} // namespace r08::dataset
