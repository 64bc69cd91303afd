// Bands that grow: stretching memos (continuing on the next page, with the rules that follow the
// row drawn again there unless marked otherwise), ShiftRelativeTo, anchoring to the band's bottom,
// hidden and stretching regions.

#include <gtest/gtest.h>

#include "platform/report/layout/TextMetrics.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

const Font kMemoFont{"Arial", 8, false, false, QColor(0, 0, 0)};

// A row of the summary-table kind: a memo that wraps character by character, a rule that follows
// the row's height and is drawn again on overflow, one that is not, and one that grows with the row.
const std::string kRows = std::string("{") + kSmallPage + R"(,
  "pipeline": "rows", "pipelines": [{"name": "rows"}],
  "bands": [
    {"kind": "PageHeader", "name": "header", "height": 10},
    {"kind": "Detail", "name": "row", "height": 5, "grows": true, "objects": [
      {"kind": "TppLine", "name": "ruleRedrawn", "position": "Left", "width": 0.3, "height": 5, "fullHeight": true},
      {"kind": "TppLine", "name": "ruleOnce", "position": "Left", "left": 40, "width": 0.3, "height": 5,
       "fullHeight": true, "reprintOnOverflow": false},
      {"kind": "TppLine", "name": "ruleGrowing", "position": "Right", "left": 50, "width": 10, "height": 4.5,
       "stretchWithParent": true},
      {"kind": "TppDBMemo", "name": "memo", "field": "TEXT", "left": 1, "top": 0.5, "width": 30, "height": 3.5,
       "wrap": "Character", "font": {"size": 8}}]},
    {"kind": "PageFooter", "name": "footer", "height": 10}
  ]})";

TEST(StretchingRows, AMemoGrowsItsRowAndContinuesOnTheNextPageWithTheRulesRedrawn) {
    Tables tables;
    const std::string longText = std::string(400, 'x');
    auto report = makeReport(kRows);
    report->pipeline("rows").setDataSource(tables
                                               .add({column("TEXT", db::DataType::dtWideMemo)},
                                                    {{text("one line")}, {text(longText)}, {text("end")}})
                                               .source());
    const Document doc = report->generate();

    const double lh = textmetrics::lineHeight(kMemoFont);
    const auto lines =
        textmetrics::wrap(kMemoFont, QString::fromStdString(longText), 30, WrapMode::Character);
    // Row 1 keeps its design height: 20..25. Row 2 starts at 25 and its memo at 25.5; the lines that
    // end above 80 stay on page 1, the others continue below page 2's header.
    const int firstPageLines = static_cast<int>((80 - 25.5) / lh);
    ASSERT_GT(static_cast<int>(lines.size()), firstPageLines);
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto memo1 = opsOf<TextOp>(doc.pages[0], "memo");
    ASSERT_EQ(memo1.size(), 2u);
    EXPECT_TRUE(boxIs(memo1[1]->box, 11, 25.5, 30, firstPageLines * lh));
    const TextOp &memo2 = *opsOf<TextOp>(doc.pages[1], "memo").at(0);
    const int rest = static_cast<int>(lines.size()) - firstPageLines;
    EXPECT_TRUE(boxIs(memo2.box, 11, 20, 30, rest * lh));
    QStringList restText;
    for (std::size_t i = static_cast<std::size_t>(firstPageLines); i < lines.size(); ++i)
        restText << lines[i];
    EXPECT_EQ(memo2.text, restText.join('\n').toStdString());

    // The row ends 1 mm (its design space below the memo) after the last line, on page 2.
    const double rowEnd = 20 + rest * lh + 1;
    const double w = 0.75 * 25.4 / 72;
    auto verticalSpan = [](const LineOp &l) { return std::pair(l.from.y(), l.to.y()); };
    // Page 1: every rule runs from the row's top to the end of the free space.
    EXPECT_TRUE(nearMm(verticalSpan(*opsOf<LineOp>(doc.pages[0], "ruleRedrawn")[1]).first, 25));
    EXPECT_TRUE(nearMm(verticalSpan(*opsOf<LineOp>(doc.pages[0], "ruleRedrawn")[1]).second, 80));
    EXPECT_TRUE(nearMm(verticalSpan(*opsOf<LineOp>(doc.pages[0], "ruleOnce")[1]).second, 80));
    // The rule is inside its box: a left rule's stroke is centred half its weight in.
    EXPECT_TRUE(nearMm(opsOf<LineOp>(doc.pages[0], "ruleRedrawn")[1]->from.x(), 10 + w / 2));
    EXPECT_TRUE(nearMm(opsOf<LineOp>(doc.pages[0], "ruleGrowing")[1]->from.x(), 70 - w / 2));
    // Page 2: the rules marked for it are drawn again down to the row's end; the other one is not.
    const LineOp &redrawn = *opsOf<LineOp>(doc.pages[1], "ruleRedrawn")[0];
    EXPECT_TRUE(nearMm(redrawn.from.y(), 20));
    EXPECT_TRUE(nearMm(redrawn.to.y(), rowEnd));
    const LineOp &growing = *opsOf<LineOp>(doc.pages[1], "ruleGrowing")[0];
    EXPECT_TRUE(nearMm(growing.to.y(), rowEnd - 0.5));             // keeps its 0.5 mm to the row's bottom
    EXPECT_EQ(opsOf<LineOp>(doc.pages[1], "ruleOnce").size(), 1u); // only row 3's own
    // Row 3 follows the grown row.
    EXPECT_TRUE(nearMm(opsOf<TextOp>(doc.pages[1], "memo")[1]->box.top(), rowEnd + 0.5));
    EXPECT_TRUE(nearMm(opsOf<LineOp>(doc.pages[1], "ruleOnce")[0]->from.y(), rowEnd));
}

