#pragma once

// Shared by the report engine tests: in-memory tables behind data sources, definitions from JSON
// text, and look-ups of what a generated document drew.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dataset/DataSource.h"
#include "platform/report/layout/Document.h"
#include "platform/report/layout/Report.h"
#include "platform/report/model/DefinitionLoader.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::report::testing {

using dataset::testing::column;
using dataset::testing::integer;
using dataset::testing::null;
using dataset::testing::Row;
using dataset::testing::text;

// A client dataset filled from fixed rows, opened, behind a data source.
class Table {
public:
    Table(std::vector<db::ColumnDescription> columns, std::vector<Row> rows)
        : chain_(std::move(columns), std::move(rows)), source_(&chain_.cds) {
        chain_.cds.open(); // opens now, while the fake driver serves these rows
    }
    dataset::ClientDataSet &dataSet() { return chain_.cds; }
    dataset::DataSource *source() { return &source_; }

private:
    dataset::testing::FakeChain chain_;
    dataset::DataSource source_;
};

// Tables that live as long as the test.
class Tables {
public:
    Table &add(std::vector<db::ColumnDescription> columns, std::vector<Row> rows) {
        return *tables_.emplace_back(std::make_unique<Table>(std::move(columns), std::move(rows)));
    }
    // One integer column "N" holding 1..count.
    Table &numbers(int count, const std::string &name = "N") {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({integer(i)});
        return add({column(name, db::DataType::dtInt32)}, std::move(rows));
    }

private:
    std::deque<std::unique_ptr<Table>> tables_;
};

inline std::unique_ptr<Report> makeReport(const std::string &json) {
    return std::make_unique<Report>(parseReportDefinition(QByteArray::fromStdString(json), "test"));
}

// The drawing operations of `object` on a page, in drawing order.
template <typename Op> std::vector<const Op *> opsOf(const Page &page, const std::string &object) {
    std::vector<const Op *> out;
    for (const DrawOp &op : page.ops)
        if (const auto *o = std::get_if<Op>(&op); o && o->object == object)
            out.push_back(o);
    return out;
}

// The one operation of `object` on a page; fails the test when there is not exactly one.
template <typename Op> const Op &opOf(const Page &page, const std::string &object) {
    const auto ops = opsOf<Op>(page, object);
    if (ops.size() != 1)
        throw std::runtime_error("expected one drawing of " + object + ", found " +
                                 std::to_string(ops.size()));
    return *ops.front();
}

// The texts `object` printed on a page, top to bottom.
inline std::vector<std::string> textsOf(const Page &page, const std::string &object) {
    std::vector<std::string> out;
    for (const TextOp *t : opsOf<TextOp>(page, object))
        out.push_back(t->text);
    return out;
}

// The tops of `object`'s drawings on a page, top to bottom.
template <typename Op = TextOp> std::vector<double> topsOf(const Page &page, const std::string &object) {
    std::vector<double> out;
    for (const Op *o : opsOf<Op>(page, object))
        out.push_back(o->box.top());
    return out;
}

// Compares millimetres to a hundredth.
inline ::testing::AssertionResult nearMm(double actual, double expected) {
    if (std::abs(actual - expected) < 0.005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " mm, expected " << expected << " mm";
}

inline ::testing::AssertionResult boxIs(const QRectF &box, double x, double y, double w, double h) {
    if (std::abs(box.x() - x) < 0.005 && std::abs(box.y() - y) < 0.005 && std::abs(box.width() - w) < 0.005 &&
        std::abs(box.height() - h) < 0.005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "box " << box.x() << " / " << box.y() << " / " << box.width() << " / " << box.height()
           << ", expected " << x << " / " << y << " / " << w << " / " << h;
}

// A tops list compared to a hundredth.
inline ::testing::AssertionResult topsAre(const std::vector<double> &actual,
                                          const std::vector<double> &expected) {
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i] - expected[i]) < 0.005;
    if (same)
        return ::testing::AssertionSuccess();
    auto list = [](const std::vector<double> &v) {
        std::string s;
        for (double d : v)
            s += std::to_string(d) + " ";
        return s;
    };
    return ::testing::AssertionFailure() << "tops " << list(actual) << "expected " << list(expected);
}

// A 100 x 100 mm sheet with 10 mm margins: the printable area is 10..90 on both axes.
inline const char *kSmallPage =
    R"("page": {"paper": {"width": 100, "height": 100}, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}})";

} // namespace r08::report::testing
