// The preview window over a hand-made three-page day: generation once per showing (and again after
// a failed one), the page field and buttons, the paging keys, the zoom list, the short cuts from
// any control, printing, the modal Execute, and the pane with outline, thumbnails and search. Keys go to
// whichever control has the focus.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "forms/TCF_Preview7.h"
#include "forms/TNumEdit.h"
#include "platform/core/Exception.h"
#include "platform/report/output/ReportArchive.h"
#include "platform/report/view/TppSidePane.h"
#include "platform/report/view/TppViewer.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/forms/FormsTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::forms {
namespace {

using namespace testing;
using report::TppViewer;
using report::testing::column;
using report::testing::integer;
using report::testing::text;

// A4 landscape, 25 carcasses a page: 70 carcasses make three pages.
const char *kDay = R"({
  "name": "ppDia", "page": {"paper": "A4", "orientation": "Landscape",
                            "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "events": {"BeforePrint": "ppDiaBeforePrint"},
  "pipeline": "carcacas", "pipelines": [{"name": "carcacas"}],
  "bands": [
    {"kind": "PageHeader", "name": "cabecalho", "height": 28, "objects": [
      {"kind": "TppLabel", "name": "titulo", "left": 0, "top": 1, "height": 7,
       "caption": "Mapeamento de Câmaras de Resfriamento", "font": {"name": "Arial", "size": 14, "bold": true}},
      {"kind": "TppLabel", "name": "linha", "top": 11, "height": 4, "caption": "Linha Produção: 10 - Abate Bovino",
       "font": {"name": "Arial", "size": 8}},
      {"kind": "TppLabel", "name": "data", "top": 15, "height": 4, "caption": "Data do Abate: 10/03/2025",
       "font": {"name": "Arial", "size": 8}},
      {"kind": "TppShape", "name": "faixa", "top": 21, "width": 277, "height": 6, "fill": "silver", "border": "none"},
      {"kind": "TppLabel", "name": "hCamara", "left": 2, "top": 22, "height": 4, "caption": "Câmara", "font": {"name": "Arial", "size": 8, "bold": true}},
      {"kind": "TppLabel", "name": "hLote", "left": 30, "top": 22, "height": 4, "caption": "Lote", "font": {"name": "Arial", "size": 8, "bold": true}},
      {"kind": "TppLabel", "name": "hSequencia", "left": 55, "top": 22, "height": 4, "caption": "Sequência", "font": {"name": "Arial", "size": 8, "bold": true}},
      {"kind": "TppLabel", "name": "hBanda", "left": 85, "top": 22, "height": 4, "caption": "Banda", "font": {"name": "Arial", "size": 8, "bold": true}},
      {"kind": "TppLabel", "name": "hDestinos", "left": 110, "top": 22, "height": 4, "caption": "Conforme Para", "font": {"name": "Arial", "size": 8, "bold": true}}]},
    {"kind": "Detail", "name": "carcaca", "height": 6, "objects": [
      {"kind": "TppDBText", "name": "camara", "left": 2, "top": 1, "width": 20, "height": 4, "field": "CAMARA", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppDBText", "name": "lote", "left": 30, "top": 1, "width": 20, "height": 4, "field": "LOTE", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppDBText", "name": "sequencia", "left": 55, "top": 1, "width": 20, "height": 4, "field": "SEQUENCIA", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppDBText", "name": "banda", "left": 85, "top": 1, "width": 15, "height": 4, "field": "BANDA", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppDBText", "name": "destinos", "left": 110, "top": 1, "width": 160, "height": 4, "field": "DESTINOS", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppLine", "name": "separador", "top": 5.8, "width": 277, "height": 0.2, "position": "Bottom", "color": "silver"}]},
    {"kind": "PageFooter", "name": "rodape", "height": 8, "objects": [
      {"kind": "TppLabel", "name": "pagina", "left": 250, "top": 2, "height": 4, "caption": "Página", "font": {"name": "Arial", "size": 8}},
      {"kind": "TppSystemVariable", "name": "numero", "left": 262, "top": 2, "height": 4, "variable": "PageNumber", "font": {"name": "Arial", "size": 8}}]}]})";

class HandMadeDay {
public:
    HandMadeDay() {
        std::vector<report::testing::Row> rows;
        for (int i = 1; i <= 70; ++i)
            rows.push_back({integer(3), integer(2500 + (i - 1) / 12), integer(i),
                            text(i % 3 == 0 ? "AB"
                                 : i % 2    ? "A"
                                            : "B"),
                            text(i % 5 == 0 ? "UE, CHINA, CHILE" : "UE, CHILE")});
        auto &table = tables.add(
            {column("CAMARA", db::DataType::dtInt32), column("LOTE", db::DataType::dtInt32),
             column("SEQUENCIA", db::DataType::dtInt32), column("BANDA", db::DataType::dtWideString),
             column("DESTINOS", db::DataType::dtWideString)},
            std::move(rows));
        report = report::testing::makeReport(kDay);
        report->pipeline("carcacas").setDataSource(table.source());
        report->setHandler("ppDiaBeforePrint", [this](const report::EventSender &) {
            ++beforePrint;
            if (failures > 0) {
                --failures;
                throw core::Exception("Falha ao gerar o relatório");
            }
        });
    }

    report::testing::Tables tables;
    std::unique_ptr<report::Report> report;
    int beforePrint = 0;
    int failures = 0; // generations still to fail
};

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        window.ppViewer1->setReport(day.report.get());
        window.resize(1024, 700); // the offscreen platform does not maximise
    }
    // Shows the window as the user meets it: active, the focus in the page field.
    void show() {
        ASSERT_TRUE(showActive(window));
        ASSERT_EQ(QApplication::focusWidget(), window.NumEdit1);
    }
    // A key as the user presses it: to the control with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    TppViewer &viewer() { return *window.ppViewer1; }
    // Ctrl+Z, then the zoom list opened with F4, `index` steps down from its top and Enter.
    void chooseZoom(int index) {
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), window.AdrockComboBox1);
        press(Qt::Key_F4);
        QWidget *list = QApplication::activePopupWidget();
        ASSERT_NE(list, nullptr);
        QWidget *keys = list->focusWidget() ? list->focusWidget() : list;
        QTest::keyClick(keys, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
    }
    // The window's menu, as a right click on `control` asks for it.
    static void rightClick(QWidget *control) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, control->rect().center(),
                                control->mapToGlobal(control->rect().center()));
        QApplication::sendEvent(control, &event);
    }

    Seams seams;
    HandMadeDay day;
    TCF_Preview7 window;
};