TEST(StretchingRows, ARowOfDesignHeightThatDoesNotFitMovesWhole) {
    Tables tables;
    auto report = makeReport(kRows);
    std::vector<Row> rows(13, Row{text("short")});
    report->pipeline("rows").setDataSource(
        tables.add({column("TEXT", db::DataType::dtWideMemo)}, rows).source());
    const Document doc = report->generate();
    // Twelve 5 mm rows fill 20..80 exactly; the thirteenth starts page 2.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(opsOf<TextOp>(doc.pages[0], "memo").size(), 12u);
    EXPECT_TRUE(nearMm(opOf<TextOp>(doc.pages[1], "memo").box.top(), 20.5));
    EXPECT_EQ(opsOf<LineOp>(doc.pages[1], "ruleOnce").size(), 1u);
}

// A title band (from 10 mm) with a three-line memo, an object placed below it, a region anchored
// to the band's bottom, a hidden region, and a stretching region with a border.
TEST(StretchingBand, ShiftAnchorAndRegionsFollowTheGrownContent) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "Title", "name": "title", "height": 40, "grows": true, "objects": [
          {"kind": "TppDBMemo", "name": "memo", "field": "TEXT", "top": 2, "width": 30, "height": 4,
           "font": {"size": 8}},
          {"kind": "TppLabel", "name": "below", "caption": "Below", "top": 8, "width": 20, "height": 4,
           "shiftRelativeTo": "memo"},
          {"kind": "TppRegion", "name": "hidden", "left": 40, "width": 30, "height": 10, "visible": false},
          {"kind": "TppLabel", "name": "inHidden", "caption": "Hidden", "left": 40, "width": 20, "height": 4,
           "region": "hidden"},
          {"kind": "TppRegion", "name": "boxed", "left": 40, "top": 12, "width": 40, "height": 6,
           "border": {"color": "black", "width": 0.3}},
          {"kind": "TppDBMemo", "name": "boxedMemo", "field": "TEXT", "left": 41, "top": 13, "width": 30,
           "height": 4, "region": "boxed", "font": {"size": 8}},
          {"kind": "TppRegion", "name": "signature", "top": 30, "width": 80, "height": 6, "anchorBottom": true},
          {"kind": "TppLabel", "name": "signer", "caption": "Inspector", "left": 5, "top": 33, "width": 20,
           "height": 3, "region": "signature"}]},
        {"kind": "Detail", "name": "row", "height": 5, "objects": [
          {"kind": "TppLabel", "name": "rowLabel", "caption": "Row", "width": 10, "height": 4}]}
      ]})");
    report->pipeline("rows").setDataSource(
        tables.add({column("TEXT", db::DataType::dtWideMemo)}, {{text("first\nsecond\nthird")}}).source());
    const Document doc = report->generate();
    const Page &page = doc.pages.at(0);
    const double lh = textmetrics::lineHeight(kMemoFont);

    // The memo shows its three lines; the label keeps its 2 mm gap to the memo's printed bottom.
    EXPECT_TRUE(boxIs(opOf<TextOp>(page, "memo").box, 10, 12, 30, 3 * lh));
    const double belowTop = 12 + 3 * lh + 2;
    EXPECT_TRUE(nearMm(opOf<TextOp>(page, "below").box.top(), belowTop));
    // The stretching region takes its memo's growth; its border follows.
    const double regionGrowth = (13 + 3 * lh) - (12 + 6);
    EXPECT_TRUE(boxIs(opOf<RectOp>(page, "boxed").box, 50, 22, 40, 6 + regionGrowth));
    // The band grows by the most any object grew: the label below the memo.
    const double growth = std::max((belowTop - 10) + 4 - 12, (12 + 3 * lh) - 10 - 6);
    const double bandEnd = 10 + 40 + growth;
    // The anchored region keeps its 4 mm to the band's bottom and carries its label along.
    EXPECT_TRUE(nearMm(opOf<TextOp>(page, "signer").box.top(), bandEnd - 4 - 6 + 3));
    // A hidden region hides its objects; the band keeps its height, and the next band follows.
    EXPECT_TRUE(opsOf<TextOp>(page, "inHidden").empty());
    EXPECT_TRUE(nearMm(opOf<TextOp>(page, "rowLabel").box.top(), bandEnd));
}

