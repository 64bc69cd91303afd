// Sub-reports: columns filled top to bottom to the exact end of the free space, or left to right
// line by line; the band stretching with its sub-report and what is placed below it; a fresh start
// from the first row at each printing; keep-together of sub-reports and of groups in a column; and
// a list that keeps its place when a page header refilters its dataset.

#include <gtest/gtest.h>

#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

TEST(SubReportColumns, TopToBottomFillsAColumnToTheLimitThenTheNextThenANewPage) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "items"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10},
        {"kind": "Detail", "name": "mainDetail", "height": 5, "grows": true, "objects": [
          {"kind": "TppSubReport", "name": "list", "width": 80, "height": 5, "report": {
            "name": "listChild", "pipeline": "items", "columns": {"count": 2, "width": 40},
            "bands": [
              {"kind": "ColumnHeader", "name": "colHeader", "height": 5, "objects": [
                {"kind": "TppLabel", "name": "colCaption", "caption": "N", "left": 1, "width": 10, "height": 4,
                 "autoSize": false}]},
              {"kind": "Detail", "name": "itemDetail", "height": 11, "objects": [
                {"kind": "TppDBText", "name": "item", "field": "N", "left": 1, "width": 10, "height": 4}]}]}},
          {"kind": "TppLabel", "name": "after", "caption": "After", "top": 6, "width": 20, "height": 4,
           "shiftRelativeTo": "list"}]},
        {"kind": "PageFooter", "name": "footer", "height": 10}
      ]})");
    report->pipeline("main").setDataSource(tables.numbers(1).source());
    report->pipeline("items").setDataSource(tables.numbers(14).source());
    const Document doc = report->generate();

    ASSERT_EQ(doc.pages.size(), 2u);
    // Each column: its header at 20, then five rows of 11 mm, the fifth ending exactly at 80.
    const auto items = opsOf<TextOp>(doc.pages[0], "item");
    ASSERT_EQ(items.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i]->text, std::to_string(i + 1));
        EXPECT_TRUE(boxIs(items[i]->box, i < 5 ? 11 : 51, 25 + (i % 5) * 11, 10, 4)) << i;
    }
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "colCaption"), {20, 20}));
    EXPECT_EQ(opsOf<TextOp>(doc.pages[0], "colCaption")[1]->box.left(), 51);
    // The rest continues below the next page's header, in the first column again.
    EXPECT_EQ(textsOf(doc.pages[1], "item"), (std::vector<std::string>{"11", "12", "13", "14"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "item"), {25, 36, 47, 58}));
    // An object placed below the sub-report keeps its design gap (1 mm) to the printed end.
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "after"), {70}));
    EXPECT_TRUE(opsOf<TextOp>(doc.pages[0], "after").empty());
}

