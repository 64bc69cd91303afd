#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/Field.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::dataset {
namespace {

using testing::columnValues;
using testing::FakeChain;
using testing::integer;
using testing::null;
using testing::text;
using Values = std::vector<std::string>;

// Carcass rows of three chambers, in the order the statement delivers them.
class DataSetTest : public ::testing::Test {
protected:
    FakeChain chain{{testing::column("ID_CAMARA", db::DataType::dtInt32),
                     testing::column("SEQUENCIA_ABATE", db::DataType::dtInt32),
                     testing::column("BANDA", db::DataType::dtWideString),
                     testing::column("SEL", db::DataType::dtDouble)},
                    {{integer(12), integer(1), text("A"), integer(0)},
                     {integer(7), integer(2), text("B"), integer(0)},
                     {integer(12), integer(3), text("A"), integer(0)},
                     {integer(30), null(), text("AB"), integer(0)},
                     {integer(12), integer(5), text("B"), integer(0)}}};
    ClientDataSet &cds = chain.cds;

    std::string message(const std::function<void()> &action) {
        try {
            action();
        } catch (const core::Exception &e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(DataSetTest, NavigatesEveryRowForwardAndBack) {
    cds.open();
    EXPECT_TRUE(cds.active());
    EXPECT_EQ(cds.recordCount(), 5);
    EXPECT_TRUE(cds.bof());
    EXPECT_FALSE(cds.eof());
    EXPECT_EQ(cds.recNo(), 1);
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "2", "3", "NULL", "5"}));

    // next() past the last row sets eof and stays on it
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.recNo(), 5);
    EXPECT_EQ(cds.fieldByName("SEQUENCIA_ABATE").asInteger(), 5);

    cds.last();
    EXPECT_TRUE(cds.eof());
    Values backwards;
    for (; !cds.bof(); cds.prior())
        backwards.push_back(cds.fieldByName("BANDA").asString());
    EXPECT_EQ(backwards, (Values{"B", "AB", "A", "B", "A"}));
    EXPECT_EQ(cds.recNo(), 1);

    cds.setRecNo(4);
    EXPECT_TRUE(cds.fieldByName("SEQUENCIA_ABATE").isNull());
    EXPECT_EQ(cds.fieldByName("SEQUENCIA_ABATE").asInteger(), 0);
    cds.setRecNo(99);
    EXPECT_EQ(cds.recNo(), 4);
}

TEST_F(DataSetTest, AnEmptyResultIsAtBothEndsAndReadsNull) {
    chain.db->rows.clear();
    cds.open();
    EXPECT_EQ(cds.recordCount(), 0);
    EXPECT_TRUE(cds.bof());
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.recNo(), 0);
    cds.next();
    cds.prior();
    EXPECT_TRUE(cds.fieldByName("BANDA").isNull());
    EXPECT_EQ(message([&] { cds.edit(); }), "Cannot perform this operation on an empty dataset");
}

TEST_F(DataSetTest, FindsFieldsWithoutRegardToCase) {
    cds.open();
    EXPECT_EQ(&cds.fieldByName("banda"), &cds.fieldByName("BANDA"));
    EXPECT_EQ(cds.fieldByName("Id_Camara").fieldName(), "ID_CAMARA");
    EXPECT_EQ(cds.findField("NOPE"), nullptr);
    EXPECT_EQ(message([&] { cds.fieldByName("Nope"); }), "Field 'Nope' not found");
    ASSERT_EQ(cds.fields().size(), 4u);
    EXPECT_EQ(cds.fields()[3].dataType(), db::DataType::dtDouble);
}

TEST_F(DataSetTest, ClosedDatasetRefusesToMoveAndKeepsFieldsUntilReopened) {
    EXPECT_EQ(message([&] { cds.first(); }), "Cannot perform this operation on a closed dataset");
    cds.open();
    cds.next();
    const Field &banda = cds.fieldByName("BANDA");
    cds.close();
    EXPECT_FALSE(cds.active());
    EXPECT_EQ(cds.recordCount(), 0);
    EXPECT_TRUE(banda.isNull());
    EXPECT_EQ(message([&] { cds.next(); }), "Cannot perform this operation on a closed dataset");

    // reopening runs the statement again, with the parameters as they are then
    chain.query.paramByName("id_linha_producao").setAsFloat(23);
    cds.open();
    EXPECT_EQ(chain.db->executions, 2);
    EXPECT_EQ(chain.db->lastParams.byName("ID_LINHA_PRODUCAO").value(), core::Variant::fromDouble(23));
    EXPECT_EQ(cds.recNo(), 1);
}

