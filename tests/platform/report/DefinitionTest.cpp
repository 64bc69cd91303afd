// The definition as data: what the JSON holds reaches the model, faults are refused with the place
// named, and objects, bands and pipelines are reachable by name at run time.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/Exception.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

const char *kFull = R"({
  "page": {"paper": "A4", "orientation": "Landscape",
           "margins": {"left": 6.35, "top": 6.35, "right": 6.35, "bottom": 6.35}},
  "deviceType": "Screen",
  "printJobName": "Report",
  "fileOutput": {"allowed": true, "format": "PDF", "fileName": "Report.pdf", "openAfterWrite": false},
  "events": {"BeforePrint": "relBeforePrint"},
  "pipeline": "main",
  "pipelines": [{"name": "main", "userName": "Main"}, {"name": "lots"}],
  "bands": [
    {"kind": "PageHeader", "name": "header", "mmHeight": 42333, "grows": true,
     "events": {"BeforePrint": "headerBeforePrint"},
     "objects": [
       {"kind": "TppLabel", "name": "title", "caption": "Mapeamento", "mmLeft": 179917, "mmTop": 8731,
        "mmWidth": 104511, "mmHeight": 5821, "font": {"name": "Arial", "size": 14, "bold": true},
        "alignment": "Right"},
       {"kind": "TppImage", "name": "logo", "left": 0.529, "width": 40.746, "height": 15.346,
        "stretch": true, "center": true, "tag": 0},
       {"kind": "TppShape", "name": "box", "width": 8.731, "height": 6.615, "fill": "silver", "border": "none",
        "fullWidth": true}
     ]},
    {"kind": "Detail", "name": "detail", "height": 5.027, "grows": true, "objects": [
       {"kind": "TppSubReport", "name": "lotList", "width": 48.683, "height": 3.969, "keepTogether": true,
        "report": {"name": "lotChild", "pipeline": "lots", "pageWidth": 47.889,
                   "margins": {"left": 3.81, "right": 3.81},
                   "columns": {"count": 2, "width": 5.033, "positions": [3.81, 8.842], "traversal": "LeftToRight"},
                   "bands": [{"kind": "Detail", "name": "lotDetail", "height": 3.969, "objects": [
                     {"kind": "TppDBText", "name": "lot", "field": "LOTE", "blankWhenZero": true,
                      "alignment": "Right", "font": {"size": 7}}]}]}}
    ]},
    {"kind": "PageFooter", "name": "footer", "height": 7.938, "objects": [
       {"kind": "TppLine", "name": "rule", "position": "Bottom", "weight": 1.5, "width": 284.3, "height": 0.265,
        "reprintOnOverflow": false},
       {"kind": "TppSystemVariable", "name": "page", "variable": "PageDescription", "left": 272, "width": 11.176,
        "height": 3.26}
    ]},
    {"kind": "Summary", "name": "summary", "height": 11.377, "newPage": true, "objects": [
       {"kind": "TppRegion", "name": "sign", "width": 100, "height": 20, "anchorBottom": true, "stretch": false},
       {"kind": "TppDBMemo", "name": "memo", "field": "NOTE", "wrap": "Character", "region": "sign",
        "shiftRelativeTo": "calc"},
       {"kind": "TppDBCalc", "name": "calc", "field": "N", "calc": "Sum", "displayFormat": "#,0;-#,0"}
    ]}
  ],
  "groups": [
    {"name": "chamber", "breakField": "ID_CAMARA", "newPage": true, "reprintHeader": true, "keepTogether": false,
     "header": {"name": "chamberHeader", "height": 17.463, "objects": []},
     "footer": {"name": "chamberFooter", "height": 0, "visible": false}}
  ]
})";

