// The page viewer and the printer device: page moves clamped to the document, the page-change and
// status-change notifications, the zoom modes and their floor, scrolling that follows the zoom, the
// page drawn centred on its surround, and printing chosen pages to a PDF printer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/report/output/PrinterDevice.h"
#include "platform/report/view/TppViewer.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// An A4 portrait document of `count` pages, each with its number as text and a black block.
Document numberedPages(int count) {
    // Pages are numbered from 1, so page i carries "Folha i"; the printer tests find each printed
    // page by that text.
    Document doc;
    for (int i = 1; i <= count; ++i) {
        Page page;
        page.ops.push_back(TextOp{"caption",
                                  QRectF(20, 20, 100, 10),
                                  "Folha " + std::to_string(i),
                                  Font{},
                                  Alignment::Left,
                                  WrapMode::None,
                                  {}});
        // The block fills the top 10 mm of the left half of a 210 mm sheet, so the drawing test
        // expects black at (50, 5) mm and white at (150, 5) mm.
        page.ops.push_back(RectOp{"block", QRectF(0, 0, 105, 10), QColor(Qt::black), std::nullopt, 0});
        doc.pages.push_back(std::move(page));
    }
    return doc;
}

// Extracts the PDF's text with pdftotext to standard output and returns one string per page, split
// on the form feed that ends each page.
QStringList pdfPages(const QString &pdf) {
    QProcess process;
    process.start("pdftotext", {pdf, "-"});
    // A failed or timed-out run returns one marker entry, so a page-count check fails with the
    // marker in its output instead of seeing no pages.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {"<pdftotext failed>"};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
    // Two pages give "a\fb\f", which splits into three pieces; the empty third is dropped.
    pages.removeLast(); // after the last form feed
    return pages;
}

class Viewer : public ::testing::Test {
protected:
    // A fixed, shown 600 x 400 viewer gives the viewport a real size, which the fitting zooms and
    // the scroll bar's visibility depend on.
    void SetUp() override {
        viewer.resize(600, 400);
        viewer.show();
    }
    // The viewport narrows when the vertical bar appears, so checks compare against this size
    // rather than the widget's.
    QSize view() const { return viewer.viewport()->size(); }

    TppViewer viewer;
};

TEST_F(Viewer, PageMovesStayWithinTheDocumentAndNotifyOnlyOnChange) {
    QSignalSpy pages(&viewer, &TppViewer::pageChanged);
    QSignalSpy statuses(&viewer, &TppViewer::statusChanged);
    viewer.setDocument(numberedPages(3));
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.statusText(), "Page 1 of 3");
    // Loading a document notifies once for page 1; taking that entry leaves both spies empty
    // before the moves.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.takeFirst().at(0).toInt(), 1);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses.takeFirst().at(0).toString(), "Page 1 of 3");

    struct Move {
        const char *name;
        std::function<void()> act;
        int page;
    };
    // Each move starts from the page the previous one left, so order matters: "next at end" is on
    // page 3 only because two nexts came before it; gotoPage clamps, so 0 and -5 land on 1 and 99
    // on 3.
    const Move moves[] = {
        {"next", [&] { viewer.nextPage(); }, 2},        {"next", [&] { viewer.nextPage(); }, 3},
        {"next at end", [&] { viewer.nextPage(); }, 3}, {"prior", [&] { viewer.priorPage(); }, 2},
        {"first", [&] { viewer.firstPage(); }, 1},      {"prior at start", [&] { viewer.priorPage(); }, 1},
        {"last", [&] { viewer.lastPage(); }, 3},        {"goto 0", [&] { viewer.gotoPage(0); }, 1},
        {"goto 99", [&] { viewer.gotoPage(99); }, 3},   {"goto -5", [&] { viewer.gotoPage(-5); }, 1},
        {"goto 2", [&] { viewer.gotoPage(2); }, 2},
    };
    for (const Move &m : moves) {
        const int before = viewer.currentPage();
        m.act();
        EXPECT_EQ(viewer.currentPage(), m.page) << m.name;
        // A move that leaves the page unchanged must emit neither signal; takeFirst consumes each
        // emission so every step sees only its own.
        if (m.page == before) {
            EXPECT_TRUE(pages.isEmpty()) << m.name;
            EXPECT_TRUE(statuses.isEmpty()) << m.name;
        } else {
            ASSERT_EQ(pages.size(), 1) << m.name;
            EXPECT_EQ(pages.takeFirst().at(0).toInt(), m.page) << m.name;
            ASSERT_EQ(statuses.size(), 1) << m.name;
            EXPECT_EQ(statuses.takeFirst().at(0).toString(), QStringLiteral("Page %1 of 3").arg(m.page))
                << m.name;
        }
    }
}