TEST_F(DataSetTest, FilterNarrowsTheRowsWithoutRunningTheStatementAgain) {
    cds.open();
    cds.last();
    cds.setFilter("ID_CAMARA = 12");
    EXPECT_EQ(cds.recordCount(), 5) << "an expression alone does not filter";
    cds.setFiltered(true);
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.recNo(), 1) << "moves to the first visible row";
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "3", "5"}));
    EXPECT_EQ(cds.recNo(), 3);
    cds.prior();
    EXPECT_EQ(cds.fieldByName("SEQUENCIA_ABATE").asInteger(), 3);

    cds.setFilter("ID_CAMARA = 7.0");
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"2"}));
    cds.setFilter("ID_CAMARA = 99");
    EXPECT_EQ(cds.recordCount(), 0);
    EXPECT_TRUE(cds.eof() && cds.bof());
    cds.setFilter("");
    EXPECT_EQ(cds.recordCount(), 5);
    cds.setFilter("BANDA = 'A'");
    cds.setFiltered(false);
    EXPECT_EQ(cds.recordCount(), 5);
    EXPECT_EQ(chain.db->executions, 1);
}

TEST_F(DataSetTest, FilterSurvivesCloseAndReopen) {
    cds.setFilter("ID_CAMARA = 12");
    cds.setFiltered(true);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    cds.close();
    EXPECT_EQ(cds.filter(), "ID_CAMARA = 12");
    EXPECT_TRUE(cds.filtered());

    chain.db->rows.push_back({integer(12), integer(6), text("A"), integer(0)});
    cds.open();
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "3", "5", "6"}));
}

// Each chamber's page restricts the carcass list to that chamber, reading the chamber id from
// the chamber dataset.
TEST_F(DataSetTest, PerChamberRestrictionReadsEachChamberFromTheFirstRow) {
    cds.open();
    const std::vector<std::pair<std::int32_t, Values>> chambers = {
        {12, {"1", "3", "5"}}, {7, {"2"}}, {30, {"NULL"}}, {12, {"1", "3", "5"}}};
    for (const auto &[chamber, expected] : chambers) {
        cds.setFiltered(false);
        cds.setFilter("ID_CAMARA = " + db::valueAsString(core::Variant::fromDouble(chamber)));
        cds.setFiltered(true);
        EXPECT_EQ(cds.fieldByName("SEQUENCIA_ABATE").isNull() ? "NULL"
                                                              : cds.fieldByName("SEQUENCIA_ABATE").asString(),
                  expected.front());
        EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), expected) << chamber;
    }
}

TEST_F(DataSetTest, BadFilterThrowsWhenSwitchedOnAndLeavesTheFilterAsItWas) {
    cds.open();
    cds.setFilter("ID_CAMARA = 7");
    cds.setFiltered(true);

    EXPECT_EQ(
        message([&] { cds.setFilter("ID_CAMARA = "); }),
        "Filter expression error at position 13: expected a field name or a value but found the end of the "
        "expression");
    EXPECT_EQ(message([&] { cds.setFilter("CAMARA = 7"); }), "Field 'CAMARA' not found");
    EXPECT_EQ(cds.filter(), "ID_CAMARA = 7");
    EXPECT_EQ(cds.recordCount(), 1);

    // while the filter is off an expression is only stored; switching on checks it
    cds.setFiltered(false);
    cds.setFilter("ID_CAMARA =");
    EXPECT_EQ(cds.recordCount(), 5);
    EXPECT_NE(message([&] { cds.setFiltered(true); }), "no error");
    EXPECT_FALSE(cds.filtered());
    EXPECT_EQ(cds.recordCount(), 5);
}

TEST_F(DataSetTest, FilterOnAClosedDatasetChecksSyntaxAtOnceAndNamesOnOpen) {
    cds.setFilter("ID_CAMARA = (");
    EXPECT_NE(message([&] { cds.setFiltered(true); }), "no error");
    EXPECT_FALSE(cds.filtered());

    cds.setFilter("CAMARA = 7");
    cds.setFiltered(true);
    EXPECT_EQ(message([&] { cds.open(); }), "Field 'CAMARA' not found");
    EXPECT_FALSE(cds.active());

    cds.setFilter("id_camara = 30");
    cds.open();
    EXPECT_EQ(cds.recordCount(), 1);
}