TEST_F(Preview, EnteringThePageFieldGeneratesOncePerShowing) {
    show();
    EXPECT_EQ(day.beforePrint, 1);
    EXPECT_TRUE(window.executed());
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_EQ(window.NumEdit1->text(), "1");
    EXPECT_EQ(window.L_Status->text(), viewer().statusText());
    EXPECT_EQ(window.AdrockComboBox1->currentText(), "Largura da Página");

    chooseZoom(1); // a zoom, and back to the page field
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1);
    EXPECT_EQ(day.beforePrint, 1);

    press(Qt::Key_Escape);
    ASSERT_FALSE(window.isVisible());
    show();
    EXPECT_EQ(day.beforePrint, 2);
    EXPECT_EQ(window.AdrockComboBox1->currentText(),
              "Largura da Página"); // every showing starts at page width
}

TEST_F(Preview, AFailedGenerationShowsTheErrorAndTheNextEntryTriesAgain) {
    day.failures = 1;
    show();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0], "Falha ao gerar o relatório");
    EXPECT_FALSE(window.executed());
    EXPECT_EQ(viewer().pageCount(), 0);

    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    EXPECT_TRUE(window.executed());
    EXPECT_EQ(day.beforePrint, 2);
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(seams.messages.size(), 1u);
}

TEST_F(Preview, ExecuteShowsTheWindowMaximisedAndModalUntilItIsClosed) {
    bool modal = false, maximised = false, generated = false;
    QWidget *focus = nullptr;
    QTimer::singleShot(0, &window, [&] {
        QApplication::processEvents(); // the activation
        modal = window.isModal() && QApplication::activeModalWidget() == &window;
        maximised = window.windowState().testFlag(Qt::WindowMaximized);
        focus = QApplication::focusWidget();
        generated = window.executed();
        press(Qt::Key_Escape);
    });
    window.Execute(*day.report);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(focus, window.NumEdit1);
    EXPECT_TRUE(generated);
    EXPECT_EQ(day.beforePrint, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Visualização");
}

TEST_F(Preview, APageNumberAndEnterShowThePageAndKeepTheFocus) {
    show();
    QTest::keyClicks(window.NumEdit1, "3");
    press(Qt::Key_Return);
    EXPECT_EQ(viewer().currentPage(), 3);
    EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1);
    EXPECT_EQ(window.NumEdit1->selectedText(), "3");
    EXPECT_EQ(seams.beeps, 1); // Enter still reaches the field, which takes no Enter

    QTest::keyClicks(window.NumEdit1, "2");
    press(Qt::Key_Tab); // leaving the field goes to its page as well
    EXPECT_EQ(viewer().currentPage(), 2);

    // A digit that would not show whole is refused with a beep, not scrolled out of sight.
    press(Qt::Key_Backtab);
    const int beeps = seams.beeps;
    const QString typed = "99999999999";
    QTest::keyClicks(window.NumEdit1, typed);
    const QString kept = window.NumEdit1->text();
    EXPECT_TRUE(typed.startsWith(kept) && !kept.isEmpty()) << kept.toStdString();
    EXPECT_EQ(seams.beeps - beeps, typed.size() - kept.size());
    EXPECT_LE(window.NumEdit1->fontMetrics().horizontalAdvance(kept),
              window.NumEdit1->contentsRect().width());
    press(Qt::Key_Return);
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(Preview, PageButtonsMoveAndTheFieldFollows) {
    show();
    const struct {
        ui::TSpeedButton *button;
        int page;
    } clicks[] = {{window.SpeedButton5, 2},
                  {window.SpeedButton6, 3},
                  {window.SpeedButton4, 2},
                  {window.SpeedButton3, 1}};
    for (const auto &c : clicks) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(viewer().currentPage(), c.page) << c.button->objectName().toStdString();
        EXPECT_EQ(window.NumEdit1->text(), QString::number(c.page));
    }
    EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1);
}