TEST_F(Viewer, WithoutPagesMovesDoNothing) {
    // The spy exists before the empty document is set, so that call must not emit pageChanged
    // either.
    QSignalSpy pages(&viewer, &TppViewer::pageChanged);
    viewer.setDocument(Document{});
    viewer.nextPage();
    viewer.lastPage();
    EXPECT_EQ(viewer.currentPage(), 0);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(viewer.statusText(), "No pages");
}

TEST_F(Viewer, GeneratesItsReportAndShowsTheFirstPage) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [{"kind": "Detail", "name": "row", "height": 20, "objects": [
        {"kind": "TppDBText", "name": "n", "field": "N", "width": 20, "height": 5}]}]})");
    // Ten rows at four a page make pages of 4, 4 and 2 rows, so the third page holds 9 and 10.
    report->pipeline("rows").setDataSource(tables.numbers(10).source()); // four rows a page
    viewer.setReport(report.get());
    viewer.generate();
    viewer.lastPage();
    viewer.generate(); // a new generation starts again at the first page
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(textsOf(viewer.document().pages[2], "n"), (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(viewer.document().pageSetup.size(), QSizeF(100, 100));
}

TEST_F(Viewer, FittingZoomsFollowTheViewportAndPercentagesStopAtTwentyFive) {
    viewer.setDocument(numberedPages(1)); // A4 portrait: 210 x 297 mm
    const int s = TppViewer::kSurround;

    EXPECT_EQ(viewer.zoomSetting(), TppViewer::zsPageWidth); // the initial zoom
    // Page width: the sheet's 210 mm at the scale, plus the surround on both sides, spans the
    // viewport exactly.
    EXPECT_NEAR(viewer.scale() * 210 + 2 * s, view().width(), 1e-6);

    viewer.setZoomSetting(TppViewer::zsWholePage);
    EXPECT_NEAR(viewer.scale() * 297 + 2 * s, view().height(), 1e-6); // height is the tighter fit here
    EXPECT_LT(viewer.scale() * 210 + 2 * s, view().width());
    // The whole sheet is visible, so there is nothing to scroll.
    EXPECT_EQ(viewer.scrollMaximum(), 0);

    viewer.resize(900, 700); // the fitting zooms follow the size
    EXPECT_NEAR(viewer.scale() * 297 + 2 * s, view().height(), 1e-6);

    viewer.setZoomPercentage(100);
    // The 100% scale, against which every percentage below is measured.
    const double full = viewer.scale();
    EXPECT_EQ(viewer.zoomSetting(), TppViewer::zsPercentage);
    viewer.resize(500, 300); // a percentage does not
    EXPECT_EQ(viewer.scale(), full);

    const struct {
        int requested, shown;
    } cases[] = {{150, 150}, {50, 50}, {25, 25}, {10, 25}, {0, 25}, {-40, 25}};
    for (const auto &c : cases) {
        viewer.setZoomPercentage(c.requested);
        EXPECT_EQ(viewer.zoomPercentage(), c.shown) << c.requested;
        EXPECT_NEAR(viewer.scale(), full * c.shown / 100, 1e-9) << c.requested;
    }
}

TEST_F(Viewer, ScrollMaximumFollowsTheZoomAndPageMovesReturnToTheTop) {
    viewer.setDocument(numberedPages(2));
    viewer.setZoomSetting(TppViewer::zsPageWidth);
    const int atWidth = viewer.scrollMaximum();
    // The page is taller than the viewport: the bottom is the page's height less the viewport's.
    EXPECT_NEAR(atWidth, std::ceil(viewer.scale() * 297) + 2 * TppViewer::kSurround - view().height(), 1);
    viewer.setZoomPercentage(200);
    EXPECT_GT(viewer.scrollMaximum(), atWidth);
    viewer.setZoomPercentage(25);
    EXPECT_EQ(viewer.scrollMaximum(), 0); // fits: top and bottom at once
    viewer.setZoomPercentage(200);

    EXPECT_GT(viewer.lineIncrement(), 0);
    // A position inside the range is kept as given.
    viewer.setScrollPosition(viewer.lineIncrement() * 3);
    EXPECT_EQ(viewer.scrollPosition(), viewer.lineIncrement() * 3);
    // A position past the end is clamped to the maximum.
    viewer.setScrollPosition(viewer.scrollMaximum() + 1000);
    EXPECT_EQ(viewer.scrollPosition(), viewer.scrollMaximum());
    viewer.nextPage();
    // The reset happens even though the next page has the same size as this one.
    EXPECT_EQ(viewer.scrollPosition(), 0);
}

// The vertical bar is there only while the page is taller than the view, and a page-width page
// keeps its width with the bar.
TEST_F(Viewer, TheVerticalBarShowsOnlyWhenThePageDoesNotFit) {
    viewer.setDocument(numberedPages(1)); // A4 portrait in a 600 x 400 viewer
    const struct {
        const char *name;
        std::function<void()> zoom;
        bool bar;
    } cases[] = {
        {"whole page", [&] { viewer.setZoomSetting(TppViewer::zsWholePage); }, false},
        {"page width", [&] { viewer.setZoomSetting(TppViewer::zsPageWidth); }, true},
        {"25%", [&] { viewer.setZoomPercentage(25); }, false},
        {"200%", [&] { viewer.setZoomPercentage(200); }, true},
        {"whole page again", [&] { viewer.setZoomSetting(TppViewer::zsWholePage); }, false},
    };
    for (const auto &c : cases) {
        c.zoom();
        EXPECT_EQ(viewer.verticalScrollBar()->isVisible(), c.bar) << c.name;
        // The bar takes its width from the viewport, so a viewport narrower than the frame's
        // contents means the bar occupies space.
        EXPECT_EQ(view().width() < viewer.contentsRect().width(), c.bar) << c.name;
        EXPECT_EQ(viewer.scrollMaximum() > 0, c.bar) << c.name;
    }
    viewer.setZoomSetting(TppViewer::zsPageWidth);
    // Once the bar has appeared, page width fits the narrower viewport, not the width it had
    // before the bar.
    EXPECT_NEAR(viewer.scale() * 210 + 2 * TppViewer::kSurround, view().width(), 1e-6);
}

TEST_F(Viewer, DrawsTheCurrentPageWhiteAndCentredOnAGreySurround) {
    viewer.setDocument(numberedPages(1));
    viewer.setZoomSetting(TppViewer::zsWholePage);
    // Grabbing the viewport renders the current page as it is painted.
    const QImage image = viewer.viewport()->grab().toImage();
    // Millimetres to image pixels: the scale gives logical pixels, and the device pixel ratio
    // converts them to the image's physical pixels.
    const double k = viewer.scale() * image.devicePixelRatio();
    // The sheet is centred across, so its left edge sits half the spare width in from the
    // viewport's edge.
    const double left = (view().width() - viewer.scale() * 210) / 2 * image.devicePixelRatio();
    // Whole page fits by height, so the sheet starts one surround below the top.
    const double top = TppViewer::kSurround * image.devicePixelRatio();
    const QRgb grey = viewer.palette().color(QPalette::Dark).rgb();
    const QRgb white = viewer.palette().color(QPalette::Base).rgb();
    auto at = [&](double xMm, double yMm) {
        return image.pixel(static_cast<int>(left + xMm * k), static_cast<int>(top + yMm * k));
    };
    // A corner pixel lies in the surround.
    EXPECT_EQ(image.pixel(2, 2), grey);
    EXPECT_EQ(at(-3, 100), grey);  // left of the sheet
    EXPECT_EQ(at(213, 100), grey); // right of it: the sheet is centred
    EXPECT_EQ(at(150, 150), white);
    EXPECT_EQ(at(50, 5), QColor(Qt::black).rgb()); // the page's block, at its place on the sheet
    EXPECT_EQ(at(150, 5), white);
}

TEST_F(Viewer, PrintsTheReportGeneratedAgainForThePrinter) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}], "events": {"BeforePrint": "stamp"},
      "bands": [{"kind": "Detail", "name": "row", "height": 40, "objects": [
        {"kind": "TppLabel", "name": "device", "caption": "?", "width": 40, "height": 5},
        {"kind": "TppDBText", "name": "n", "field": "N", "top": 10, "width": 20, "height": 5}]}]})");
    // Six rows at two a page make three pages; page 2 holds rows 3 and 4.
    report->pipeline("rows").setDataSource(tables.numbers(6).source()); // two rows a page
    // The BeforePrint handler copies the report's device type into the label, so each generated
    // page shows the device it was generated for.
    report->setHandler("stamp", [](const EventSender &sender) {
        sender.report.component<TppLabel>("device").caption = sender.report.settings().deviceType;
    });
    viewer.setReport(report.get());
    viewer.generate();
    // The view on page 2 is what the CurrentPage range selects.
    viewer.nextPage();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("printed.pdf");
    // With the dialog off, print uses the printer as configured below without waiting for input.
    viewer.printerDevice().setShowDialog(false);
    QPrinter &printer = viewer.printerDevice().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::CurrentPage);
    ASSERT_TRUE(viewer.print());

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Page 2 regenerated for the printer: it carries the printer's device type and row 3, and no
    // "1", since rows 1 and 2 are on page 1.
    EXPECT_TRUE(pages[0].contains("Printer")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("3")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains("1")) << pages[0].toStdString();
    EXPECT_EQ(report->settings().deviceType, "Screen"); // back to the screen afterwards
    // Printing leaves the viewer's page and status as they were.
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(viewer.statusText(), "Page 2 of 3");
}

