// The data grid over a client dataset: what it shows, and its current row following the dataset's
// both ways.

#include <memory>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/dataset/DataSource.h"
#include "platform/ui/TDBGrid.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::ui {
namespace {

using namespace dataset::testing;

struct Chambers {
    FakeChain chain{{column("CODIGO", db::DataType::dtInt32), column("NOME", db::DataType::dtWideString),
                     column("ROWID", db::DataType::dtWideString)},
                    {{integer(101), text("Câmara 1"), text("AAA1")},
                     {integer(102), text("Câmara 2"), text("AAA2")},
                     {integer(205), text("Sequestro"), text("AAA3")}}};
    dataset::DataSource source{&chain.cds};
};

QString cell(const TDBGrid &grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}

TEST(DataGrid, ShowsTheVisibleRowsOfItsColumnsAndFollowsFilterAndClose) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    grid.setColumns({{"CODIGO", "Código", 60}, {"NOME", "Nome", 120}}); // ROWID stays in the dataset only
    data.chain.cds.open();

    ASSERT_EQ(grid.model()->rowCount(), 3);
    ASSERT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(cell(grid, 1, 1), "Câmara 2");
    EXPECT_EQ(grid.columnWidth(1), 120);
    EXPECT_EQ(data.chain.cds.fieldByName("ROWID").asString(), "AAA1");

    data.chain.cds.setFilter("CODIGO > 101");
    data.chain.cds.setFiltered(true);
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 1, 0), "205");

    data.chain.cds.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST(DataGrid, WithoutColumnsShowsEveryFieldUnderItsName) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    data.chain.cds.open();
    ASSERT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "ROWID");
}

TEST(DataGrid, CurrentRowFollowsTheDataSetBothWays) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    data.chain.cds.open();
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    data.chain.cds.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);

    const QRect second = grid.visualRect(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(data.chain.cds.recNo(), 2);
    EXPECT_EQ(data.chain.cds.fieldByName("CODIGO").asInteger(), 102);
    EXPECT_EQ(grid.SelectedIndex(), 1);

    // Sorting moves the dataset to its first row, and the grid with it.
    data.chain.cds.sortBy("CODIGO", false);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(cell(grid, 0, 0), "205");
}

TEST(DataGrid, CheckBoxColumnEditsTheRowInMemoryAndHiddenColumnsStayReadable) {
    FakeChain chain{{column("SEL", db::DataType::dtInt32), column("NOME", db::DataType::dtWideString),
                     column("ATIVO", db::DataType::dtInt32)},
                    {{integer(0), text("A"), integer(1)}, {integer(0), text("B"), integer(0)}}};
    dataset::DataSource source{&chain.cds};
    TDBGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{"SEL", "", 41, true, true}, {"NOME", "Nome"}, {"ATIVO", "Ativo", -1, false}});
    std::vector<std::pair<int, bool>> drawn;
    grid.OnCustomDrawCell = [&](CustomDrawCell &cell) {
        drawn.emplace_back(cell.row, cell.selected);
        cell.textColor = Qt::red;
    };
    chain.cds.open();
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.dataModel()->cellText(1, 2), "0");
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsUserCheckable);

    const QRect box = grid.visualRect(grid.model()->index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(chain.cds.recNo(), 2);
    EXPECT_EQ(chain.cds.fieldByName("SEL").asInteger(), 1);
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(chain.cds.fieldByName("SEL").asInteger(), 0);
    EXPECT_EQ(chain.cds.state(), dataset::DataSetState::dsBrowse);

    grid.grab();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(0, false)), drawn.end());
}

// The window that owns a dataset and a grid destroys its members before its child widgets.
TEST(DataGrid, OutlivingItsDataSetIsHarmless) {
    auto data = std::make_unique<Chambers>();
    TDBGrid grid;
    grid.setDataSource(&data->source);
    data->chain.cds.open();
    data.reset();
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QString());
}

} // namespace
} // namespace r08::ui
