// Text search and the viewer's side pane: folding as a Brazilian user types, the box of each match
// on its printed line, next and previous through the pages round the document's end; the outline and
// the thumbnails showing their page when clicked and following the page on view; thumbnails drawn
// only after the page and only those asked for; panes shown as the document's settings say.

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/report/layout/TextMetrics.h"
#include "platform/report/view/PageThumbnails.h"
#include "platform/report/view/TextSearch.h"
#include "platform/report/view/TppSidePane.h"
#include "platform/report/view/TppViewer.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

// Every text in these tests is named "t" and set in 10-point Arial, so the search test can take
// the font from the page's first operation and measure matches with the same metrics the viewer
// uses.
TextOp text(std::string content, QRectF box, Alignment alignment = Alignment::Left,
            WrapMode wrap = WrapMode::None) {
    Font font;
    font.name = "Arial";
    font.size = 10;
    return TextOp{"t", box, std::move(content), font, alignment, wrap, {}};
}

// Four A4 pages: "Câmara" twice on the first, none on the second, once on the third and fourth;
// an outline of two sections.
Document chambers() {
    Document doc;
    doc.pages.resize(4);
    doc.pages[0].ops = {text("Mapeamento de Câmaras", QRectF(10, 10, 100, 6)),
                        text("CAMARA 1", QRectF(10, 30, 50, 6))};
    doc.pages[1].ops = {text("Carcaças", QRectF(10, 10, 100, 6))};
    doc.pages[2].ops = {text("câmara 2", QRectF(10, 10, 100, 6))};
    doc.pages[3].ops = {text("Resumo por câmara", QRectF(10, 10, 100, 6))};
    // Each outline entry holds a title, a zero-based page index and its children; "Page 3" under
    // the second section is the item the outline and thumbnail test expects to become current when
    // page 3 is on view.
    doc.outline = {{"1 - Câmara Um", 0, {{"Page 1", 0, {}}, {"Page 2", 1, {}}}},
                   {"2 - Câmara Dois", 2, {{"Page 3", 2, {}}}},
                   {"Resumo", 3, {{"Page 4", 3, {}}}}};
    return doc;
}

// Folding lowercases and drops accents. The last case shows that an "e" followed by a separate
// combining accent folds the same as a precomposed "é", so a search term matches however the text
// was encoded.
TEST(TextSearch, FoldsCaseAndAccentsAsTypedInPortuguese) {
    const std::vector<std::pair<QString, QString>> cases = {{"Câmara", "camara"},
                                                            {"AÇÃO", "acao"},
                                                            {"Habilitação", "habilitacao"},
                                                            {"Pôr-do-sol", "por-do-sol"},
                                                            {"ÁÉÍÓÚ àèìòù ü", "aeiou aeiou u"},
                                                            {"e\u0301", "e"} /* already decomposed */};
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(foldForSearch(text), folded) << text.toStdString();
}

// Page 0 has a right-aligned text in the wide box, a rectangle with no text, and a word-wrapped
// text in a box half as wide. Page 1 holds nothing that matches.
TEST(TextSearch, FindsEachOccurrenceWhereItIsPrintedOnItsLine) {
    Document doc;
    doc.pages.resize(2);
    const QRectF box(20, 10, 60, 20);
    const QRectF narrow(20, 10, 30, 20);
    doc.pages[0].ops = {text("Total da câmara", box, Alignment::Right),
                        RectOp{"r", QRectF(0, 0, 5, 5), std::nullopt, std::nullopt, 0},
                        text("Câmara fria e outra CÂMARA", narrow, Alignment::Left, WrapMode::Word)};
    doc.pages[1].ops = {text("nada aqui", box)};
    // Three matches, all on page 0: one in "Total da câmara" and two in the wrapped text. Matches
    // come in drawing order, so matches[0] belongs to the right-aligned text.
    const std::vector<TextMatch> matches = findText(doc, "camara");
    ASSERT_EQ(matches.size(), 3u);
    const Font font = std::get<TextOp>(doc.pages[0].ops[0]).font;
    const double height = textmetrics::lineHeight(font);
    // Right-aligned: the match ends at the box's right edge.
    EXPECT_NEAR(matches[0].box.right(), box.right(), 0.01);
    EXPECT_NEAR(matches[0].box.width(), textmetrics::width(font, u"câmara"), 0.01);
    // The first word of a left-aligned text starts at the box's left.
    EXPECT_NEAR(matches[1].box.left(), box.left(), 0.01);
    EXPECT_NEAR(matches[1].box.top(), box.top(), 0.01);
    // Word wrap put the last word on a later line.
    EXPECT_GT(matches[2].box.top(), narrow.top() + height - 0.01);
    for (const TextMatch &m : matches) {
        EXPECT_EQ(m.page, 0);
        // The narrow box shares the wide box's left edge, top and height, so one containment check
        // covers the matches from both texts.
        EXPECT_TRUE(box.contains(m.box)) << m.box.x() << " " << m.box.y();
    }
    EXPECT_TRUE(findText(doc, "").empty());
    // A lone combining accent folds to an empty term and, like the empty term above, finds nothing
    // instead of matching everywhere.
    EXPECT_TRUE(findText(doc, "\u0301").empty()); // folds to nothing
    EXPECT_TRUE(findText(doc, "camaras").empty());
}

