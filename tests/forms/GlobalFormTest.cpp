// The base window: its frame, and Enter moving through the controls as Tab would, or through the
// columns of a data grid.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/TCF_Global_Form7.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/TDBGrid.h"
#include "tests/platform/dataset/FakeChain.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::forms {
namespace {

using namespace dataset::testing;

// A base window with the kinds of controls Enter has to move through.
struct EntryWindow {
    EntryWindow() {
        window.reset(ui::createForm<TCF_Global_Form7>());
        first = new QLineEdit(window.get());
        first->setGeometry(20, 50, 100, 21);
        memo = new QPlainTextEdit(window.get());
        memo->setGeometry(20, 80, 100, 60);
        grid = new ui::TDBGrid(window.get());
        grid->setGeometry(20, 150, 300, 100);
        grid->setDataSource(&source);
        last = new QLineEdit(window.get());
        last->setGeometry(20, 260, 100, 21);
        chain.cds.open();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    FakeChain chain{
        {column("CODIGO", db::DataType::dtInt32), column("NOME", db::DataType::dtWideString),
         column("TIPO", db::DataType::dtWideString)},
        {{integer(101), text("Câmara 1"), text("N")}, {integer(102), text("Câmara 2"), text("S")}}};
    dataset::DataSource source{&chain.cds};
    std::unique_ptr<TCF_Global_Form7> window;
    QLineEdit *first;
    QPlainTextEdit *memo;
    ui::TDBGrid *grid;
    QLineEdit *last;
};

TEST(BaseForm, HasTheDesignsFrame) {
    std::unique_ptr<TCF_Global_Form7> window(ui::createForm<TCF_Global_Form7>());
    EXPECT_EQ(window->windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(window->size(), QSize(615, 335));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // not resizable
    EXPECT_EQ(window->Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    EXPECT_EQ(window->ToolBar1->geometry(), QRect(0, 5, 615, 30));
    EXPECT_EQ(window->Bevel_Panel->geometry(), QRect(0, 34, 615, 3));
    EXPECT_EQ(window->Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window->font().pixelSize(), 11);
}

TEST(BaseForm, EnterMovesToTheNextControlAndNeverBreaksALine) {
    EntryWindow w;
    w.first->setFocus();
    w.first->setText("12");
    QTest::keyClick(w.first, Qt::Key_Return);
    EXPECT_TRUE(w.memo->hasFocus());
    EXPECT_EQ(w.first->text(), "12");

    QTest::keyClicks(w.memo, "UE");
    QTest::keyClick(w.memo, Qt::Key_Return);
    EXPECT_EQ(w.memo->toPlainText(), "UE"); // no line break
    EXPECT_TRUE(w.grid->hasFocus());
}

TEST(BaseForm, EnterInADataGridMovesToTheNextColumnAndWraps) {
    EntryWindow w;
    w.grid->setFocus();
    w.grid->setSelectedIndex(0);
    for (int expected : {1, 2, 0, 1}) {
        QTest::keyClick(w.grid, Qt::Key_Enter);
        EXPECT_EQ(w.grid->SelectedIndex(), expected);
        EXPECT_TRUE(w.grid->hasFocus());
    }
    EXPECT_EQ(w.grid->currentIndex().row(), 0); // the same row
}

TEST(BaseForm, OtherKeysReachTheControl) {
    EntryWindow w;
    w.first->setFocus();
    QTest::keyClicks(w.first, "A b");
    QTest::keyClick(w.first, Qt::Key_Tab);
    EXPECT_EQ(w.first->text(), "A b");
    EXPECT_TRUE(w.memo->hasFocus());
}

} // namespace
} // namespace r08::forms
