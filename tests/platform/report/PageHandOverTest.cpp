// Pages handed over as the generation finishes them: in order, each once, while later pages are still
// being laid out (also inside one band that runs over many pages, as a chamber's carcass list does),
// and never drawn on again afterwards: a band that draws on every page it covers keeps its pages
// until it ends. A sink that throws stops the generation and the next one starts afresh.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// Two chambers, each a main detail band that holds only the carcass list of 30 (six rows a page, so
// each list fills five pages to their bottoms), then a summary whose memo runs over two pages with a
// rule drawn down both: twelve pages.
const std::string kChambers = std::string("{") + kSmallPage + R"(,
  "pipeline": "chambers", "pipelines": [{"name": "chambers"}, {"name": "carcasses"}, {"name": "notes"}],
  "bands": [
    {"kind": "PageHeader", "name": "header", "height": 10, "objects": [
      {"kind": "TppLabel", "name": "title", "caption": "Chambers", "height": 4}]},
    {"kind": "Detail", "name": "chamber", "height": 5, "objects": [
      {"kind": "TppSubReport", "name": "list", "width": 80, "height": 5, "report": {
        "name": "listChild", "pipeline": "carcasses", "bands": [{"kind": "Detail", "name": "carcass", "height": 10,
          "objects": [{"kind": "TppDBText", "name": "n", "field": "N", "width": 20, "height": 4}]}]}}]},
    {"kind": "PageFooter", "name": "footer", "height": 10, "objects": [
      {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageNumber", "height": 4}]},
    {"kind": "Summary", "name": "summary", "height": 10, "grows": true, "objects": [
      {"kind": "TppDBMemo", "name": "memo", "pipeline": "notes", "field": "TEXT", "left": 5, "width": 60, "height": 5},
      {"kind": "TppLine", "name": "rule", "position": "Left", "width": 0.3, "height": 10, "stretchWithParent": true}]}]})";

// A page as text: every operation, in drawing order.
std::string describe(const Page &page) {
    std::ostringstream out;
    const auto box = [&](const QRectF &r) {
        out << r.x() << ',' << r.y() << ',' << r.width() << ',' << r.height();
    };
    for (const DrawOp &op : page.ops) {
        if (const auto *t = std::get_if<TextOp>(&op)) {
            out << t->object << '@';
            box(t->box);
            out << '"' << t->text << '"';
        } else if (const auto *r = std::get_if<RectOp>(&op)) {
            out << r->object << '@';
            box(r->box);
        } else if (const auto *l = std::get_if<LineOp>(&op)) {
            out << l->object << '@' << l->from.x() << ',' << l->from.y() << ',' << l->to.x() << ','
                << l->to.y();
        } else if (const auto *i = std::get_if<ImageOp>(&op)) {
            out << i->object << '@';
            box(i->target);
        }
        out << ';';
    }
    return out.str();
}

struct Recorder : PageSink {
    void pageFinished(Document &document, int index) override {
        indices.push_back(index);
        pagesThen.push_back(static_cast<int>(document.pages.size()));
        pages.push_back(describe(document.pages[static_cast<std::size_t>(index)]));
        if (index == stopAt)
            throw std::runtime_error("stopped");
    }
    std::vector<int> indices;
    std::vector<int> pagesThen; // pages laid out when it came
    std::vector<std::string> pages;
    int stopAt = -1;
};

class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        report = makeReport(kChambers);
        report->pipeline("chambers").setDataSource(tables.numbers(2).source());
        report->pipeline("carcasses").setDataSource(tables.numbers(30).source());
        std::string lines;
        for (int i = 1; i <= 28; ++i)
            lines += "Line " + std::to_string(i) + (i < 28 ? "\n" : "");
        report->pipeline("notes").setDataSource(
            tables.add({column("TEXT", db::DataType::dtWideString)}, {{text(lines)}}).source());
    }

    Tables tables;
    std::unique_ptr<Report> report;
};

TEST_F(HandOver, EachPageComesOnceInOrderAsSoonAsItIsDoneAndNeverChangesAfterwards) {
    Recorder sink;
    Document document;
    report->generate(document, sink);
    const int count = static_cast<int>(document.pages.size());
    ASSERT_EQ(count, 12);

    ASSERT_EQ(static_cast<int>(sink.indices.size()), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(sink.indices[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(sink.pages[static_cast<std::size_t>(i)],
                  describe(document.pages[static_cast<std::size_t>(i)]))
            << "page " << i + 1 << " changed after it was handed over";
    }
    // A carcass list page comes when the next page starts, though the chamber's band goes on.
    EXPECT_EQ(sink.pagesThen[0], 2);
    EXPECT_EQ(sink.pagesThen[3], 5);
    // The summary draws its rule down all its pages once it knows its height: they come at its end.
    EXPECT_EQ(sink.pagesThen[10], 12);
    EXPECT_EQ(sink.pagesThen[11], 12);
    EXPECT_EQ(opsOf<LineOp>(document.pages[10], "rule").size(), 1u);
    EXPECT_EQ(opsOf<LineOp>(document.pages[11], "rule").size(), 1u);
    // The second list starts below the first one's end: on a page of its own, not over page 5.
    EXPECT_EQ(textsOf(document.pages[4], "n"),
              (std::vector<std::string>{"25", "26", "27", "28", "29", "30"}));
    EXPECT_EQ(textsOf(document.pages[5], "n"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    // The whole document is the one generate() gives.
    const Document whole = report->generate();
    ASSERT_EQ(whole.pages.size(), document.pages.size());
    for (std::size_t i = 0; i < whole.pages.size(); ++i)
        EXPECT_EQ(describe(whole.pages[i]), describe(document.pages[i])) << i;
}

TEST_F(HandOver, ASinkThatThrowsStopsTheGenerationAndTheNextStartsAfresh) {
    Recorder sink;
    sink.stopAt = 1;
    Document document;
    EXPECT_THROW(report->generate(document, sink), std::runtime_error);
    EXPECT_EQ(sink.indices, (std::vector<int>{0, 1}));
    EXPECT_LT(document.pages.size(), 4u);

    const Document again = report->generate();
    ASSERT_EQ(again.pages.size(), 12u);
    EXPECT_EQ(textsOf(again.pages[0], "n"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

} // namespace
} // namespace r08::report