// A band whose end carries an anchored block (a signature) starts where the objects above that
// block fit; the keep-together sub-report below them moves to the next page and the anchored block
// follows it there.
TEST(StretchingBand, ABandAnchoredAtItsBottomStartsWhereItsTopFits) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}, {"name": "items"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10},
        {"kind": "Detail", "name": "row", "height": 10, "objects": [
          {"kind": "TppDBText", "name": "n", "field": "N", "width": 10, "height": 4}]},
        {"kind": "PageFooter", "name": "footer", "height": 10},
        {"kind": "Summary", "name": "summary", "height": 40, "grows": true, "objects": [
          {"kind": "TppLabel", "name": "total", "caption": "Total", "width": 20, "height": 5},
          {"kind": "TppSubReport", "name": "legend", "top": 8, "width": 80, "height": 5, "keepTogether": true,
           "report": {"name": "legendReport", "pipeline": "items", "bands": [
             {"kind": "Detail", "name": "item", "height": 4, "objects": [
               {"kind": "TppDBText", "name": "itemText", "pipeline": "items", "field": "N", "width": 10,
                "height": 4}]}]}},
          {"kind": "TppRegion", "name": "signature", "top": 30, "width": 80, "height": 6, "anchorBottom": true},
          {"kind": "TppLabel", "name": "signer", "caption": "Inspector", "top": 32, "width": 20, "height": 3,
           "region": "signature"}]}
      ]})");
    report->pipeline("rows").setDataSource(tables.numbers(5).source());
    report->pipeline("items").setDataSource(tables.numbers(3).source());
    const Document doc = report->generate();

    ASSERT_EQ(doc.pages.size(), 2u);
    // Five rows end at 70 mm: 10 mm are left, room for the total but not for the 40 mm band.
    EXPECT_TRUE(topsAre(topsOf(doc.pages[0], "total"), {70}));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "itemText"), {20, 24, 28}));
    // The band grew by 9 mm (the legend starts 10 mm further down, on the next page, 12 mm tall):
    // the signature keeps its 4 mm to the band's end.
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "signer"), {20 + (40 + 9 - 10 - 10) + 2}));
}

// A region that would cross the end of the page moves whole, with every object in it.
TEST(StretchingBand, ARegionMovesWholeRatherThanPartOverTwoPages) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10},
        {"kind": "Detail", "name": "row", "height": 12},
        {"kind": "PageFooter", "name": "footer", "height": 10},
        {"kind": "Summary", "name": "summary", "height": 10, "grows": true, "objects": [
          {"kind": "TppDBMemo", "name": "memo", "field": "TEXT", "width": 30, "height": 4, "font": {"size": 8}},
          {"kind": "TppRegion", "name": "signature", "top": 5, "width": 80, "height": 6, "shiftRelativeTo": "memo"},
          {"kind": "TppLine", "name": "signLine", "top": 5, "width": 40, "height": 0.3, "region": "signature"},
          {"kind": "TppLabel", "name": "signer", "caption": "Inspector", "top": 8, "width": 20, "height": 3,
           "region": "signature"}]}
      ]})");
    report->pipeline("rows").setDataSource(
        tables
            .add({column("TEXT", db::DataType::dtWideMemo)},
                 {{text("")},
                  {text("")},
                  {text("")},
                  {text("one\ntwo\nthree")}}) // the summary reads the last row
            .source());
    const Document doc = report->generate();

    // Four rows end at 68 mm; the memo's three lines fit above 80 mm, the signature below them does not.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(opsOf<TextOp>(doc.pages[0], "memo").size(), 1u);
    EXPECT_TRUE(opsOf<LineOp>(doc.pages[0], "signLine").empty());
    EXPECT_TRUE(opsOf<TextOp>(doc.pages[0], "signer").empty());
    EXPECT_TRUE(
        nearMm(opOf<LineOp>(doc.pages[1], "signLine").from.y(), 20 + textmetrics::pointsToMm(0.75) / 2));
    EXPECT_TRUE(topsAre(topsOf(doc.pages[1], "signer"), {23}));
}

} // namespace
} // namespace r08::report
