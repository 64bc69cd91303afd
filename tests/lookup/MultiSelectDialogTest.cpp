// The multi-select search dialog with the report's three picker statements on a small database:
// ticks, the active/inactive filter, the single-row rule, what Open returns, the reset parameters.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "data/ServerHelpers.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/lookup/LookupTestSupport.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::lookup {
namespace {

using testing::moduleStatement;
using testing::whenShown;
using List = std::optional<std::vector<std::string>>;

// Read once, when the test program starts, from the shared statements file by their marker name;
// every test reuses the same text.
const std::string kDestinos = moduleStatement("picker_destino");
const std::string kCamaras = moduleStatement("picker_camara");
const std::string kLotes = moduleStatement("picker_lote");

// Each test gets a fresh database filled by fillLookupFixture, a recorder for the dialog's
// messages and a new dialog. Steps inside the modal loop must be queued with whenShown before
// open() is called, because Open blocks until the dialog closes.
class MultiSelectDialog : public ::testing::Test {
protected:
    // Starts with an empty search text, so the search run on show matches every row with LIKE
    // '%%'.
    MultiSelectDialog() { dialog.Word_Search->clear(); }

    ui::TDBGrid *grid() { return dialog.cxGrid1DBTableView1; }
    // The statement lines the dialog's query holds now, with the wrapper, the markers and any
    // appended active filter.
    std::vector<std::string> lines() const { return dialog.query.sql(); }
    // A column's texts in the grid's order.
    std::vector<std::string> shown(int column) {
        // Reads row by row through the view's model, so the order follows any title sort; column 0
        // holds the tick as "0" or "1".
        std::vector<std::string> out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out.push_back(grid()->dataModel()->cellText(r, column).toStdString());
        return out;
    }
    // A click on column 0 toggles that row's tick; on any other column it only makes the row
    // current.
    void clickCell(int row, int column) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void clickTitle(int column) {
        QHeaderView *header = grid()->horizontalHeader();
        // The middle of the section in header-viewport coordinates, so the click lands on the
        // title even when the grid has scrolled.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Open runs the modal loop and returns only after the dialog closes; nullopt means cancelled,
    // an empty vector means confirmed with nothing.
    List open(const std::string &sql, bool multi = true) {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        return dialog.Open();
    }
    void expectReset() {
        // Open puts these defaults back on every exit, so a test that changes a parameter must set
        // it again before each call.
        const TParametrosPesquisa &p = dialog.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.empty());
        EXPECT_EQ(p.ResultField.toInt64(), 1);
        EXPECT_EQ(p.DefaultField.toInt64(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt64(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.empty());
        EXPECT_EQ(p.Style, pgStyle::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    // Members are built in declaration order: the database and the message recorder exist before
    // the dialog and outlive it.
    testing::ModuleSession session{testing::fillLookupFixture};
    testing::RecordedUi recorded;
    TF_PesquisaGlobal7Report dialog;
};

TEST_F(MultiSelectDialog, TicksComeBackInTheStatementsOrderWhateverTheGridsSort) {
    whenShown(&dialog, [&] {
        // The first search on show lists the active rows.
        EXPECT_EQ(lines(),
                  (std::vector<std::string>{"SELECT T.*  FROM (", kDestinos, ") T ", "/* Clausula WHERE */",
                                            "WHERE Upper(\"Descrição\") LIKE '%%' ",
                                            "/* Clausula ORDER BY */", " AND ATIVO = 1 "}));
        // CHN and EUA have ATIVO 0 in the fixture, so the active filter leaves four rows in the
        // statement's order.
        EXPECT_EQ(shown(1), (std::vector<std::string>{"SIF", "UE", "HLT", "BDA"}));
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        // Both boxes: active and inactive rows together.
        dialog.chkInativos->setChecked(true);
        // With both boxes ticked the active condition line is empty.
        EXPECT_EQ(lines().back(), "");
        EXPECT_EQ(shown(1), (std::vector<std::string>{"SIF", "UE", "CHN", "HLT", "BDA", "EUA"}));
        // Rows in statement order now: SIF 0, UE 1, CHN 2, HLT 3, BDA 4, EUA 5.
        clickCell(3, 0); // HLT
        clickCell(1, 0); // UE
        clickCell(2, 0); // CHN
        clickCell(2, 0); // and not CHN after all
        clickTitle(1);
        EXPECT_EQ(shown(1), (std::vector<std::string>{"BDA", "CHN", "EUA", "HLT", "SIF", "UE"}));
        // The ticks moved with their rows: after the ascending sort HLT is at 3 and UE at 5.
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "0", "0", "1", "0", "1"}));
        clickCell(3, 1); // HLT current, its tick seen under the selection colour; inactive rows in red
        testing::saveArtifact(dialog, "lookup_multi_select");
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    const List list = open(kDestinos);
    ASSERT_TRUE(list.has_value());
    // HLT was ticked first and sorts first, yet the list follows the statement, where UE comes
    // before HLT.
    EXPECT_EQ(*list, (std::vector<std::string>{"UE", "HLT"}));
    EXPECT_TRUE(recorded.messages.empty());
    expectReset();
}

TEST_F(MultiSelectDialog, TheColumnsOfTheGrid) {
    whenShown(&dialog, [&] {
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(grid()->verticalHeader()->isVisible()); // no strip left of the check boxes
        EXPECT_FALSE(grid()->isColumnHidden(0));
        EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), "");
        EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(), "Código");
        EXPECT_EQ(grid()->model()->headerData(2, Qt::Horizontal).toString(), "Descrição");
        // Grid columns past the statement's last field are hidden.
        for (int c = 3; c < TF_PesquisaGlobal7Report::kGridColumns; ++c)
            EXPECT_TRUE(grid()->isColumnHidden(c)) << c;
        EXPECT_EQ(grid()->columnWidth(0), 41);
        // The search columns: neither SEL nor the active flag.
        ASSERT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Descrição");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(shown(1), (std::vector<std::string>{"12", "13"})); // 14 is inactive
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    // Escape in the search text cancels: no list.
    EXPECT_FALSE(open(kCamaras).has_value());

    // A second call with more data columns shows them all.
    const std::string wide =
        "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.prioridade \"Prioridade\", "
        "d.limite_ph \"pH\", d.tipo_destino \"Tipo\" from talvo_pec.destino_abate d";
    whenShown(&dialog, [&] {
        // Five data fields fill grid columns 1 to 5, and the next column stays hidden.
        for (int c = 1; c <= 5; ++c)
            EXPECT_FALSE(grid()->isColumnHidden(c)) << c;
        EXPECT_TRUE(grid()->isColumnHidden(6));
        // This statement has no ATIVO field, so the active/inactive panel is not shown.
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        // No active filter: every row in black.
        ui::CustomDrawCell cell{3, 1, false, Qt::black, Qt::white};
        dialog.cxGrid1DBTableView1CustomDrawCell(cell);
        EXPECT_EQ(cell.textColor, QColor(Qt::black));
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    EXPECT_FALSE(open(wide).has_value());

    // Single choice: no check column, no selection strip; the current row comes back.
    whenShown(&dialog, [&] {
        // Without multi-select the statement's first field still goes to grid column 1, and column
        // 0 is hidden.
        EXPECT_TRUE(grid()->isColumnHidden(0));
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(), "Sequência");
        grid()->setFocus();
        // Ordered by sequence the lots are 5, 6, 7, 9, 11; one step down from the first row makes
        // 6 current.
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    const std::string singleLots =
        "select l.sequencia \"Sequência\", l.data \"Data\" from talvo_pec.lote_abate l "
        "order by l.sequencia";
    // A single choice still comes back as a list, holding the current row's first field.
    EXPECT_EQ(open(singleLots, false), (std::vector<std::string>{"6"}));
}

TEST_F(MultiSelectDialog, CellColours) {
    whenShown(&dialog, [&] {
        dialog.chkInativos->setChecked(true);
        // The current row is drawn white on dark blue.
        ui::CustomDrawCell current{0, 1, true, Qt::black, Qt::white};
        dialog.cxGrid1DBTableView1CustomDrawCell(current);
        EXPECT_EQ(current.textColor, QColor(Qt::white));
        EXPECT_EQ(current.background, QColor(10, 36, 106));
        // Row 2 is CHN in the statement's order with inactive rows shown; its ATIVO 0 draws it
        // red.
        ui::CustomDrawCell inactive{2, 2, false, Qt::black, Qt::white}; // CHN
        dialog.cxGrid1DBTableView1CustomDrawCell(inactive);
        EXPECT_EQ(inactive.textColor, QColor(Qt::red));
        ui::CustomDrawCell active{1, 2, false, Qt::black, Qt::white};
        dialog.cxGrid1DBTableView1CustomDrawCell(active);
        EXPECT_EQ(active.textColor, QColor(Qt::black));
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    // Cancelled with Escape; the result is not checked.
    open(kDestinos);
}

TEST_F(MultiSelectDialog, OneRowIsReturnedUntickedAndTheWindowDoesNotCloseByItself) {
    // In-clause 4 is filled with 5 and 7 before Open; with it the lot statement yields the single
    // row with sequence 9. In the fixture, lot 4 belongs to a company 2 order and lot 5 is dated
    // 13/12.
    data::ClearInClause(4);
    data::AddInClause(4, core::Variant::fromInt32(5));
    data::AddInClause(4, core::Variant::fromInt32(7));
    whenShown(&dialog, [&] {
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_EQ(shown(2), (std::vector<std::string>{"( 9 )João da Silva - Fazenda Boa Vista"}));
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0"}));
        // OK with no tick and a single row returns that row.
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    // A whole number in plain notation.
    EXPECT_EQ(open(kLotes), (std::vector<std::string>{"9"}));
}

TEST_F(MultiSelectDialog, ALaterSearchThatFindsOneRowConfirmsAtOnce) {
    whenShown(&dialog, [&] {
        // This tick on SIF is lost when the next search runs.
        clickCell(0, 0);
        dialog.Word_Search->setFocus();
        // Only Cota Hilton matches; Return confirms at once and closes the dialog, so the list
        // holds that row alone.
        QTest::keyClicks(dialog.Word_Search, "hilton");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(open(kDestinos), (std::vector<std::string>{"HLT"}));
}

TEST_F(MultiSelectDialog, EnterInTheSearchTextKeepsTheFocusWhenSeveralRowsAreFound) {
    whenShown(&dialog, [&] {
        clickCell(0, 0);
        dialog.Word_Search->setFocus();
        // "u" matches União Européia and Boi D'Água among the active rows; with several rows the
        // focus stays in the text and row 0 is current.
        QTest::keyClicks(dialog.Word_Search, "u");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        EXPECT_EQ(shown(1), (std::vector<std::string>{"UE", "BDA"}));
        EXPECT_EQ(grid()->currentIndex().row(), 0);
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "0"})); // a new search loses the ticks
        dialog.Word_Search->selectAll();
        // Nothing matches: the focus moves to the grid, where Return confirms.
        QTest::keyClicks(dialog.Word_Search, "zzz");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(grid()->hasFocus());
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    // Confirmed with nothing: an empty list, not "no list".
    EXPECT_EQ(open(kDestinos), std::vector<std::string>{});
}

TEST_F(MultiSelectDialog, TheHeaderSortHoldsOverTheActiveFilterAndSearches) {
    whenShown(&dialog, [&] {
        clickTitle(1);
        clickTitle(1); // descending
        // A second click on the same title turns the sort to descending.
        EXPECT_EQ(shown(1), (std::vector<std::string>{"UE", "SIF", "HLT", "BDA"}));
        dialog.chkInativos->setChecked(true);
        // The rows added by the inactive box fall into the existing descending order.
        EXPECT_EQ(shown(1), (std::vector<std::string>{"UE", "SIF", "HLT", "EUA", "CHN", "BDA"}));
        dialog.Word_Search->setFocus();
        QTest::keyClicks(dialog.Word_Search, "o");
        // "o" drops CHN, the only description without an o; the sort and its indicator survive the
        // new search.
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_EQ(shown(1), (std::vector<std::string>{"UE", "SIF", "HLT", "EUA", "BDA"}));
        const QHeaderView *header = grid()->horizontalHeader();
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    EXPECT_FALSE(open(kDestinos).has_value());
}

TEST_F(MultiSelectDialog, TheActiveFilterAndItsMessage) {
    whenShown(&dialog, [&] {
        clickCell(0, 0);
        dialog.chkInativos->setChecked(true);
        // Only inactive rows: the condition becomes ATIVO = 0, and SIF's tick is lost with the new
        // search.
        dialog.chkAtivos->setChecked(false);
        EXPECT_EQ(lines().back(), " AND ATIVO = 0 ");
        EXPECT_EQ(shown(1), (std::vector<std::string>{"CHN", "EUA"}));
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "0"}));
        // Ticks EUA, row 1 of the two.
        clickCell(1, 0);
        // Unticking the last box is refused with an information message, and the box itself stays
        // unticked.
        dialog.chkInativos->setChecked(false);
        ASSERT_EQ(recorded.messages.size(), 1u);
        EXPECT_EQ(recorded.messages[0].text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_EQ(recorded.messages[0].icon, ui::MessageIcon::Information);
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        // The list stays, ticks included.
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "1"}));
        // A check-box search that finds one row never confirms.
        dialog.Word_Search->setText("ch"); // on "Destino", the default of this call
        // Ticking the box searches again with the typed text on Destino, the default this call
        // sets before Open; finding one row here does not close the dialog.
        dialog.chkInativos->setChecked(true);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(shown(1), (std::vector<std::string>{"CHN"}));
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    // Set after the steps are queued but before Open, since Open resets the parameters; field 1 is
    // the Destino column.
    dialog.parametrosPesquisa.DefaultField = core::Variant::fromInt32(1);
    EXPECT_FALSE(open(kDestinos).has_value());
    expectReset();
}

TEST_F(MultiSelectDialog, SelectionCommandsWalkTheRowsAsShown) {
    whenShown(&dialog, [&] {
        clickTitle(1); // BDA, HLT, SIF, UE
        // Makes SIF current without ticking it.
        clickCell(2, 1);
        QTest::mouseClick(dialog.b_SelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(shown(0), (std::vector<std::string>{"1", "1", "1", "1"}));
        // The selection commands leave the current row where it was.
        EXPECT_EQ(grid()->currentIndex().row(), 2);
        QTest::mouseClick(dialog.b_DesmarcarTodos, Qt::LeftButton);
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "0", "0", "0"}));
        clickCell(0, 0);
        clickCell(3, 0);
        // BDA and UE were ticked; inverting leaves HLT and SIF.
        QTest::mouseClick(dialog.b_InverterSelecao, Qt::LeftButton);
        EXPECT_EQ(shown(0), (std::vector<std::string>{"0", "1", "1", "0"}));
        EXPECT_EQ(grid()->currentIndex().row(), 3);
        // A double click adds its row to the ticked ones and confirms.
        const QRect bda = grid()->visualRect(grid()->model()->index(0, 2));
        // A first click, then the double click, the way a user's double click arrives.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, bda.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, bda.center());
    });
    // SIF and HLT were ticked and BDA was added by the double click, all returned in statement
    // order.
    EXPECT_EQ(open(kDestinos), (std::vector<std::string>{"SIF", "HLT", "BDA"}));
}

TEST_F(MultiSelectDialog, AStatementThatOnlyMentionsTheActiveFlagGetsTheFilterAndItsSearchFails) {
    // The statement has no ATIVO field, but the text ATIVO appears inside 'INATIVO'. The dialog
    // still adds the active filter, and the database rejects it.
    const std::string sql = "select 0 SEL, c.codigo_camara \"Código\", c.descricao \"Descrição\" "
                            "from talvo_mat.camara c where c.descricao <> 'INATIVO'";
    whenShown(&dialog, [&] {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        // The database error reaches the user as a message on show. The dataset stays closed, the
        // grid is empty and the busy cursor is removed.
        ASSERT_FALSE(recorded.messages.empty());
        EXPECT_NE(recorded.messages.back().text.indexOf("ORA-00904"), -1)
            << recorded.messages.back().text.toStdString();
        EXPECT_FALSE(dialog.cdsMain.active());
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Return on the failed search, then OK, confirms with no rows: an empty list.
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(open(sql), std::vector<std::string>{});
}

TEST_F(MultiSelectDialog, ErrorsInsideOpenAreNotShownAndResetTheParameters) {
    // The statement fails: no list, nothing shown.
    dialog.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    // An error inside Open returns nullopt without a message and still resets the parameters.
    EXPECT_FALSE(open("select nada from lugar_nenhum").has_value());
    EXPECT_TRUE(recorded.messages.empty());
    expectReset();

    // More columns than the grid holds.
    std::string tooWide = "select 0 SEL";
    // SEL plus eleven fields makes twelve columns.
    for (int i = 1; i <= 11; ++i)
        tooWide += ", d.sigla \"C" + std::to_string(i) + "\"";
    EXPECT_FALSE(open(tooWide + " from talvo_pec.destino_abate d").has_value());
    expectReset();

    // No SEL column to read the ticks from: the list as far as it was filled (nothing).
    whenShown(&dialog, [&] {
        grid()->setFocus();
        // Return in the grid confirms. With no SEL field no tick can be read, so the list stays
        // empty.
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    EXPECT_EQ(open("select d.sigla \"Destino\", d.descricao \"Descrição\" from talvo_pec.destino_abate d"),
              std::vector<std::string>{});
    EXPECT_TRUE(recorded.messages.empty());
    expectReset();
}

TEST_F(MultiSelectDialog, TheCloseBoxCancelsAndTheTextIsSearchedAgainNextTime) {
    whenShown(&dialog, [&] {
        // The typed text is kept for the next call; the close box cancels like Escape.
        QTest::keyClicks(dialog.Word_Search, "sif");
        dialog.close();
    });
    EXPECT_FALSE(open(kDestinos).has_value());
    expectReset();
    whenShown(&dialog, [&] {
        // The text of the last use, with the new call's default column.
        EXPECT_EQ(lines().at(4), "WHERE Upper(\"Destino\") LIKE '%SIF%' ");
        EXPECT_EQ(shown(1), (std::vector<std::string>{"SIF"}));
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    // Set after expectReset; the steps queued above run inside this Open, with the parameter
    // already in place.
    dialog.parametrosPesquisa.DefaultField = core::Variant::fromInt32(1);
    EXPECT_FALSE(open(kDestinos).has_value());
}

} // namespace
} // namespace r08::lookup
