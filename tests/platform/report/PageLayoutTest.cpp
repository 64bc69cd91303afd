// The page frame: header and footer on every page, details down to the exact end of the free space,
// system variables, events fired by name, and what handlers change at print time.

#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/layout/TextMetrics.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

std::string pagesDefinition(double detailHeight) {
    return std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "events": {"BeforePrint": "reportBefore"},
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10, "events": {"BeforePrint": "headerBefore"}, "objects": [
          {"kind": "TppLabel", "name": "caption", "caption": "Heading", "top": 2, "width": 80, "height": 4,
           "autoSize": false},
          {"kind": "TppShape", "name": "frame", "top": 8, "width": 5, "height": 2, "fullWidth": true},
          {"kind": "TppImage", "name": "logo", "left": 60, "width": 20, "height": 8, "stretch": true}]},
        {"kind": "Detail", "name": "detail", "height": )" +
           std::to_string(detailHeight) + R"(, "events": {"BeforePrint": "detailBefore"}, "objects": [
          {"kind": "TppDBText", "name": "n", "field": "N", "left": 5, "top": 1, "width": 20, "height": 4}]},
        {"kind": "PageFooter", "name": "footer", "height": 10, "objects": [
          {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageDescription", "top": 1, "height": 4},
          {"kind": "TppSystemVariable", "name": "stamp", "variable": "PrintDateTime", "left": 40, "top": 1,
           "height": 4}]}
      ]})";
}

// Registers handlers that do nothing.
void quietHandlers(Report &report) {
    for (const char *name : {"reportBefore", "headerBefore", "detailBefore"})
        report.setHandler(name, [](const EventSender &) {});
}

struct BreakCase {
    const char *name;
    double detailHeight;
    int rowsOnFirstPage;
};

class PageBreak : public ::testing::TestWithParam<BreakCase> {};

// The body runs from 20 mm (below the 10 mm header) to 80 mm (above the 10 mm footer).
TEST_P(PageBreak, ComesWhereTheFreeSpaceEnds) {
    Tables tables;
    auto report = makeReport(pagesDefinition(GetParam().detailHeight));
    quietHandlers(*report);
    report->pipeline("rows").setDataSource(tables.numbers(9).source());
    const Document doc = report->generate();

    const int perPage = GetParam().rowsOnFirstPage;
    ASSERT_EQ(static_cast<int>(doc.pages.size()), (9 + perPage - 1) / perPage);
    std::vector<double> tops;
    for (int i = 0; i < perPage; ++i)
        tops.push_back(20 + 1 + i * GetParam().detailHeight);
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "n"), tops));
    EXPECT_EQ(textsOf(doc.pages[1], "n").front(), std::to_string(perPage + 1));
    EXPECT_TRUE(nearMm(topsOf(doc.pages[1], "n").front(), 21));
}

INSTANTIATE_TEST_SUITE_P(Heights, PageBreak,
                         ::testing::Values(BreakCase{"EndsExactlyAtTheLimit", 15, 4},
                                           BreakCase{"AHundredthTooTall", 15.01, 3},
                                           BreakCase{"Taller", 20.5, 2}),
                         [](const auto &info) { return info.param.name; });

TEST(PageFrame, HeaderAndFooterOnEveryPageWithPageNumberAndOneGenerationTime) {
    Tables tables;
    auto report = makeReport(pagesDefinition(15));
    quietHandlers(*report);
    report->pipeline("rows").setDataSource(tables.numbers(9).source());
    const core::FormatSettings saved = core::defaultFormatSettings();
    core::setDefaultFormatSettings(core::FormatSettings::brazilian());
    int ticks = 0;
    report->setClock([&] { return core::encodeDateTime({2024, 3, 5, 14, 7, 9, 0}) + ticks++; });
    const Document doc = report->generate();
    core::setDefaultFormatSettings(saved);

    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.pageSetup.size(), QSizeF(100, 100));
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const Page &page = doc.pages[p];
        EXPECT_TRUE(boxIs(opOf<TextOp>(page, "caption").box, 10, 12, 80, 4));
        EXPECT_TRUE(boxIs(opOf<RectOp>(page, "frame").box, 10, 18, 80, 2)); // full width
        const TextOp &pageNo = opOf<TextOp>(page, "pageNo");
        EXPECT_EQ(pageNo.text, "Page " + std::to_string(p + 1));
        EXPECT_TRUE(nearMm(pageNo.box.top(), 81)); // the footer sits at the bottom of the printable area
        // Sized to its text, from its left edge.
        EXPECT_TRUE(boxIs(pageNo.box, 10, 81,
                          textmetrics::width(pageNo.font, QString::fromStdString(pageNo.text)), 4));
        EXPECT_EQ(opOf<TextOp>(page, "stamp").text, "05/03/2024 14:07:09"); // one instant for every page
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(opsOf<ImageOp>(doc.pages[0], "logo").empty()); // no picture, nothing drawn
}