TEST_F(Preview, PagingKeysScrollThePageAndCrossToTheNextOrPreviousOne) {
    show();
    viewer().setZoomPercentage(150); // a page much taller and wider than the view
    const int bottom = viewer().scrollMaximum();
    const int step = viewer().lineIncrement();
    ASSERT_GT(bottom, 10 * step); // the page is taller than the view at page width

    struct KeyStep {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        int scroll; // -1: the bottom
    };
    const KeyStep steps[] = {
        {"Page Up at the top of the first page", Qt::Key_PageUp, {}, 1, 0},
        {"Page Down", Qt::Key_PageDown, {}, 1, 10 * step},
        {"Down", Qt::Key_Down, {}, 1, 11 * step},
        {"Up", Qt::Key_Up, {}, 1, 10 * step},
        {"Page Up", Qt::Key_PageUp, {}, 1, 0},
        {"End", Qt::Key_End, {}, 1, -1},
        {"Page Down at the bottom", Qt::Key_PageDown, {}, 2, 0},
        {"Page Up at the top", Qt::Key_PageUp, {}, 1, -1},
        {"Home", Qt::Key_Home, {}, 1, 0},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 3, 0},
        {"End on the last page", Qt::Key_End, {}, 3, -1},
        {"Page Down at the bottom of the last page", Qt::Key_PageDown, {}, 3, -1},
        {"Shift+Home scrolls like Home", Qt::Key_Home, Qt::ShiftModifier, 3, 0},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 0},
    };
    for (const KeyStep &s : steps) {
        press(s.key, s.modifiers);
        EXPECT_EQ(viewer().currentPage(), s.page) << s.name;
        EXPECT_EQ(viewer().scrollPosition(), s.scroll < 0 ? bottom : s.scroll) << s.name;
        EXPECT_EQ(window.NumEdit1->text(), QString::number(s.page)) << s.name;
    }
    // The keys also reach the field: End put its caret at the end.
    window.NumEdit1->setCursorPosition(0);
    press(Qt::Key_End);
    EXPECT_EQ(window.NumEdit1->cursorPosition(), 1);

    // Left and Right scroll sideways.
    QScrollBar &sideways = *viewer().horizontalScrollBar();
    ASSERT_GT(sideways.maximum(), 0);
    press(Qt::Key_Right);
    EXPECT_EQ(sideways.value(), sideways.singleStep());
    press(Qt::Key_Left);
    EXPECT_EQ(sideways.value(), 0);
}