TEST(Definition, ReadsEverythingTheJsonHolds) {
    auto report = makeReport(kFull);
    const ReportSettings &s = report->settings();
    EXPECT_EQ(s.page.paperName, "A4");
    EXPECT_EQ(s.page.size(), QSizeF(297, 210));
    EXPECT_EQ(s.page.printableArea(), QRectF(6.35, 6.35, 284.3, 197.3));
    EXPECT_EQ(s.beforePrint, "relBeforePrint");
    EXPECT_EQ(s.fileOutput.fileName, "Report.pdf");
    EXPECT_EQ(report->pipeline("main").userName(), "Main");

    const ReportBody &body = report->definition().body;
    ASSERT_TRUE(body.pageHeader && body.detail && body.pageFooter && body.summary);
    EXPECT_DOUBLE_EQ(body.pageHeader->height, 42.333); // thousandths of a millimetre
    EXPECT_TRUE(body.pageHeader->grows);
    EXPECT_EQ(body.pageHeader->beforePrint, "headerBeforePrint");
    EXPECT_TRUE(body.summary->newPage);
    ASSERT_EQ(body.groups.size(), 1u);
    const Group &g = *body.groups[0];
    EXPECT_TRUE(g.newPage && g.reprintHeader && !g.keepTogether);
    EXPECT_FALSE(g.footer->visible);

    auto &title = report->component<TppLabel>("title");
    EXPECT_EQ(title.caption, "Mapeamento");
    EXPECT_EQ(QRectF(title.left, title.top, title.width, title.height),
              QRectF(179.917, 8.731, 104.511, 5.821));
    EXPECT_EQ(title.font, (Font{"Arial", 14, true, false, QColor(0, 0, 0)}));
    EXPECT_EQ(title.alignment, Alignment::Right);
    EXPECT_TRUE(title.autoSize); // labels size to their caption unless told otherwise

    auto &box = report->component<TppShape>("box");
    EXPECT_EQ(box.fill, QColor(192, 192, 192));
    EXPECT_FALSE(box.border);
    EXPECT_TRUE(box.fullWidth);
    EXPECT_TRUE(report->component<TppImage>("logo").stretch);
    auto &rule = report->component<TppLine>("rule");
    EXPECT_EQ(rule.position, LinePosition::Bottom);
    EXPECT_EQ(rule.weight, 1.5);
    EXPECT_FALSE(rule.reprintOnOverflow);
    EXPECT_EQ(report->component<TppSystemVariable>("page").variable, SystemVariable::PageDescription);
    auto &memo = report->component<TppDBMemo>("memo");
    EXPECT_EQ(memo.wrap, WrapMode::Character);
    EXPECT_EQ(memo.region, "sign");
    EXPECT_EQ(memo.shiftRelativeTo, "calc");
    EXPECT_TRUE(report->component<TppRegion>("sign").anchorBottom);
    EXPECT_EQ(report->component<TppDBCalc>("calc").displayFormat, "#,0;-#,0");

    auto &sub = report->component<TppSubReport>("lotList");
    EXPECT_TRUE(sub.keepTogether);
    const ChildReport &child = *sub.report;
    EXPECT_EQ(child.pipeline, "lots");
    EXPECT_EQ(child.pageWidth, 47.889);
    EXPECT_EQ(child.columns.count, 2);
    EXPECT_EQ(child.columns.positions, (std::vector<double>{3.81, 8.842}));
    EXPECT_EQ(child.columns.traversal, ColumnTraversal::LeftToRight);
    auto &lot = report->component<TppDBText>("lot"); // objects of child reports are reachable too
    EXPECT_TRUE(lot.blankWhenZero);
    EXPECT_EQ(lot.font.size, 7);
    EXPECT_EQ(&report->band("lotDetail"), child.detail.get());
}

TEST(Definition, ObjectsAreReachableByNameAtRunTime) {
    auto report = makeReport(kFull);
    report->component<TppLabel>("title").caption = "changed";
    report->component("box").visible = false;
    EXPECT_EQ(report->component<TppLabel>("title").caption, "changed");
    EXPECT_FALSE(report->component("box").visible);
    report->band("header").visible = false;
    EXPECT_FALSE(report->definition().body.pageHeader->visible);

    auto message = [&](auto call) {
        try {
            call();
        } catch (const core::Exception &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { report->component("nothing"); }), "Report object 'nothing' not found");
    EXPECT_EQ(message([&] { report->component<TppLabel>("box"); }), "Report object 'box' is a TppShape");
    EXPECT_EQ(message([&] { report->band("nothing"); }), "Report band 'nothing' not found");
    EXPECT_EQ(message([&] { report->pipeline("nothing"); }), "Pipeline 'nothing' not found");
}

