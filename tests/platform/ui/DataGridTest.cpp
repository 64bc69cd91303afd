// The data grid over a client dataset: what it shows, and its current row following the dataset's
// both ways.

#include <memory>
#include <utility>

#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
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

// Opens the dataset under the grid and shows the grid.
void openShown(TDBGrid &grid, dataset::ClientDataSet &cds) {
    cds.open();
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
}

// Pixels of `area` darker than a mid grey: a tick or an arrow on a light ground.
int darkPixels(const QImage &image, const QRect &area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    return dark;
}

TEST(DataGrid, NumbersAlignRightAndTextLeft) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    data.chain.cds.open();
    const auto alignment = [&](int column) {
        return grid.model()->index(0, column).data(Qt::TextAlignmentRole).toInt();
    };
    EXPECT_EQ(alignment(0), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(alignment(1), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(DataGrid, TheRowIndicatorMarksTheCurrentRowOnly) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    openShown(grid, data.chain.cds);
    QHeaderView *strip = grid.verticalHeader();
    const auto marked = [&] {
        const QImage image = strip->viewport()->grab().toImage();
        std::vector<bool> rows;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            rows.push_back(darkPixels(image, QRect(0, strip->sectionViewportPosition(r), strip->width(),
                                                   strip->sectionSize(r))) > 0);
        return rows;
    };
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));
    data.chain.cds.last();
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
}

// The check box of every row must show its tick, also under the selection colour of the current row.
TEST(DataGrid, TheTickContrastsWithItsBoxInEveryRow) {
    FakeChain chain{
        {column("SEL", db::DataType::dtInt32), column("NOME", db::DataType::dtWideString)},
        {{integer(1), text("A")}, {integer(0), text("B")}, {integer(1), text("C")}, {integer(0), text("D")}}};
    dataset::DataSource source{&chain.cds};
    TDBGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{"SEL", "", 41, true, true}, {"NOME", "Nome"}});
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.OnCustomDrawCell = [](CustomDrawCell &cell) {
        if (cell.selected) { // the pickers' current-row colours
            cell.textColor = Qt::white;
            cell.background = QColor(10, 36, 106);
        }
    };
    openShown(grid, chain.cds);

    struct Case {
        int row;
        bool current;
        bool ticked;
    };
    for (const Case c :
         {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        chain.cds.setRecNo(c.current ? c.row + 1 : (c.row + 1) % 4 + 1);
        const QImage image = grid.viewport()->grab().toImage();
        const QStyle *style = grid.style();
        QRect box(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth),
                  style->pixelMetric(QStyle::PM_IndicatorHeight));
        box.moveCenter(grid.visualRect(grid.model()->index(c.row, 0)).center());
        const QRect inside = box.adjusted(3, 3, -3, -3); // the box's face, without its border
        EXPECT_EQ(darkPixels(image, inside) > 0, c.ticked)
            << "row " << c.row << (c.current ? " (current)" : "");
        EXPECT_GT(image.pixelColor(inside.topLeft()).lightness(), 200) << "row " << c.row; // a light face
    }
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
    openShown(grid, data.chain.cds);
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

TEST(DataGrid, AHandlerThrowingWhileTheGridMovesTheDataSetLeavesTheGridFollowingIt) {
    Chambers data;
    TDBGrid grid;
    grid.setDataSource(&data.source);
    openShown(grid, data.chain.cds);
    bool fail = true;
    data.chain.cds.setOnChange([&] {
        if (std::exchange(fail, false))
            throw core::Exception("the row could not be read");
    });
    EXPECT_ANY_THROW(grid.setCurrentIndex(grid.model()->index(1, 0)));

    data.chain.cds.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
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
    openShown(grid, chain.cds);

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