TEST_F(Preview, ZoomEntriesSetTheViewersZoomAndReturnToThePageField) {
    show();
    const struct {
        int index;
        const char *entry;
        TppViewer::ZoomSetting setting;
        int percentage;
    } entries[] = {
        {1, "Página Inteira", TppViewer::zsWholePage, 0}, {3, "10%", TppViewer::zsPercentage, 25},
        {6, "75%", TppViewer::zsPercentage, 75},          {2, "Tamanho Normal", TppViewer::zsPercentage, 100},
        {8, "150%", TppViewer::zsPercentage, 150},        {0, "Largura da Página", TppViewer::zsPageWidth, 0},
    };
    const double full = [&] {
        viewer().setZoomPercentage(100);
        return viewer().scale();
    }();
    for (const auto &e : entries) {
        chooseZoom(e.index);
        EXPECT_EQ(window.AdrockComboBox1->currentText().toStdString(), e.entry);
        EXPECT_EQ(viewer().zoomSetting(), e.setting) << e.entry;
        if (e.setting == TppViewer::zsPercentage) {
            EXPECT_EQ(viewer().zoomPercentage(), e.percentage) << e.entry;
            EXPECT_DOUBLE_EQ(viewer().scale(), full * e.percentage / 100) << e.entry;
        }
        EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1) << e.entry;
    }
    EXPECT_EQ(window.AdrockComboBox1->count(), 9);
}