TEST_F(DataSetTest, EditPostAndCancelChangeOnlyTheRowsInMemory) {
    cds.open();
    Field &sel = cds.fieldByName("SEL");
    EXPECT_EQ(message([&] { sel.setAsInteger(1); }), "Dataset not in edit or insert mode");

    cds.edit();
    EXPECT_EQ(cds.state(), DataSetState::dsEdit);
    sel.setAsInteger(1);
    EXPECT_EQ(sel.asInteger(), 1);
    cds.cancel();
    EXPECT_EQ(sel.asInteger(), 0);

    cds.edit();
    sel.setAsString("1"); // as the grid's check box writes it
    cds.post();
    EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(sel.value(), core::Variant::fromDouble(1)) << "stored as the field's type";

    // moving posts a pending edit
    cds.next();
    cds.edit();
    sel.setAsFloat(1);
    cds.next();
    EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(columnValues(cds, "SEL"), (Values{"1", "1", "0", "0", "0"}));

    // closing drops a pending edit; reopening reads the statement's values again
    cds.first();
    cds.edit();
    sel.setAsFloat(5);
    cds.close();
    cds.open();
    EXPECT_EQ(columnValues(cds, "SEL"), (Values{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(chain.db->executions, 2);
}

TEST_F(DataSetTest, PostChecksRequiredFieldsAndTheFilter) {
    cds.open();
    cds.fieldByName("BANDA").setRequired(true);
    cds.edit();
    cds.fieldByName("BANDA").clear();
    EXPECT_EQ(message([&] { cds.post(); }), "Field 'BANDA' must have a value");
    EXPECT_EQ(cds.state(), DataSetState::dsEdit);
    cds.cancel();

    // a posted row that no longer passes leaves the visible rows; the next one takes its place
    cds.setFilter("SEL = 0");
    cds.setFiltered(true);
    cds.setRecNo(2);
    cds.edit();
    cds.fieldByName("SEL").setAsInteger(1);
    cds.post();
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_EQ(cds.fieldByName("SEQUENCIA_ABATE").asInteger(), 3);
}

TEST_F(DataSetTest, SortsInMemoryStablyWithNullFirst) {
    cds.open();
    cds.sortBy("sequencia_abate", false);
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"5", "3", "2", "1", "NULL"}));
    cds.sortBy("SEQUENCIA_ABATE");
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"NULL", "1", "2", "3", "5"}));
    cds.sortBy("BANDA");
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "3", "NULL", "2", "5"}));

    // the order holds under a filter change; rowValues follows it
    cds.setFilter("ID_CAMARA = 12");
    cds.setFiltered(true);
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "3", "5"}));
    EXPECT_EQ(cds.rowValues(2)[2], text("B"));

    cds.clearSort();
    cds.setFiltered(false);
    EXPECT_EQ(columnValues(cds, "SEQUENCIA_ABATE"), (Values{"1", "2", "3", "NULL", "5"}));
    EXPECT_EQ(message([&] { cds.sortBy("NOPE"); }), "Field 'NOPE' not found");
}

TEST_F(DataSetTest, TellsItsDataSourceReadersOfEveryChange) {
    DataSource source(&cds);
    EXPECT_EQ(source.dataSet(), &cds);
    EXPECT_TRUE(source.enabled());

    int changes = 0;
    cds.setOnChange([&] { ++changes; });
    cds.open();
    EXPECT_EQ(changes, 1);
    cds.next();
    cds.setFilter("BANDA = 'A'");
    cds.setFiltered(true);
    EXPECT_EQ(changes, 4);
    cds.edit();
    cds.fieldByName("SEL").setAsInteger(1);
    EXPECT_EQ(changes, 4) << "values being edited are not yet news";
    cds.post();
    cds.cancel();
    cds.close();
    EXPECT_EQ(changes, 6);
}

TEST_F(DataSetTest, OpeningWithoutAProviderOrWithAFailingOneLeavesTheDatasetClosed) {
    ClientDataSet alone;
    EXPECT_EQ(message([&] { alone.open(); }), "Missing data provider or data packet");

    chain.db->failAtRow = 2;
    EXPECT_EQ(message([&] { cds.open(); }), "ORA-03113: end-of-file on communication channel");
    EXPECT_FALSE(cds.active());
    EXPECT_TRUE(cds.fields().empty());
}

} // namespace
} // namespace r08::dataset
