// What follows a main detail band whose sub-report ran over further pages: the next row, the group
// footer, the summary and a group header that starts a page all go below where the list ended, on
// its last page, and nothing is printed over anything else. A band of fixed height holds its list
// the same way as one that grows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/report/output/PdfWriter.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// Body from 20 to 80 mm. A row prints its number at its top and its list 5 mm below: items of 10 mm,
// five on the page the row starts at 25 (30..80), six on a fresh page.
std::string definition(bool grows, bool newPage, bool groupFooter) {
    const std::string footer = groupFooter ? R"(, "footer": {"name": "gf", "height": 5, "objects": [
        {"kind": "TppLabel", "name": "gfText", "caption": "End", "width": 20, "height": 4, "autoSize": false}]})"
                                           : "";
    return std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}, {"name": "items"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10, "objects": [
          {"kind": "TppLabel", "name": "title", "caption": "Rows", "width": 20, "height": 4, "autoSize": false}]},
        {"kind": "Detail", "name": "row", "height": 10, "grows": )" +
           (grows ? "true" : "false") + R"(, "objects": [
          {"kind": "TppDBText", "name": "rowNo", "field": "N", "width": 20, "height": 4},
          {"kind": "TppSubReport", "name": "list", "top": 5, "width": 80, "height": 5, "report": {
            "name": "listChild", "pipeline": "items", "bands": [{"kind": "Detail", "name": "itemRow", "height": 10,
              "objects": [{"kind": "TppDBText", "name": "item", "field": "N", "width": 20, "height": 4}]}]}}]},
        {"kind": "PageFooter", "name": "footer", "height": 10, "objects": [
          {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageNumber", "width": 20, "height": 4}]},
        {"kind": "Summary", "name": "summary", "height": 5, "objects": [
          {"kind": "TppLabel", "name": "total", "caption": "Total", "width": 20, "height": 4, "autoSize": false}]}],
      "groups": [{"name": "g", "breakField": "G", "newPage": )" +
           (newPage ? "true" : "false") + R"(,
        "header": {"name": "gh", "height": 5, "objects": [
          {"kind": "TppDBText", "name": "ghText", "field": "G", "left": 60, "width": 20, "height": 4}]})" +
           footer + "}]}";
}

// "next row" -> next_row
std::string fileName(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Where an object printed: its page (from 1) and top.
struct Place {
    int page;
    double top;
    bool operator==(const Place &o) const { return page == o.page && std::abs(top - o.top) < 0.005; }
};

std::ostream &operator<<(std::ostream &out, const Place &p) {
    return out << "page " << p.page << " at " << p.top;
}

std::vector<Place> placesOf(const Document &doc, const std::string &object) {
    std::vector<Place> out;
    for (std::size_t i = 0; i < doc.pages.size(); ++i)
        for (const TextOp *t : opsOf<TextOp>(doc.pages[i], object))
            out.push_back({static_cast<int>(i) + 1, t->box.top()});
    return out;
}

// Two texts of a page that share any area.
std::string overlaps(const Document &doc) {
    std::string found;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        std::vector<const TextOp *> texts;
        for (const DrawOp &op : doc.pages[p].ops)
            if (const auto *t = std::get_if<TextOp>(&op))
                texts.push_back(t);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF common = texts[i]->box.intersected(texts[j]->box);
                if (common.width() > 1e-6 && common.height() > 1e-6)
                    found += "page " + std::to_string(p + 1) + ": " + texts[i]->object + " '" +
                             texts[i]->text + "' and " + texts[j]->object + " '" + texts[j]->text + "'; ";
            }
    }
    return found;
}

struct Case {
    const char *name;
    std::vector<std::pair<int, int>> rows; // group, number
    int items;
    bool newPage;
    bool groupFooter;
    std::vector<Place> rowNo, ghText, gfText, total;
    int pages;
};

const std::vector<Case> kCases = {
    // Row 1's list: five items on page 1, two on page 2 (20..40); row 2 follows at 40, its list
    // three items there (45..75) and four on page 3 (20..60).
    {"next row", {{1, 1}, {1, 2}}, 7, false, true, {{1, 25}, {2, 40}}, {{1, 20}}, {{3, 60}}, {{3, 65}}, 3},
    {"group footer", {{1, 1}}, 7, false, true, {{1, 25}}, {{1, 20}}, {{2, 40}}, {{2, 45}}, 2},
    {"summary", {{1, 1}}, 7, false, false, {{1, 25}}, {{1, 20}}, {}, {{2, 40}}, 2},
    // The second group breaks to page 3 though its page 2 has room below the list.
    {"new page group header",
     {{1, 1}, {2, 2}},
     7,
     true,
     false,
     {{1, 25}, {3, 25}},
     {{1, 20}, {3, 20}},
     {},
     {{4, 40}},
     4},
    // Row 1's list fills pages 1 and 2 to their bottoms, so row 2 starts page 3; its list fills
    // page 4 to the bottom, so the footer starts page 5.
    {"list ends at the page bottom",
     {{1, 1}, {1, 2}},
     11,
     false,
     true,
     {{1, 25}, {3, 20}},
     {{1, 20}},
     {{5, 20}},
     {{5, 25}},
     5},
};

TEST(AfterLongSubReport, WhatFollowsGoesBelowTheListOnItsLastPage) {
    for (const Case &c : kCases)
        for (const bool grows : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (grows ? ", band grows" : ", band of fixed height"));
            Tables tables;
            auto report = makeReport(definition(grows, c.newPage, c.groupFooter));
            std::vector<Row> rows;
            for (const auto &[group, number] : c.rows)
                rows.push_back({integer(group), integer(number)});
            report->pipeline("rows").setDataSource(
                tables.add({column("G", db::DataType::dtInt32), column("N", db::DataType::dtInt32)}, rows)
                    .source());
            report->pipeline("items").setDataSource(tables.numbers(c.items).source());
            const Document doc = report->generate();

            EXPECT_EQ(static_cast<int>(doc.pages.size()), c.pages);
            EXPECT_EQ(placesOf(doc, "rowNo"), c.rowNo);
            EXPECT_EQ(placesOf(doc, "ghText"), c.ghText);
            EXPECT_EQ(placesOf(doc, "gfText"), c.gfText);
            EXPECT_EQ(placesOf(doc, "total"), c.total);
            EXPECT_EQ(placesOf(doc, "item").size(), c.rows.size() * static_cast<std::size_t>(c.items));
            EXPECT_EQ(overlaps(doc), "");
            if (!grows) { // the pages to look at
                std::filesystem::create_directories(R08_ARTIFACTS_DIR);
                writePdf(doc,
                         QString::fromStdString(std::string(R08_ARTIFACTS_DIR "/after_long_sub_report_") +
                                                fileName(c.name) + ".pdf"));
            }
        }
}

} // namespace
} // namespace r08::report