TEST(PageFrame, EventsFireByNameAndHandlersChangeObjectsAsTheyPrint) {
    Tables tables;
    Table &rows = tables.numbers(6);
    auto report = makeReport(pagesDefinition(15));
    report->pipeline("rows").setDataSource(rows.source());

    std::vector<std::string> log;
    int pages = 0;
    report->setHandler("reportBefore", [&](const EventSender &sender) {
        EXPECT_EQ(sender.band, nullptr);
        log.push_back("report");
        auto &logo = sender.report.component<TppImage>("logo");
        if (logo.tag == 0) {
            logo.tag = 1;
            logo.picture = QImage(4, 2, QImage::Format_RGB32);
            logo.picture.fill(Qt::red);
        }
    });
    report->setHandler("headerBefore", [&](const EventSender &sender) {
        EXPECT_EQ(sender.band, &sender.report.band("header"));
        log.push_back("header");
        sender.report.component<TppLabel>("caption").caption = "Heading " + std::to_string(++pages);
    });
    report->setHandler("detailBefore", [&](const EventSender &sender) {
        const int n = rows.dataSet().fieldByName("N").asInteger(); // the row about to print
        log.push_back("detail " + std::to_string(n));
        sender.report.component("n").visible = n % 2 == 1;
        sender.report.component<TppDBText>("n").font.color = n == 3 ? QColor(Qt::red) : QColor(Qt::black);
    });
    const Document doc = report->generate();

    // A band's handler runs before the band is placed (it may change what the band holds), so the
    // row that does not fit fires before the next page's header.
    EXPECT_EQ(log, (std::vector<std::string>{"report", "header", "detail 1", "detail 2", "detail 3",
                                             "detail 4", "detail 5", "header", "detail 6"}));
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(opOf<TextOp>(doc.pages[0], "caption").text, "Heading 1");
    EXPECT_EQ(opOf<TextOp>(doc.pages[1], "caption").text, "Heading 2");
    EXPECT_EQ(textsOf(doc.pages[0], "n"), (std::vector<std::string>{"1", "3"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "n"), {21, 51})); // hidden rows keep their place
    EXPECT_EQ(opsOf<TextOp>(doc.pages[0], "n")[1]->font.color, QColor(Qt::red));
    const ImageOp &logo = opOf<ImageOp>(doc.pages[1], "logo");
    EXPECT_TRUE(boxIs(logo.target, 70, 10, 20, 8)); // stretched into its box
    EXPECT_EQ(logo.image.size(), QSize(4, 2));

    // A second generation fires the report's event again; the logo's tag keeps it from reloading.
    log.clear();
    report->generate();
    EXPECT_EQ(log.front(), "report");
    EXPECT_EQ(report->component("logo").tag, 1);
}