// The viewer is declared before the pane because the pane is built with a reference to it. The
// window is shown and exposed before each test, so visibility checks and viewport grabs see real
// widgets.
class Pane : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 600);
        split.addWidget(&pane);
        split.addWidget(&viewer);
        window.setLayout(new QHBoxLayout);
        window.layout()->addWidget(&split);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QSplitter split;
    TppViewer viewer;
    TppSidePane pane{viewer};
};

// The chambers document has four matches: two on page 1, one on page 3 and one on page 4, with
// page numbers counted from 1. From page 2 the first find moves ahead to page 3 (match index 2).
// Further finds go to page 4 (3), wrap round to page 1 (0), stay on page 1 (1) and return to page
// 3 (2). The status line counts matches from 1, hence "match 3 of 4".
TEST_F(Pane, NextAndPreviousMoveThroughThePagesAndRoundTheEnd) {
    viewer.setDocument(chambers());
    viewer.gotoPage(2);
    // A new term starts at the page on view.
    std::vector<int> pages;
    ASSERT_TRUE(viewer.find("CAMARA"));
    pages.push_back(viewer.currentPage());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(viewer.find("CAMARA"));
        pages.push_back(viewer.currentPage());
    }
    EXPECT_EQ(pages, (std::vector<int>{3, 4, 1, 1, 3}));
    EXPECT_EQ(viewer.statusText(), "Page 3 of 4 - match 3 of 4");
    // Searching backwards from match index 2 lands on index 1, the second match on page 1.
    ASSERT_TRUE(viewer.find("CAMARA", true));
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.currentMatch(), 1);

    // A term with no match reports it in the status line and leaves the page on view unchanged.
    EXPECT_FALSE(viewer.find("frigorífico"));
    EXPECT_EQ(viewer.statusText(), "\"frigorífico\" not found");
    EXPECT_EQ(viewer.currentPage(), 1);
    // A new document forgets the search.
    viewer.setDocument(chambers());
    EXPECT_TRUE(viewer.matches().empty());
}

// Ctrl+F sent to the viewer must move focus to the pane's search box. That box turns Enter into
// find next and Shift+Enter into find previous, the same as the two buttons clicked further down.
TEST_F(Pane, TheSearchBoxTakesCtrlFAndEnterShiftEnterFindNextAndPrevious) {
    viewer.setDocument(chambers());
    viewer.setFocus();
    QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), pane.searchBox());
    // Typed as a Brazilian keyboard sends it, the accented letter with its text.
    QTest::keyClicks(pane.searchBox(), "c");
    QTest::sendKeyEvent(QTest::Click, pane.searchBox(), Qt::Key_Acircumflex, QStringLiteral("â"),
                        Qt::NoModifier);
    QTest::keyClicks(pane.searchBox(), "mara");
    ASSERT_EQ(pane.searchBox()->text(), "câmara");
    QTest::keyClick(pane.searchBox(), Qt::Key_Return);
    // The first Enter selects match 0 on page 1. Two more bring match 2 on page 3, Shift+Enter
    // steps back to match 1, and the two button clicks reach match 3 on page 4.
    EXPECT_EQ(viewer.currentMatch(), 0);
    QTest::keyClick(pane.searchBox(), Qt::Key_Return);
    QTest::keyClick(pane.searchBox(), Qt::Key_Return);
    EXPECT_EQ(viewer.currentPage(), 3);
    QTest::keyClick(pane.searchBox(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(viewer.currentMatch(), 1);
    pane.findNext()->click();
    pane.findNext()->click();
    EXPECT_EQ(viewer.currentPage(), 4);
    pane.findPrevious()->click();
    EXPECT_EQ(viewer.currentPage(), 3);
    // The current match is painted over the text on the page.
    const QImage shot = viewer.viewport()->grab().toImage();
    const TextMatch &match = viewer.matches()[static_cast<std::size_t>(viewer.currentMatch())];
    const QRect onScreen = viewer.viewport()->rect();
    // The viewport is scanned for any pixel inside the given colour ranges, which is taken as the
    // current match's highlight painted over the page.
    bool highlighted = false;
    for (int x = 0; x < onScreen.width() && !highlighted; ++x)
        for (int y = 0; y < onScreen.height() && !highlighted; ++y) {
            const QColor c = shot.pixelColor(x, y);
            highlighted = c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 100;
        }
    EXPECT_TRUE(highlighted) << match.box.x();
}

TEST_F(Pane, OutlineAndThumbnailsShowTheirPageWhenClickedAndFollowThePageOnView) {
    viewer.setDocument(chambers());
    QTreeWidget &tree = *pane.outline();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "2 - Câmara Dois");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);

    // Each item is scrolled into view before its rectangle is clicked, so the click lands on the
    // item itself. The last top-level item points at page index 3, which the viewer shows as page
    // 4.
    tree.scrollToItem(tree.topLevelItem(2));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.topLevelItem(2)).center());
    EXPECT_EQ(viewer.currentPage(), 4);
    tree.expandItem(tree.topLevelItem(0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.topLevelItem(0)->child(1)).center());
    EXPECT_EQ(viewer.currentPage(), 2);

    QListView &strip = *pane.thumbnails();
    const QModelIndex third = strip.model()->index(2, 0);
    strip.scrollTo(third);
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, strip.visualRect(third).center());
    EXPECT_EQ(viewer.currentPage(), 3);
    // Clicking a thumbnail also moves the outline's current item to the entry for that page.
    EXPECT_EQ(tree.currentItem()->text(0), "Page 3");

    viewer.lastPage();
    EXPECT_EQ(strip.currentIndex().row(), 3);
    EXPECT_EQ(tree.currentItem()->text(0), "Page 4");
}