TEST_F(Preview, ShortCutsActFromEveryControlAndARightClickOpensTheMenu) {
    for (QWidget *control :
         {static_cast<QWidget *>(window.NumEdit1), static_cast<QWidget *>(window.AdrockComboBox1),
          static_cast<QWidget *>(window.ppViewer1)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        show();
        control->setFocus();
        press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1);
        control->setFocus();
        press(Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }

    show();
    for (QWidget *control : {static_cast<QWidget *>(window.NumEdit1), viewer().viewport(),
                             static_cast<QWidget *>(window.L_Status)}) {
        rightClick(control);
        EXPECT_TRUE(window.PopupMenu1->isVisible()) << control->objectName().toStdString();
        window.PopupMenu1->close();
    }
    QStringList items;
    for (QAction *a : window.PopupMenu1->actions())
        items << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
    EXPECT_EQ(items, QStringList({"Imprime Ctrl+P", "-", "Ir para página ... Ctrl+G", "Zoom Ctrl+Z", "-",
                                  "Sair Esc"}));
}

QStringList pdfPages(const QString &pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {"<pdftotext failed>"};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
    pages.removeLast();
    return pages;
}

TEST_F(Preview, PrintingGeneratesAgainForThePrinterAndKeepsThePreviewOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    report::PrinterDevice &device = viewer().printerDevice();
    device.setShowDialog(false);
    device.printer().setOutputFormat(QPrinter::PdfFormat);
    device.printer().setOutputFileName(dir.filePath("dia.pdf"));
    device.printer().setPrintRange(QPrinter::CurrentPage);

    show();
    QTest::mouseClick(window.SpeedButton5, Qt::LeftButton);
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(day.beforePrint, 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(viewer().currentPage(), 2);
    EXPECT_EQ(day.report->settings().deviceType, "Screen");
    const QStringList pages = pdfPages(dir.filePath("dia.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression("\\b26\\b")))
        << pages[0].toStdString(); // page 2's first carcass
    EXPECT_FALSE(pages[0].contains(QRegularExpression("\\b25\\b"))) << pages[0].toStdString();

    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(day.beforePrint, 3);
    EXPECT_TRUE(seams.messages.empty());
}

// The renderer's pane beside the page: outline and thumbnails shown from the start, each going to its
// page; Ctrl+F from the page field into the search box, and "Câmara" (typed with or without its
// accent) moving through the pages, the page field following.
TEST_F(Preview, ThePaneShowsOutlineAndThumbnailsAndSearchMovesThroughThePages) {
    show();
    report::TppSidePane &pane = *window.SidePane;
    ASSERT_TRUE(pane.isVisible());
    EXPECT_TRUE(pane.outline()->isVisible());
    EXPECT_TRUE(pane.thumbnails()->isVisible());
    ASSERT_EQ(pane.outline()->topLevelItemCount(), 3); // a node per page: this day has no sections
    EXPECT_EQ(pane.thumbnails()->model()->rowCount(), 3);
    EXPECT_GT(viewer().width(), window.width() / 2); // the page keeps most of the window

    QListView &strip = *pane.thumbnails();
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {},
                      strip.visualRect(strip.model()->index(2, 0)).center());
    EXPECT_EQ(viewer().currentPage(), 3);
    EXPECT_EQ(window.NumEdit1->Value(), 3);
    QTreeWidget &tree = *pane.outline();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.topLevelItem(1)).center());
    EXPECT_EQ(viewer().currentPage(), 2);

    window.NumEdit1->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), pane.searchBox());
    QTest::keyClicks(pane.searchBox(), "C");
    QTest::sendKeyEvent(QTest::Click, pane.searchBox(), Qt::Key_Acircumflex, QStringLiteral("â"),
                        Qt::NoModifier);
    QTest::keyClicks(pane.searchBox(), "mara");
    // Two on each page: the title's "Câmaras" and the column's "Câmara"; from page 2 on, round the end.
    std::vector<int> pages;
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Return);
        pages.push_back(viewer().currentPage());
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 2, 3, 3, 1, 1}));
    EXPECT_EQ(window.NumEdit1->Value(), 1);
    EXPECT_EQ(QApplication::focusWidget(), pane.searchBox());
    press(Qt::Key_Return, Qt::ShiftModifier);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(viewer().currentPage(), 3);
    EXPECT_EQ(window.L_Status->text(), "Page 3 of 3 - match 6 of 6");
    // Without the accent, the same matches.
    pane.searchBox()->setText("camara");
    press(Qt::Key_Return);
    EXPECT_EQ(viewer().matches().size(), 6u);
    EXPECT_EQ(day.beforePrint, 1); // searching generates nothing
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(); // the thumbnails in view drawn, as a user sees them
    saveArtifact(window, "preview_outline_search.png");
}

// An archive reopened: its pages show as they were generated, nothing is generated again, and
// printing to a file writes those pages.
TEST_F(Preview, AReopenedArchiveShowsItsPagesWithoutGeneratingAndPrintsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    report::writeArchive(day.report->generate(), dir.filePath("dia.raf"));
    ASSERT_EQ(day.beforePrint, 1);
    viewer().printerDevice().setShowDialog(false);
    viewer().setOutputFile(report::FileKind::Pdf, dir.filePath("reaberto.pdf"));
    int pages = 0;
    QTimer::singleShot(0, &window, [&] {
        QApplication::processEvents();
        pages = viewer().pageCount();
        press(Qt::Key_End, Qt::ControlModifier);
        saveArtifact(window, "preview_archive_last_page.png");
        press(Qt::Key_P, Qt::ControlModifier);
        press(Qt::Key_Escape);
    });
    window.ExecuteDocument(report::readArchive(dir.filePath("dia.raf")));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(day.beforePrint, 1);
    EXPECT_EQ(pdfPages(dir.filePath("reaberto.pdf")).size(), 3);
    EXPECT_TRUE(seams.messages.empty());
}