TEST(SubReportColumns, LeftToRightFillsLinesAndTheBandGrowsWithThem) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "lots"}],
      "bands": [
        {"kind": "Detail", "name": "mainDetail", "height": 10, "grows": true, "objects": [
          {"kind": "TppShape", "name": "frame", "width": 80, "height": 10, "fullHeight": true, "fill": "none"},
          {"kind": "TppSubReport", "name": "lots", "left": 30, "top": 2, "width": 40, "height": 4, "report": {
            "name": "lotsChild", "pipeline": "lots", "pageWidth": 40, "margins": {"left": 2, "right": 2},
            "columns": {"count": 4, "width": 9, "traversal": "LeftToRight"},
            "bands": [{"kind": "Detail", "name": "lotDetail", "height": 4, "objects": [
              {"kind": "TppDBText", "name": "lot", "field": "N", "left": 0.5, "width": 8, "height": 4,
               "blankWhenZero": true}]}]}},
          {"kind": "TppLabel", "name": "below", "caption": "Below", "top": 7, "width": 20, "height": 3,
           "shiftRelativeTo": "lots", "autoSize": false}]}
      ]})");
    std::vector<Row> lots;
    for (int n : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        lots.push_back({integer(n)});
    report->pipeline("main").setDataSource(tables.numbers(2).source());
    report->pipeline("lots").setDataSource(tables.add({column("N", db::DataType::dtInt32)}, lots).source());
    const Document doc = report->generate();

    ASSERT_EQ(doc.pages.size(), 1u);
    const Page &page = doc.pages[0];
    // Each printing of the band lists every lot again, from the first row.
    const auto printed = opsOf<TextOp>(page, "lot");
    ASSERT_EQ(printed.size(), 20u);
    EXPECT_EQ(printed[0]->text, ""); // lot 0, blank when zero
    EXPECT_EQ(printed[9]->text, "10");
    EXPECT_EQ(printed[10]->text, "");
    // Lines of four across the columns at 2, 11, 20 and 29 mm of the sub-report (page x 40 + those).
    const double xs[] = {42.5, 51.5, 60.5, 69.5};
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(boxIs(printed[i]->box, xs[i % 4], 12 + (i / 4) * 4, 8, 4)) << i;
    // Three lines (12 mm) where the design had 4 mm: the band grows by 8 mm to 18 mm, the label below
    // keeps its 1 mm gap, the full-height frame follows the band, and the second band starts below.
    EXPECT_TRUE(topsAre(topsOf(page, "below"), {25, 43}));
    const auto frames = opsOf<RectOp>(page, "frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(boxIs(frames[0]->box, 10, 10, 80, 18));
    EXPECT_TRUE(boxIs(frames[1]->box, 10, 28, 80, 18));
    EXPECT_TRUE(nearMm(printed[10]->box.top(), 30));
}

struct KeepCase {
    const char *name;
    bool keepTogether;
    int entries;
    std::size_t entriesOnFirstPage;
};

class SubReportKeepTogether : public ::testing::TestWithParam<KeepCase> {};

// Four rows of 15 mm fill 10..70; 20 mm are left for the legend (5 mm title, 5 mm per entry).
TEST_P(SubReportKeepTogether, MovesToAFreshPageOnlyWhenItFitsThere) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "legend"}],
      "bands": [
        {"kind": "Detail", "name": "row", "height": 15},
        {"kind": "Summary", "name": "summary", "height": 5, "grows": true, "objects": [
          {"kind": "TppSubReport", "name": "legendList", "width": 80, "height": 5, "keepTogether": )" +
                             (GetParam().keepTogether ? "true" : "false") + R"(, "report": {
            "name": "legendChild", "pipeline": "legend",
            "bands": [
              {"kind": "Title", "name": "legendTitle", "height": 5, "objects": [
                {"kind": "TppLabel", "name": "legendCaption", "caption": "Legend", "height": 4}]},
              {"kind": "Detail", "name": "legendRow", "height": 5, "objects": [
                {"kind": "TppDBText", "name": "entry", "field": "N", "width": 20, "height": 4}]}]}}]}
      ]})");
    report->pipeline("main").setDataSource(tables.numbers(4).source());
    report->pipeline("legend").setDataSource(tables.numbers(GetParam().entries).source());
    const Document doc = report->generate();

    ASSERT_GE(doc.pages.size(), 2u);
    const bool moved = GetParam().entriesOnFirstPage == 0;
    EXPECT_TRUE(topsAre(topsOf(doc.pages[moved ? 1 : 0], "legendCaption"), {moved ? 10.0 : 70.0}));
    EXPECT_EQ(opsOf<TextOp>(doc.pages[0], "entry").size(), GetParam().entriesOnFirstPage);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubReportKeepTogether,
                         ::testing::Values(KeepCase{"FitsAFreshPage", true, 4, 0},
                                           KeepCase{"SplitsWithoutKeepTogether", false, 4, 3},
                                           KeepCase{"TallerThanAPageSplitsAnyway", true, 20, 3}),
                         [](const auto &info) { return info.param.name; });

struct GroupKeepCase {
    const char *name;
    bool keepTogether;
    double thirdLotTop;
    double thirdLotLeft;
};

class GroupKeepTogether : public ::testing::TestWithParam<GroupKeepCase> {};