// Handlers read the dataset itself, not the pipeline: the first page header sees the first row even
// when the dataset stood elsewhere, and a band's handler sees the row being printed even after a
// page header's handler moved the dataset (as refiltering it does) at a group's new page.
TEST(PageFrame, HandlersFindTheDatasetOnTheRowBeingPrinted) {
    Tables tables;
    Table &rows = tables.add({column("G", db::DataType::dtInt32), column("N", db::DataType::dtInt32)},
                             {{integer(1), integer(1)},
                              {integer(1), integer(2)},
                              {integer(2), integer(3)},
                              {integer(2), integer(4)},
                              {integer(3), integer(5)}});
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10, "events": {"BeforePrint": "headerBefore"}},
        {"kind": "Detail", "name": "detail", "height": 5, "events": {"BeforePrint": "detailBefore"}, "objects": [
          {"kind": "TppDBText", "name": "n", "field": "N", "width": 20, "height": 4}]}],
      "groups": [{"name": "g", "breakField": "G", "newPage": true}]})");
    report->pipeline("rows").setDataSource(rows.source());
    std::vector<int> headers, details;
    report->setHandler("headerBefore", [&](const EventSender &) {
        headers.push_back(rows.dataSet().fieldByName("N").asInteger());
        rows.dataSet().first();
    });
    report->setHandler("detailBefore", [&](const EventSender &) {
        details.push_back(rows.dataSet().fieldByName("N").asInteger());
    });
    rows.dataSet().last();
    const Document doc = report->generate();

    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(headers, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(details, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(textsOf(doc.pages[1], "n"), (std::vector<std::string>{"3", "4"}));
}

TEST(PageFrame, AReportWithoutRowsPrintsOnePageWithItsFrame) {
    Tables tables;
    auto report = makeReport(pagesDefinition(15));
    quietHandlers(*report);
    report->pipeline("rows").setDataSource(tables.numbers(0).source());
    const Document doc = report->generate();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(opsOf<TextOp>(doc.pages[0], "n").empty());
    EXPECT_EQ(opOf<TextOp>(doc.pages[0], "pageNo").text, "Page 1");
}

// Texts: labels size to their caption keeping the edge their alignment names; data texts keep their
// box and are cut at it; values print as the dataset presents them unless a display format or blank
// when zero says otherwise.
TEST(TextObjects, SizeToCaptionsKeepBoxesAndFormatValues) {
    Tables tables;
    Table &rows =
        tables.add({column("TOTAL", db::DataType::dtDouble), column("WHEN", db::DataType::dtDateTime),
                    column("NAME", db::DataType::dtWideString)},
                   {{core::Variant::fromDouble(1234567.5),
                     core::Variant::fromDate(core::encodeDateTime({2024, 3, 5, 14, 7, 9, 0})),
                     text("a name far too long for the narrow box it has")},
                    {core::Variant::fromDouble(0), null(), text("")}});
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [{"kind": "Detail", "name": "detail", "height": 20, "objects": [
        {"kind": "TppLabel", "name": "left", "caption": "Left", "left": 10, "width": 30, "height": 4},
        {"kind": "TppLabel", "name": "right", "caption": "Right", "left": 10, "width": 30, "height": 4,
         "alignment": "Right"},
        {"kind": "TppLabel", "name": "centre", "caption": "Centre", "left": 10, "width": 30, "height": 4,
         "alignment": "Center"},
        {"kind": "TppLabel", "name": "fixed", "caption": "Fixed", "left": 10, "width": 30, "height": 4,
         "alignment": "Right", "autoSize": false},
        {"kind": "TppDBText", "name": "total", "field": "TOTAL", "top": 5, "width": 30, "height": 4},
        {"kind": "TppDBText", "name": "formatted", "field": "TOTAL", "left": 30, "top": 5, "width": 30, "height": 4,
         "displayFormat": "#,0;-#,0", "blankWhenZero": true, "alignment": "Right"},
        {"kind": "TppDBText", "name": "when", "field": "WHEN", "top": 10, "width": 30, "height": 4,
         "displayFormat": "dd/mm/yyyy hh:nn"},
        {"kind": "TppDBText", "name": "name", "field": "name", "left": 40, "top": 10, "width": 12, "height": 4}
      ]}]})");
    report->pipeline("rows").setDataSource(rows.source());
    const core::FormatSettings saved = core::defaultFormatSettings();
    core::setDefaultFormatSettings(core::FormatSettings::brazilian());
    const Document doc = report->generate();
    core::setDefaultFormatSettings(saved);

    const Page &page = doc.pages.at(0);
    const Font font;
    const double wLeft = textmetrics::width(font, u"Left");
    const double wRight = textmetrics::width(font, u"Right");
    const double wCentre = textmetrics::width(font, u"Centre");
    EXPECT_TRUE(boxIs(opsOf<TextOp>(page, "left")[0]->box, 20, 10, wLeft, 4));
    EXPECT_TRUE(boxIs(opsOf<TextOp>(page, "right")[0]->box, 50 - wRight, 10, wRight, 4));
    EXPECT_TRUE(boxIs(opsOf<TextOp>(page, "centre")[0]->box, 35 - wCentre / 2, 10, wCentre, 4));
    EXPECT_TRUE(boxIs(opsOf<TextOp>(page, "fixed")[0]->box, 20, 10, 30, 4));

    EXPECT_EQ(textsOf(page, "total"), (std::vector<std::string>{"1234567,5", "0"}));
    EXPECT_EQ(textsOf(page, "formatted"), (std::vector<std::string>{"1.234.568", ""}));
    EXPECT_EQ(textsOf(page, "when"), (std::vector<std::string>{"05/03/2024 14:07", ""}));
    // The long name keeps its 12 mm box, which the painter cuts it at.
    const TextOp &name = *opsOf<TextOp>(page, "name")[0];
    EXPECT_EQ(name.text, "a name far too long for the narrow box it has");
    EXPECT_TRUE(boxIs(name.box, 50, 20, 12, 4));
}

} // namespace
} // namespace r08::report