// ---- Pages shown as they are laid out ----
// The carcass band's handler watches the generation row by row (25 carcasses a page) and acts as the
// user would while it goes on.
class PreviewWhileGenerating : public Preview {
protected:
    void SetUp() override {
        Preview::SetUp();
        day.report->band("carcaca").beforePrint = "ppCarcacaBeforePrint";
        day.report->setHandler("ppCarcacaBeforePrint", [this](const report::EventSender &) {
            row = std::stoi(day.report->pipeline("carcacas").field("SEQUENCIA").asString());
            if (atRow)
                atRow(row);
        });
    }
    int row = 0;
    std::function<void(int)> atRow;
};

TEST_F(PreviewWhileGenerating, TheFirstPageIsOnScreenWhileTheRestIsLaidOut) {
    struct Seen {
        int pages, current;
        bool generating;
        QString field, status;
    };
    std::vector<Seen> seen;
    atRow = [&](int n) {
        if (n == 30 || n == 55)
            seen.push_back({viewer().pageCount(), viewer().currentPage(), viewer().generating(),
                            window.NumEdit1->text(), window.L_Status->text()});
        if (n == 55)
            QTest::mouseClick(window.SpeedButton6, Qt::LeftButton); // the last page laid out so far
    };
    show();
    ASSERT_EQ(seen.size(), 2u);
    // On page 2's rows: page 1 is on view, the page field and the status say so.
    EXPECT_TRUE(seen[0].generating);
    EXPECT_EQ(seen[0].pages, 1);
    EXPECT_EQ(seen[0].current, 1);
    EXPECT_EQ(seen[0].field, "1");
    EXPECT_EQ(seen[0].status, "Page 1 of 1 so far");
    // On page 3's rows: page 2 is there too, and the last-page button goes to it.
    EXPECT_EQ(seen[1].pages, 2);
    EXPECT_EQ(viewer().currentPage(), 2);
    EXPECT_EQ(window.NumEdit1->text(), "2");
    // At the end: the whole document, once.
    EXPECT_FALSE(viewer().generating());
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(window.L_Status->text(), "Page 2 of 3");
    EXPECT_EQ(window.SidePane->thumbnails()->model()->rowCount(), 3);
    EXPECT_EQ(window.SidePane->outline()->topLevelItemCount(), 3);
    EXPECT_EQ(day.beforePrint, 1);
}

TEST_F(PreviewWhileGenerating, ClosingTheWindowStopsTheGenerationAtTheNextPage) {
    atRow = [&](int n) {
        if (n == 30)
            QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    };
    window.show();
    window.activateWindow();
    QApplication::processEvents(); // the page field takes the focus: the generation runs
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(row, 51); // page 2 was handed over when page 3 began: nothing after it
    EXPECT_FALSE(viewer().generating());
    EXPECT_EQ(viewer().pageCount(), 2);
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(PreviewWhileGenerating, PrintingAskedMeanwhileWritesTheWholeDocumentOnceItIsDone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("dia.pdf");
    viewer().printerDevice().setShowDialog(false);
    viewer().setOutputFile(report::FileKind::Pdf, file);
    bool writtenThen = true;
    atRow = [&](int n) {
        if (n == 30) {
            window.Imprime1->trigger();
            writtenThen = QFile::exists(file);
        }
    };
    show();
    EXPECT_FALSE(writtenThen);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QRegularExpression("\\b70\\b"))) << pages[2].toStdString();
    EXPECT_EQ(day.beforePrint, 1); // the file is the preview's document: no new generation
    EXPECT_TRUE(seams.messages.empty());
}

