// Deep reports: thousands of pages of a list in columns under a repeated group header, laid out on a
// thread with a small stack. Every page and column break must return before the next one starts,
// also when the repeated headers leave a column no room for its own header.

#include <gtest/gtest.h>

#include <QThread>

#include <exception>
#include <memory>

#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// Body from 20 to 90 mm (no page footer). The group header takes `headerHeight`; the list's column
// header has a bar from 2 to 9 mm of its band, so it does not fit in less than 9 mm.
std::string deepReport(double headerHeight) {
    return std::string("{") + kSmallPage + R"(,
      "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "items"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10},
        {"kind": "Detail", "name": "mainDetail", "height": 5, "grows": true, "objects": [
          {"kind": "TppSubReport", "name": "list", "width": 80, "height": 5, "report": {
            "name": "listChild", "pipeline": "items", "columns": {"count": 2, "width": 40},
            "bands": [
              {"kind": "ColumnHeader", "name": "colHeader", "height": 9, "objects": [
                {"kind": "TppShape", "name": "colBar", "top": 2, "width": 30, "height": 7}]},
              {"kind": "Detail", "name": "itemDetail", "height": 5, "objects": [
                {"kind": "TppDBText", "name": "item", "field": "N", "width": 10, "height": 4}]}]}}]}
      ],
      "groups": [{"name": "g", "breakField": "N", "reprintHeader": true,
        "header": {"name": "groupHeader", "height": )" +
           std::to_string(headerHeight) + R"(, "objects": [
          {"kind": "TppShape", "name": "groupBar", "width": 80, "height": 1}]}}]
    })";
}

// Generates on a thread whose stack is 256 KiB: a layout that nests one break inside the previous one
// overflows it within a few hundred pages.
Document generateOnSmallStack(Report &report) {
    Document doc;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            doc = report.generate();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    return doc;
}

struct DeepCase {
    double groupHeader;
    bool rowsOnFirstPage;
};

class DeepLayout : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepLayout, EveryRowPrintsOnceAndEveryPageMakesProgressOnASmallStack) {
    constexpr int kRows = 6000;
    Tables tables;
    auto report = makeReport(deepReport(GetParam().groupHeader));
    report->pipeline("main").setDataSource(tables.numbers(1).source());
    report->pipeline("items").setDataSource(tables.numbers(kRows).source());
    const Document doc = generateOnSmallStack(*report);

    int expected = 1;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const Page &page = doc.pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_EQ(opsOf<RectOp>(page, "groupBar").size(), 1u);
        const auto items = textsOf(page, "item");
        ASSERT_EQ(items.empty(), p == 0 && !GetParam().rowsOnFirstPage);
        for (const std::string &item : items)
            ASSERT_EQ(std::stoi(item), expected++);
    }
    EXPECT_EQ(expected, kRows + 1);
}

// 30 mm: the columns hold six rows each. 62 mm: 8 mm are left, less than the column header and a
// row need: the list leaves the first page to the group header and starts on the next, where the
// repeated header leaves no more; the column header then runs on below the end of the page and one
// row still follows it in each column.
INSTANTIATE_TEST_SUITE_P(GroupHeaders, DeepLayout,
                         ::testing::Values(DeepCase{30, true}, DeepCase{62, false}));

} // namespace
} // namespace r08::report
