// The single-select search dialog over the report's statements on a small database: what Open
// returns, the statement's lines through searches and title sorts, the keyboard, ROWID.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "lookup/TF_PesquisaGlobal7.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/lookup/LookupTestSupport.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::lookup {
namespace {

using testing::moduleStatement;
using testing::whenShown;

// Read once at start-up from the shared statements file by marker name.
const std::string kDestinos = moduleStatement("picker_destino");
const std::string kCamaras = moduleStatement("picker_camara");
// A statement that delivers a ROWID column first.
const std::string kWithRowid =
    "select d.id_destino_abate \"ROWID\", d.sigla \"Destino\", d.descricao \"Descrição\" "
    "from talvo_pec.destino_abate d where d.tipo_destino = 'P' order by d.prioridade";

class SingleSelectDialog : public ::testing::Test {
protected:
    // Empties the search text so that no leftover text changes what the tests see first.
    SingleSelectDialog() { dialog.Word_Search->clear(); }

    std::vector<std::string> lines() const { return dialog.query.sql(); }
    // Walks the dataset itself, not the view, and restores the record number, since the current
    // record is what Open returns. Returns an empty list when the dataset is closed.
    std::vector<std::string> column(const char *name) {
        std::vector<std::string> out;
        if (!dialog.cdsMain.active())
            return out;
        const int at = dialog.cdsMain.recNo();
        for (dialog.cdsMain.first(); !dialog.cdsMain.eof(); dialog.cdsMain.next())
            out.push_back(dialog.cdsMain.fieldByName(name).asString());
        dialog.cdsMain.setRecNo(at);
        return out;
    }
    // Sets the operator first, then the text, then presses Return, which runs the search.
    void search(const QString &text, const char *operador = "Contendo") {
        dialog.ComboBox2->setCurrentText(operador);
        dialog.Word_Search->setFocus();
        dialog.Word_Search->setText(text); // Qt Test types ASCII keys only
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    }
    void clickTitle(int column) {
        QHeaderView *header = dialog.DBGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    testing::ModuleSession session{testing::fillLookupFixture};
    testing::RecordedUi recorded;
    TF_PesquisaGlobal7 dialog;
};

TEST_F(SingleSelectDialog, ASearchThatFindsOneRowConfirmsAtOnce) {
    core::Variant result;
    whenShown(&dialog, [&] {
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        EXPECT_EQ(column("Destino"), (std::vector<std::string>{"BDA", "CHN", "EUA", "HLT", "SIF", "UE"}));
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Descrição");
        // "mercado" matches only Mercado Interno; one row confirms and closes at once.
        search("mercado");
    });
    // Result field 2 gives the Destino value. The padded order column is trimmed, as the
    // alphabetical Destino order seen on show bears out.
    result = dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "  Destino  ");
    EXPECT_EQ(result.toString(), "SIF");
    // After Open the dataset is closed and the busy cursor is removed.
    EXPECT_FALSE(dialog.cdsMain.active());
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SingleSelectDialog, SearchSortSearchKeepsOneConditionAndOneOrderBy) {
    const std::vector<std::string> wrapper = {"SELECT * FROM (", kCamaras, ")"};
    const auto expected = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = wrapper;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    whenShown(&dialog, [&] {
        // The single-select dialog runs no search on show: only the markers follow the wrapped
        // statement.
        EXPECT_EQ(lines(), expected({"/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
        // Title sort before any search: no condition line.
        clickTitle(2);
        // The ORDER BY line goes right after its marker.
        EXPECT_EQ(lines(),
                  expected({"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));

        // Upper-cased to MARA 1, the text matches several chambers.
        search("mara 1");
        // Two rows or more: the action ends with the first row current and the focus in the text.
        EXPECT_EQ(lines(), expected({"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE '%MARA 1%' ",
                                     "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        // Record numbers count from 1, so the first row is current.
        EXPECT_EQ(dialog.cdsMain.recNo(), 1);

        dialog.RadioIdentico->setChecked(true);
        // Identico keeps the typed case and drops Upper.
        search("Câmara 1");
        EXPECT_EQ(column("Código"), (std::vector<std::string>{"12", "13", "14"}));
        clickTitle(1);
        EXPECT_EQ(lines(), expected({"/* Clausula WHERE */", "WHERE \"Descrição\" LIKE '%Câmara 1%' ",
                                     "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        clickTitle(1); // always ascending
        EXPECT_EQ(column("Código"), (std::vector<std::string>{"12", "13", "14"}));

        dialog.ComboBox1->setCurrentText("Código");
        // Both the condition and the ORDER BY line are replaced in place, so there is still one of
        // each.
        search("1", ">");
        EXPECT_EQ(lines(), expected({"/* Clausula WHERE */", "WHERE \"Código\" > '1' ",
                                     "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        EXPECT_EQ(column("Código"), (std::vector<std::string>{"12", "13", "14"}));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    // Escape in the grid cancels, giving a null Variant.
    EXPECT_TRUE(dialog.Open(kCamaras, 2, 3, 3, pgStyle::pgWordSearch, "").isNull());
    // Puts the case option back to upper case, which the other tests' expected conditions use.
    dialog.RadioMaiuscula->setChecked(true);
}

TEST_F(SingleSelectDialog, NothingFoundLeavesAnEmptyGridAndOkReturnsNull) {
    whenShown(&dialog, [&] {
        search("não existe");
        EXPECT_EQ(dialog.cdsMain.recordCount(), 0);
        // Zero rows move the focus to the grid, and Return there returns null.
        EXPECT_TRUE(dialog.DBGrid1->hasFocus()); // the search ended normally
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "").isNull());
}

TEST_F(SingleSelectDialog, ValuesAreSearchedAsQuotedTextWithTheChosenCase) {
    struct Case {
        QRadioButton *option;
        QString typed;
        std::string condition;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        // A quote in the value finds the rows that hold it.
        {dialog.RadioIdentico, "D'Água", "WHERE \"Descrição\" LIKE '%D''Água%' ", {"BDA"}},
        // Upper case folds a-z only: accented letters stay lower case and miss the upper-cased column.
        {dialog.RadioMaiuscula, "d'água", "WHERE Upper(\"Descrição\") LIKE '%D''áGUA%' ", {}},
        {dialog.RadioMinuscula, "ÁGUA", "WHERE Lower(\"Descrição\") LIKE '%Água%' ", {}},
        {dialog.RadioMinuscula, "UNIÃO", "WHERE Lower(\"Descrição\") LIKE '%uniÃo%' ", {}},
        {dialog.RadioMinuscula, "  CHIN  ", "WHERE Lower(\"Descrição\") LIKE '%chin%' ", {"CHN"}},
    };
    // Searched without showing the window: a single row would confirm and close it.
    dialog.Prepare(kDestinos, 3, 3, pgStyle::pgWordSearch, "");
    // Prepare sets up the dataset without showing the dialog, so a search that finds one row
    // closes nothing.
    for (const Case &c : cases) {
        c.option->setChecked(true);
        dialog.Word_Search->setText(c.typed);
        ui::runHandler(&dialog, [&] { dialog.B_LocalizaClick(dialog.B_Localiza); });
        // Index 4: the three wrapper lines and the WHERE marker come first.
        EXPECT_EQ(lines().at(4), c.condition) << c.typed.toStdString();
        EXPECT_EQ(column("Destino"), c.found) << c.typed.toStdString();
    }
    EXPECT_TRUE(recorded.messages.empty());
    dialog.RadioMaiuscula->setChecked(true);
}

TEST_F(SingleSelectDialog, RowidIsNeitherShownNorOfferedButCanBeReturned) {
    whenShown(&dialog, [&] {
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
        // ROWID is left out of the search columns, leaving Destino and Descrição.
        ASSERT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->itemText(0), "Destino");
        // The default column is counted with ROWID.
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Descrição");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Iniciado");
        search("cota", "Iniciado");
    });
    // Result field 1 is the ROWID field: HLT's id, 4.
    EXPECT_EQ(dialog.Open(kWithRowid, 1, 3, 1, pgStyle::pgWordSearch, "").toString(), "4");
}

TEST_F(SingleSelectDialog, GridAloneConfirmsTheCurrentRowAndF3DoesNothing) {
    whenShown(&dialog, [&] {
        // In pgSingle style the grid takes the focus, and the search panel, button and menu item
        // are off.
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        const auto before = lines();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(lines(), before);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Down);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Down);
        // Ordered by Destino the rows start BDA, CHN, EUA; two steps down reach EUA, and result
        // field 3 returns its description.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Enter);
    });
    EXPECT_EQ(dialog.Open(kDestinos, 3, 1, 1, pgStyle::pgSingle, "Destino").toString(), "Estados Unidos");
}

TEST_F(SingleSelectDialog, DoubleClickConfirmsAndTheSearchButtonFollowsTheText) {
    whenShown(&dialog, [&] {
        // The search button is enabled only while the text is not empty.
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        QTest::keyClicks(dialog.Word_Search, "x");
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(dialog.Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        // F3 searches with an empty value and leaves the focus where it was.
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        EXPECT_EQ(lines().at(4), "WHERE Upper(\"Descrição\") LIKE '%%' ");
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        const QRect second = dialog.DBGrid1->visualRect(dialog.DBGrid1->model()->index(1, 1));
        // A user's double click: a click, then the second press that the system reports as a double click.
        QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
        // Row 1 in the statement's order is UE, and result field 2 returns its Destino.
        QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    });
    EXPECT_EQ(dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "").toString(), "UE");
}

TEST_F(SingleSelectDialog, AFailedSearchShowsTheErrorAndLeavesTheResultClosed) {
    whenShown(&dialog, [&] {
        dialog.ComboBox1->setCurrentText("Código");
        dialog.RadioIdentico->setChecked(true);
        // Comparing Código with a non-number fails in the database.
        search("doze", "=");
        ASSERT_EQ(recorded.messages.size(), 1u);
        EXPECT_NE(recorded.messages[0].text.indexOf("ORA-01722"), -1)
            << recorded.messages[0].text.toStdString();
        EXPECT_FALSE(dialog.cdsMain.active());
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        // The next search works again: "12" finds one row and confirms.
        search("12", "=");
        EXPECT_EQ(column("Descrição"), (std::vector<std::string>{"Câmara 12 Maturação"}));
    });
    // The last search found one row and confirmed.
    EXPECT_EQ(dialog.Open(kCamaras, 3, 2, 3, pgStyle::pgWordSearch, "").toString(), "Câmara 12 Maturação");
    dialog.RadioMaiuscula->setChecked(true);
}

TEST_F(SingleSelectDialog, AStatementErrorReachesTheCallerAndTheTextIsKeptForTheNextCall) {
    // Unlike the multi-select dialog, a failing statement throws out of Open.
    EXPECT_THROW(dialog.Open("select nada from lugar_nenhum", 1, 1, 3, pgStyle::pgWordSearch, ""),
                 std::exception);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    whenShown(&dialog, [&] {
        QTest::keyClicks(dialog.Word_Search, "hilton");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "").isNull());
    whenShown(&dialog, [&] {
        // Nothing is searched on show; the text of the last use is there, selected.
        EXPECT_EQ(dialog.cdsMain.recordCount(), 6);
        EXPECT_EQ(dialog.Word_Search->selectedText(), "hilton");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    });
    // Return searches "hilton", finds one row and confirms.
    EXPECT_EQ(dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "").toString(), "HLT");
}

TEST_F(SingleSelectDialog, AfterASearchLooksRight) {
    whenShown(&dialog, [&] {
        dialog.RadioIdentico->setChecked(true);
        search("a", "Contendo");
        testing::saveArtifact(dialog, "lookup_single_select");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
    });
    // The result is not checked; Destino orders the rows in the saved image.
    dialog.Open(kDestinos, 2, 3, 3, pgStyle::pgWordSearch, "Destino");
    dialog.RadioMaiuscula->setChecked(true);
}

} // namespace
} // namespace r08::lookup