// One printer range setting and the page numbers expected in the PDF, in order.
struct PrintCase {
    const char *name;
    QPrinter::PrintRange range;
    int from, to; // for PageRange
    QStringList pages;
};

class Printer : public ::testing::TestWithParam<PrintCase> {};

// A 3-page landscape document, the view on page 2.
TEST_P(Printer, WritesTheChosenPagesOnTheDocumentsPaper) {
    const PrintCase &c = GetParam();
    Document doc = numberedPages(3);
    doc.pageSetup.orientation = Orientation::Landscape;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("range.pdf");
    PrinterDevice device;
    device.setShowDialog(false);
    device.printer().setOutputFormat(QPrinter::PdfFormat);
    device.printer().setOutputFileName(pdf);
    device.printer().setPrintRange(c.range);
    device.printer().setFromTo(c.from, c.to);
    // setup is given the page count and the page in view; it must succeed with the dialog off
    // before print writes the chosen pages.
    ASSERT_TRUE(device.setup(3, 2));
    device.print(doc);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), c.pages.size());
    // Each PDF page must carry its source page's "Folha n" text, so both the choice and the order
    // of pages are checked.
    for (qsizetype i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains("Folha " + c.pages[i])) << i << ": " << pages[i].toStdString();

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Page size:\\s+84[12][.0-9]* x 595"))); // A4 landscape
}

// RangeBeyondTheEnd asks for 3 to 9 of a 3-page document and gets page 3 alone; the last argument
// names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Ranges, Printer,
                         ::testing::Values(PrintCase{"Range2to3", QPrinter::PageRange, 2, 3, {"2", "3"}},
                                           PrintCase{"RangeBeyondTheEnd", QPrinter::PageRange, 3, 9, {"3"}},
                                           PrintCase{"CurrentPage", QPrinter::CurrentPage, 0, 0, {"2"}},
                                           PrintCase{"AllPages", QPrinter::AllPages, 0, 0, {"1", "2", "3"}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace r08::report