// Columns of 80 mm (10..90). Lots of three 10 mm rows and a 4 mm footer take 34 mm: two fill
// 10..78, and the third does not fit in the 12 mm left.
TEST_P(GroupKeepTogether, AGroupThatDoesNotFitStartsAtTheTopOfTheNextColumn) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "items"}],
      "bands": [{"kind": "Detail", "name": "mainDetail", "height": 5, "grows": true, "objects": [
        {"kind": "TppSubReport", "name": "list", "width": 80, "height": 5, "report": {
          "name": "listChild", "pipeline": "items", "columns": {"count": 2, "width": 40},
          "bands": [{"kind": "Detail", "name": "itemDetail", "height": 10, "objects": [
            {"kind": "TppDBText", "name": "item", "field": "N", "width": 10, "height": 4}]}],
          "groups": [{"name": "lot", "breakField": "LOT", "keepTogether": )" +
                             (GetParam().keepTogether ? "true" : "false") + R"(,
            "footer": {"name": "lotFooter", "height": 4, "objects": [
              {"kind": "TppDBCalc", "name": "lotCount", "calc": "Count", "resetGroup": "lot", "width": 10,
               "height": 4}]}}]}}]}]})");
    std::vector<Row> items;
    for (int i = 0; i < 9; ++i)
        items.push_back({integer(i / 3), integer(i + 1)});
    report->pipeline("main").setDataSource(tables.numbers(1).source());
    report->pipeline("items").setDataSource(
        tables.add({column("LOT", db::DataType::dtInt32), column("N", db::DataType::dtInt32)}, items)
            .source());
    const Document doc = report->generate();

    const auto printed = opsOf<TextOp>(doc.pages.at(0), "item");
    ASSERT_EQ(printed.size(), 9u);
    EXPECT_TRUE(nearMm(printed[6]->box.top(), GetParam().thirdLotTop));
    EXPECT_TRUE(nearMm(printed[6]->box.left(), GetParam().thirdLotLeft));
    EXPECT_EQ(textsOf(doc.pages[0], "lotCount"), (std::vector<std::string>{"3", "3", "3"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupKeepTogether,
                         ::testing::Values(GroupKeepCase{"KeptTogether", true, 10, 50},
                                           GroupKeepCase{"Split", false, 78, 10}),
                         [](const auto &info) { return info.param.name; });

// The page header's handler restricts the list's dataset to the chamber whose page starts, as the
// report's print-time logic does; refiltering moves the dataset to its first row, yet a list that
// runs onto further pages continues where it was.
TEST(SubReportData, AListKeepsItsPlaceWhenThePageHeaderRefiltersItsDataset) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "chambers", "pipelines": [{"name": "chambers"}, {"name": "items"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10, "events": {"BeforePrint": "restrict"}},
        {"kind": "Detail", "name": "chamberDetail", "height": 5, "grows": true, "objects": [
          {"kind": "TppSubReport", "name": "list", "width": 80, "height": 5, "report": {
            "name": "listChild", "pipeline": "items",
            "bands": [{"kind": "Detail", "name": "itemDetail", "height": 15, "objects": [
              {"kind": "TppDBText", "name": "item", "field": "N", "width": 10, "height": 4}]}]}}]},
        {"kind": "PageFooter", "name": "footer", "height": 10}
      ],
      "groups": [{"name": "chamber", "breakField": "ID", "newPage": true, "reprintHeader": true,
        "header": {"name": "chamberHeader", "height": 10, "objects": [
          {"kind": "TppDBText", "name": "chamber", "field": "ID", "width": 10, "height": 4},
          {"kind": "TppDBText", "name": "total", "pipeline": "items", "field": "TOTAL", "left": 20, "width": 10,
           "height": 4}]}}]})");
    Table &chambers = tables.add({column("ID", db::DataType::dtInt32)}, {{integer(1)}, {integer(2)}});
    std::vector<Row> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({integer(i <= 8 ? 1 : 2), integer(i), integer(i <= 8 ? 8 : 2)});
    Table &items = tables.add({column("ID", db::DataType::dtInt32), column("N", db::DataType::dtInt32),
                               column("TOTAL", db::DataType::dtInt32)},
                              rows);
    report->pipeline("chambers").setDataSource(chambers.source());
    report->pipeline("items").setDataSource(items.source());
    report->setHandler("restrict", [&](const EventSender &) {
        items.dataSet().setFiltered(false);
        items.dataSet().setFilter("ID = " + chambers.dataSet().fieldByName("ID").asString());
        items.dataSet().setFiltered(true);
    });
    const Document doc = report->generate();

    // Three 15 mm rows fit between the chamber header (20..30) and the footer (80).
    ASSERT_EQ(doc.pages.size(), 4u);
    const std::vector<std::vector<std::string>> expected{
        {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8"}, {"9", "10"}};
    const std::vector<std::string> chamberOfPage{"1", "1", "1", "2"};
    const std::vector<std::string> totalOfPage{"8", "8", "8", "2"};
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(textsOf(doc.pages[p], "item"), expected[p]) << "page " << p + 1;
        EXPECT_EQ(textsOf(doc.pages[p], "chamber"), std::vector<std::string>{chamberOfPage[p]})
            << "page " << p + 1;
        EXPECT_EQ(textsOf(doc.pages[p], "total"), std::vector<std::string>{totalOfPage[p]})
            << "page " << p + 1;
    }
}

} // namespace
} // namespace r08::report