TEST_F(Pane, ThumbnailsAreDrawnAfterThePageOnlyAsTheStripAsksForThem) {
    Document many;
    for (int i = 0; i < 60; ++i)
        many.pages.push_back(Page{{text("Página " + std::to_string(i + 1), QRectF(10, 10, 100, 6))}});
    viewer.setDocument(std::move(many));
    // repaint paints at once. Thumbnails are drawn only in later turns of the event loop, so none
    // exist yet.
    window.repaint(); // the page and the strip's blank sheets, nothing drawn yet
    PageThumbnails &model = *pane.thumbnailModel();
    EXPECT_EQ(model.drawnCount(), 0);
    // Each turn of the event loop draws one of those in view.
    for (int idle = 0, before = -1; idle < 3; before = model.drawnCount()) {
        QCoreApplication::processEvents();
        idle = model.drawnCount() == before ? idle + 1 : 0;
    }
    EXPECT_GT(model.drawnCount(), 0);
    // Fewer than 20 of the 60 thumbnails drawn shows that only those in the strip's view were
    // drawn.
    EXPECT_LT(model.drawnCount(), 20);
    const QImage first = model.data(model.index(0), Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_EQ(first.width(), PageThumbnails::kWidth);
    bool ink = false;
    for (int y = 0; y < first.height() && !ink; ++y)
        for (int x = 2; x < first.width() - 2 && !ink; ++x)
            ink = first.pixelColor(x, y).lightness() < 160;
    EXPECT_TRUE(ink) << "the first thumbnail shows its page";
}

TEST_F(Pane, ThePanesFollowTheDocumentsSettings) {
    struct Case {
        OutlineSettings settings;
        bool outline, thumbnails, search, pane;
    };
    OutlineSettings none;
    none.visible = false;
    none.thumbnailsVisible = false;
    none.textSearch = false;
    OutlineSettings outlineOff;
    outlineOff.enabled = false;
    // Default settings show everything. Turning the outline off hides only the tree. With all
    // three settings off, the pane itself is hidden.
    const std::vector<Case> cases = {{OutlineSettings{}, true, true, true, true},
                                     {outlineOff, false, true, true, true},
                                     {none, false, false, false, false}};
    for (const Case &c : cases) {
        Document doc = chambers();
        doc.outlineSettings = c.settings;
        // The same viewer and pane are reused for every case, so each new document must apply its
        // own settings rather than keep those of the case before.
        viewer.setDocument(std::move(doc));
        EXPECT_EQ(pane.outline()->isVisible(), c.outline);
        EXPECT_EQ(pane.thumbnails()->isVisible(), c.thumbnails);
        EXPECT_EQ(pane.searchBox()->isVisible(), c.search);
        EXPECT_EQ(pane.isVisible(), c.pane);
    }
}

} // namespace
} // namespace r08::report