// Input that arrives while a page is laid out waits in the event loop: a call queued from the row
// handler stands for it, and runs at the next page's hand-over, before the generation ends.
TEST_F(PreviewWhileGenerating, InputIsHandledBetweenPagesWhileTheRestIsLaidOut) {
    viewer().setZoomPercentage(150); // a page taller than the view: Down scrolls
    struct Seen {
        int row, pages, page, scroll;
        bool generating;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back({row, viewer().pageCount(), viewer().currentPage(), viewer().scrollPosition(),
                        viewer().generating()});
    };
    atRow = [&](int n) {
        if (n == 30) // page 2 being laid out: the next-page button clicked, then Down in the page field
            QTimer::singleShot(0, &window, [&] {
                QTest::mouseClick(window.SpeedButton5, Qt::LeftButton);
                press(Qt::Key_Down);
                look();
                saveArtifact(window, "preview_while_generating.png");
            });
        if (n == 52)
            look();
    };
    show();
    ASSERT_EQ(seen.size(), 2u);
    // Handled at page 2's hand-over (when carcass 51 began page 3): page 2 on view, scrolled a step.
    EXPECT_EQ(seen[0].row, 51);
    EXPECT_TRUE(seen[0].generating);
    EXPECT_EQ(seen[0].pages, 2);
    EXPECT_EQ(seen[0].page, 2);
    EXPECT_EQ(seen[0].scroll, viewer().lineIncrement());
    // Still so while page 3 is laid out.
    EXPECT_TRUE(seen[1].generating);
    EXPECT_EQ(seen[1].page, 2);
    EXPECT_EQ(seen[1].scroll, viewer().lineIncrement());
    EXPECT_FALSE(viewer().generating());
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(window.NumEdit1->text(), "2");
    EXPECT_EQ(window.L_Status->text(), "Page 2 of 3");
    EXPECT_EQ(day.beforePrint, 1);
}

TEST_F(PreviewWhileGenerating, SairClickedBetweenPagesClosesTheWindowAndStopsAtThatPage) {
    atRow = [&](int n) {
        if (n == 10)
            QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.B_Sair, Qt::LeftButton); });
    };
    window.show();
    window.activateWindow();
    QApplication::processEvents(); // the page field takes the focus: the generation runs
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(row, 26); // handled at page 1's hand-over: nothing laid out after it
    EXPECT_FALSE(viewer().generating());
    EXPECT_EQ(viewer().pageCount(), 1);
    EXPECT_EQ(window.L_Status->text(), "Page 1 of 1");
    EXPECT_TRUE(seams.messages.empty());
}

// Asked again between pages, by the viewer or by the page field entered anew, nothing starts over:
// the one generation goes on to the whole document.
TEST_F(PreviewWhileGenerating, ASecondGenerationAskedBetweenPagesIsRefused) {
    bool generatingThen = false;
    atRow = [&](int n) {
        if (n == 10)
            QTimer::singleShot(0, &window, [&] {
                viewer().generate();
                window.NumEdit1Enter(window.NumEdit1);
                viewer().setDocument(report::Document{});
                EXPECT_TRUE(viewer().takeDocument().pages.empty());
                generatingThen = viewer().generating();
            });
    };
    show();
    EXPECT_TRUE(generatingThen);
    EXPECT_EQ(day.beforePrint, 1);
    EXPECT_EQ(row, 70);
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(viewer().document().pages.size(), 3u);
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(Preview, Pictures) {
    show();
    saveArtifact(window, "preview_page_width.png");
    chooseZoom(1);
    saveArtifact(window, "preview_whole_page.png");
    press(Qt::Key_End, Qt::ControlModifier);
    saveArtifact(window, "preview_last_page.png");
}

} // namespace
} // namespace r08::forms
