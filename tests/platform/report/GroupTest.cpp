// Groups: a new page per group, the header again on each further page of a group, a footer after
// every group (one row or many), and totals restarted by their group.

#include <gtest/gtest.h>

#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// Body from 20 to 80 mm. Rows of group 1 need more than a page.
const std::string kGroups = std::string("{") + kSmallPage + R"(,
  "pipeline": "rows", "pipelines": [{"name": "rows"}],
  "bands": [
    {"kind": "PageHeader", "name": "header", "height": 10},
    {"kind": "Detail", "name": "detail", "height": 15, "objects": [
      {"kind": "TppDBText", "name": "n", "field": "N", "width": 20, "height": 4}]},
    {"kind": "PageFooter", "name": "footer", "height": 10},
    {"kind": "Summary", "name": "summary", "height": 5, "objects": [
      {"kind": "TppDBCalc", "name": "grandSum", "field": "N", "width": 20, "height": 4}]}
  ],
  "groups": [{"name": "g", "breakField": "G", "newPage": true, "reprintHeader": true,
    "header": {"name": "groupHeader", "height": 10, "objects": [
      {"kind": "TppDBText", "name": "key", "field": "G", "width": 20, "height": 4}]},
    "footer": {"name": "groupFooter", "height": 5, "objects": [
      {"kind": "TppDBCalc", "name": "count", "calc": "Count", "resetGroup": "g", "width": 20, "height": 4},
      {"kind": "TppDBCalc", "name": "sum", "field": "N", "resetGroup": "g", "left": 30, "width": 20, "height": 4,
       "displayFormat": "#,0;-#,0"}]}}]
})";

Table &groupRows(Tables &tables, const std::vector<int> &groupOfRow) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < groupOfRow.size(); ++i)
        rows.push_back({integer(groupOfRow[i]), integer(static_cast<int>(i) + 1)});
    return tables.add({column("G", db::DataType::dtInt32), column("N", db::DataType::dtInt32)},
                      std::move(rows));
}

TEST(Groups, NewPagePerGroupHeaderRepeatedOnContinuationFooterAndTotals) {
    Tables tables;
    auto report = makeReport(kGroups);
    report->pipeline("rows").setDataSource(groupRows(tables, {1, 1, 1, 1, 1, 2}).source());
    const Document doc = report->generate();

    ASSERT_EQ(doc.pages.size(), 3u);
    // Page 1: the group header, then three rows; the fourth (75..90) does not fit above 80.
    EXPECT_EQ(textsOf(doc.pages[0], "key"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "n"), {30, 45, 60}));
    EXPECT_TRUE(opsOf<TextOp>(doc.pages[0], "count").empty());
    // Page 2: the same group continues below its repeated header, then its footer.
    EXPECT_EQ(textsOf(doc.pages[1], "key"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "key"), {20}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "n"), {30, 45}));
    EXPECT_EQ(textsOf(doc.pages[1], "count"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(textsOf(doc.pages[1], "sum"), (std::vector<std::string>{"15"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "count"), {60}));
    // Page 3: the next group starts a page; its single row still gets its footer, totals restarted.
    EXPECT_EQ(textsOf(doc.pages[2], "key"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(textsOf(doc.pages[2], "n"), (std::vector<std::string>{"6"}));
    EXPECT_EQ(textsOf(doc.pages[2], "count"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(textsOf(doc.pages[2], "sum"), (std::vector<std::string>{"6"}));
    // The report's total runs over every row.
    EXPECT_EQ(textsOf(doc.pages[2], "grandSum"), (std::vector<std::string>{"21"}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[2], "grandSum"), {50}));
}

TEST(Groups, WithoutNewPageGroupsFollowEachOther) {
    Tables tables;
    std::string json = kGroups;
    json.replace(json.find(R"("newPage": true)"), 15, R"("newPage": false)");
    auto report = makeReport(json);
    report->pipeline("rows").setDataSource(groupRows(tables, {1, 2, 3}).source());
    const Document doc = report->generate();

    // Header 10, row 15 and footer 5 per group: 20..50, 50..80, then the third group's header.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "key"), {20, 50}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "count"), {45, 75}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "key"), {20}));
}

} // namespace
} // namespace r08::report