struct Refusal {
    const char *name;
    std::string json;
    const char *message; // a part of the error text
};

std::string withObjects(const std::string &objects, const std::string &extra = {}) {
    return R"({"pipeline": "p", "pipelines": [{"name": "p"}], )" + extra +
           R"("bands": [{"kind": "Detail", "name": "d", "height": 5, "objects": [)" + objects + "]}]}";
}

class DefinitionRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(DefinitionRefused, NamesTheFault) {
    try {
        makeReport(GetParam().json);
        FAIL() << "accepted";
    } catch (const core::Exception &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DefinitionRefused,
    ::testing::Values(
        Refusal{"NotJson", "{\"bands\": [", "not valid JSON"},
        Refusal{"UnknownKind", withObjects(R"({"kind": "TppChart", "name": "x"})"),
                "bands[0].objects[0] (x): unknown kind 'TppChart'"},
        Refusal{"MisspeltProperty", withObjects(R"({"kind": "TppLabel", "name": "x", "captoin": "a"})"),
                "unknown property 'captoin'"},
        Refusal{"BothUnits", withObjects(R"({"kind": "TppLabel", "name": "x", "left": 1, "mmLeft": 1000})"),
                "give either 'left' or 'mmLeft'"},
        Refusal{"WholeNumberBeyondRange", withObjects(R"({"kind": "TppLabel", "name": "x", "mmLeft": 1e50})"),
                "'mmLeft' must be a whole number"},
        Refusal{"BadColour", withObjects(R"({"kind": "TppShape", "name": "x", "fill": "bluish"})"),
                "'fill' is not a colour"},
        Refusal{"TwoDetails",
                R"({"bands": [{"kind": "Detail", "name": "a"}, {"kind": "Detail", "name": "b"}]})",
                "one band of each kind"},
        Refusal{"DuplicateName",
                withObjects(R"({"kind": "TppLabel", "name": "x"}, {"kind": "TppLabel", "name": "x"})"),
                "two objects are named 'x'"},
        Refusal{"RegionMissing", withObjects(R"({"kind": "TppLabel", "name": "x", "region": "r"})"),
                "its region 'r' is not a region of the same band"},
        Refusal{"ShiftCycle", withObjects(R"({"kind": "TppLabel", "name": "a", "shiftRelativeTo": "b"},
                               {"kind": "TppLabel", "name": "b", "shiftRelativeTo": "a"})"),
                "ShiftRelativeTo makes a cycle"},
        Refusal{"UndeclaredPipeline",
                withObjects(R"({"kind": "TppDBText", "name": "x", "pipeline": "q", "field": "F"})"),
                "pipeline 'q' is not declared"},
        Refusal{"FieldMissing", withObjects(R"({"kind": "TppDBText", "name": "x"})"),
                "object 'x' of band 'd': no field"},
        Refusal{"ResetGroupElsewhere",
                withObjects(R"({"kind": "TppDBCalc", "name": "x", "calc": "Count", "resetGroup": "g"})"),
                "reset group 'g' is not a group of its report"},
        Refusal{"ChildWithoutPipeline",
                withObjects(R"({"kind": "TppSubReport", "name": "s", "report": {"name": "c", "bands": []}})"),
                "child report 'c': no pipeline"},
        Refusal{"NoPrintableArea", withObjects("", R"("page": {"paper": {"width": 10, "height": 10}},)"),
                "the margins leave no printable area"}),
    [](const auto &info) { return info.param.name; });

TEST(Definition, LoadsFromAFileAndNamesAnUnreadableOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("report.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFull);
    file.close();
    EXPECT_EQ(loadReportDefinition(file.fileName()).body.pageHeader->name, "header");

    try {
        loadReportDefinition(dir.filePath("missing.json"));
        FAIL() << "loaded";
    } catch (const core::Exception &e) {
        EXPECT_NE(std::string(e.what()).find("missing.json: cannot be read"), std::string::npos) << e.what();
    }
}

TEST(Definition, GeneratingWithoutAHandlerForANamedEventIsRefused) {
    auto report = makeReport(kFull);
    try {
        report->generate();
        FAIL() << "generated";
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "Event handler 'relBeforePrint' is not registered");
    }
}

} // namespace
} // namespace r08::report
