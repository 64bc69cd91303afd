// Where the printed objects land on the page, checked against the layout's design.
//
// Every band is found on the first page that draws it; its top on that page is read from an anchor
// object of the band (one whose place the engine does not change), so each object's vertical place
// is checked relative to its band and its horizontal place absolutely, margins included.

#include <gtest/gtest.h>

#include <QCheckBox>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "platform/report/layout/Document.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportGeneration.h"

namespace r08 {
namespace {

using report::Document;
using report::LineOp;
using report::Page;
using report::RectOp;
using report::TextOp;
using report::testing::boxIs;
using report::testing::nearMm;
using report::testing::opsOf;

constexpr double kMargin = 6.35;                   // the printable area's left and top edges
constexpr double kPageBottom = 210 - 6.35;         // and its bottom on the landscape A4 sheet
constexpr double kRightColumn = kMargin + 145.325; // the carcass list's second column
constexpr double kNoLimit = 1e9;
constexpr double kLegendRow = 3.969;
constexpr double kStroke = 0.15; // a line's stroke lies inside its box, off the box's edge

enum class Kind { Rect, Text, Line };

// What is compared: the whole box; for a label sized to its text, the edge its alignment keeps
// (with top and height); for a line, the segment drawn.
enum class Check { Box, LeftEdge, RightEdge, Centre, Vertical, Horizontal };

// One band as printed: on the first page that draws its anchor within [left, limit) (the limit
// parts the carcass list's two columns), its top being the anchor's top less `anchorTop`.
struct BandAt {
    const char *suffix; // added to the case names of a band's second copy
    double left;        // the page x of the band's left edge
    double limit;
    const char *anchor;
    Kind anchorKind;
    bool lastCopy; // the anchor's last drawing on the page, not its first
    double anchorTop;
};

const BandAt kPageHeader{"", kMargin, kNoLimit, "ppShape9", Kind::Rect, false, 15.61};
const BandAt kChamberHeader{"", kMargin, kNoLimit, "ppDBText20", Kind::Text, false, 1.058};
// The lot list's sub-report sits 10.054 mm down the chamber header.
const BandAt kLotList{"", kMargin, kNoLimit, "ppDBText20", Kind::Text, false, 1.058 - 10.054};
const BandAt kColumnHeader{"", kMargin, kRightColumn, "ppShape16", Kind::Rect, false, 0};
const BandAt kColumnHeaderRight{"_RightColumn", kRightColumn, kNoLimit, "ppShape16", Kind::Rect, false, 0};
const BandAt kCarcassRow{"", kMargin, kRightColumn, "ppShape46", Kind::Rect, false, 0};
const BandAt kCarcassRowRight{"_RightColumn", kRightColumn, kNoLimit, "ppShape46", Kind::Rect, false, 0};
const BandAt kLotFooter{"", kMargin, kRightColumn, "ppShape5", Kind::Rect, false, 0};
const BandAt kPageFooter{"", kMargin, kNoLimit, "ppDBText31", Kind::Text, false, 0.794};
const BandAt kSummaryHeading{"", kMargin, kNoLimit, "ppShape34", Kind::Rect, false, 0};
const BandAt kSummaryRow{"", kMargin, kNoLimit, "ppDBText32", Kind::Text, false, 0.529};
const BandAt kSummaryTotal{"", kMargin, kNoLimit, "ppShape38", Kind::Rect, false, 0};
// Each legend: its title band, its first description row right below the title, and its closing
// band right after the last row.
const BandAt kQualificationTitle{"", kMargin, kNoLimit, "ppShape43", Kind::Rect, false, 1.058};
const BandAt kQualificationRow{"", kMargin, kNoLimit, "ppShape43", Kind::Rect, false, 1.058 - 6.35};
const BandAt kQualificationEnd{"", kMargin, kNoLimit, "ppDBText36", Kind::Text, true, 0.265 - kLegendRow};
const BandAt kConformsToTitle{"", kMargin, kNoLimit, "ppShape22", Kind::Rect, false, 3.178};
const BandAt kConformsToRow{"", kMargin, kNoLimit, "ppShape22", Kind::Rect, false, 3.178 - 8.731};
const BandAt kConformsToEnd{"", kMargin, kNoLimit, "ppDBText1", Kind::Text, true, 0.265 - kLegendRow};
const BandAt kAnomalyTitle{"", kMargin, kNoLimit, "ppShape20", Kind::Rect, false, 1.058};
const BandAt kAnomalyRow{"", kMargin, kNoLimit, "ppShape20", Kind::Rect, false, 1.058 - 6.35};
const BandAt kAnomalyEnd{"", kMargin, kNoLimit, "ppDBText10", Kind::Text, true, 0.265 - kLegendRow};
// The signature block keeps its distance to the bottom of the totals band, which ends where the
// anomaly legend (designed to end at 23.824 + 5.027) ends: after its last row and its 0.795 mm
// closing band. The band's top as the block sees it is that end less the legend's design bottom.
const BandAt kSignatures{
    "", kMargin, kNoLimit, "ppDBText10", Kind::Text, true, 0.265 - kLegendRow - 0.795 + (23.824 + 5.027)};

// One object's place in its band's design; for lines x/y is where the segment starts and w or h
// its length.
struct Placement {
    const BandAt *band;
    const char *object;
    Kind kind;
    Check check;
    double x, y, w, h;
};

const Placement kPlacements[] = {
    // Page header.
    {&kPageHeader, "ppShape9", Kind::Rect, Check::Box, 0, 15.61, 284.3, 26.723},
    {&kPageHeader, "ppShape10", Kind::Rect, Check::Box, 275.432, 35.454, 8.731, 6.615},
    {&kPageHeader, "ppLabel11", Kind::Text, Check::LeftEdge, 179.917, 8.731, 104.511, 5.821},
    {&kPageHeader, "ppLabel13", Kind::Text, Check::RightEdge, 2.381, 17.198, 24.342, 3.44},
    {&kPageHeader, "ppDBText5", Kind::Text, Check::Box, 27.516, 17.198, 108.479, 3.175},
    {&kPageHeader, "ppDBText18", Kind::Text, Check::Box, 166.423, 38.1, 106.892, 3.175},
    {&kPageHeader, "ppLabel22", Kind::Text, Check::RightEdge, 275.961, 36.513, 7.112, 4.657},
    {&kPageHeader, "ppLabel3", Kind::Text, Check::Box, 14.023, 32.015, 12.7, 3.387},
    {&kPageHeader, "pplblCamara", Kind::Text, Check::Box, 27.517, 32.015, 159.015, 3.175},
    {&kPageHeader, "pplblLote", Kind::Text, Check::LeftEdge, 27.517, 28.31, 158.75, 3.175},
    // Chamber header (chamber 1: a one-line lot list, so the band keeps its design height).
    {&kChamberHeader, "ppShape11", Kind::Rect, Check::Box, 0.265, 0, 249.503, 5.556},
    {&kChamberHeader, "ppShape14", Kind::Rect, Check::Box, 0, 0, 284.3, 17.463}, // full width
    {&kChamberHeader, "ppShape15", Kind::Rect, Check::Box, 248.973, 0, 35.454, 5.556},
    {&kChamberHeader, "ppLabel24", Kind::Text, Check::RightEdge, 3.44, 1.058, 11.377, 3.44},
    {&kChamberHeader, "ppDBText19", Kind::Text, Check::Box, 250.296, 1.058, 32.279, 3.429},
    {&kChamberHeader, "ppDBText22", Kind::Text, Check::Box, 29.898, 6.35, 74.348, 3.44},
    {&kChamberHeader, "ppLabel18", Kind::Text, Check::LeftEdge, 111.919, 6.35, 52.123, 3.704},
    {&kChamberHeader, "ppDBText17", Kind::Text, Check::Box, 161.132, 6.35, 14.288, 3.429},
    {&kChamberHeader, "ppLabel19", Kind::Text, Check::LeftEdge, 111.919, 10.319, 33.867, 3.44},
    // Lot list: the first lot, in the first column (3.810 mm into the sub-report at 146.315).
    {&kLotList, "ppDBText3", Kind::Text, Check::Box, 146.315 + 3.810 + 0.794, 0.265, 3.175, 3.429},
    // Carcass list: column heading.
    {&kColumnHeader, "ppShape32", Kind::Rect, Check::Box, 34.128, 0, 21.698, 8.202},
    {&kColumnHeader, "ppShape33", Kind::Rect, Check::Box, 70.106, 0, 69.583, 8.202},
    {&kColumnHeader, "ppLabel27", Kind::Text, Check::RightEdge, 0.529, 2.646, 4.763, 2.91},
    {&kColumnHeader, "ppLabel29", Kind::Text, Check::Centre, 22.224, 2.646, 11.644, 2.91},
    {&kColumnHeader, "ppLabel32", Kind::Text, Check::Centre, 40.215, 2.646, 9.26, 2.91},
    {&kColumnHeader, "ppLabel7", Kind::Text, Check::Box, 56.353, 1.058, 13.497, 2.91},
    {&kColumnHeader, "ppLabel12", Kind::Text, Check::Box, 56.089, 4.233, 13.76, 2.91},
    {&kColumnHeader, "ppLabel33", Kind::Text, Check::Box, 94.449, 2.646, 17.727, 2.646},
    {&kColumnHeader, "ppLabel17", Kind::Text, Check::Box, 94.449, 2.646, 17.727, 2.646},
    {&kColumnHeaderRight, "ppShape33", Kind::Rect, Check::Box, 70.106, 0, 69.583, 8.202},
    {&kColumnHeaderRight, "ppLabel27", Kind::Text, Check::RightEdge, 0.529, 2.646, 4.763, 2.91},
    // Carcass list: a row.
    {&kCarcassRow, "ppShape7", Kind::Rect, Check::Box, 55.297, 0, 15.084, 2.91},
    {&kCarcassRow, "ppShape45", Kind::Rect, Check::Box, 70.115, 0, 69.584, 2.91},
    {&kCarcassRow, "ppDBText23", Kind::Text, Check::Box, 0.529, 0, 4.763, 2.91},
    {&kCarcassRow, "ppDBText28", Kind::Text, Check::Box, 24.53, 0, 7.558, 2.795},
    {&kCarcassRow, "ppDBText29", Kind::Text, Check::Box, 34.658, 0, 20.639, 2.795},
    {&kCarcassRow, "ppDBText6", Kind::Text, Check::Box, 56.353, 0, 13.228, 2.91},
    {&kCarcassRow, "ppDBText4", Kind::Text, Check::Box, 70.644, 0, 68.529, 2.911},
    {&kCarcassRowRight, "ppDBText25", Kind::Text, Check::Box, 6.615, 0, 6.615, 2.91},
    {&kCarcassRowRight, "ppShape45", Kind::Rect, Check::Box, 70.115, 0, 69.584, 2.91},
    // Carcass list: a lot's footer.
    {&kLotFooter, "ppDBCalc1", Kind::Text, Check::Box, 11.113, 0, 7.144, 2.91},
    {&kLotFooter, "ppLabel5", Kind::Text, Check::LeftEdge, 1.323, 0, 8.467, 2.91},
    // Page footer.
    {&kPageFooter, "ppLabel34", Kind::Text, Check::LeftEdge, 2.117, 0.794, 33.073, 3.175},
    {&kPageFooter, "ppLabel37", Kind::Text, Check::RightEdge, 61.389, 0.794, 10.541, 3.26},
    {&kPageFooter, "ppLabel40", Kind::Text, Check::LeftEdge, 183.891, 0.794, 11.769, 3.26},
    {&kPageFooter, "ppSystemVariable2", Kind::Text, Check::LeftEdge, 196.326, 0.794, 25.95, 3.26},
    {&kPageFooter, "ppSystemVariable4", Kind::Text, Check::LeftEdge, 271.998, 0.794, 11.176, 3.26},
    {&kPageFooter, "ppLine21", Kind::Line, Check::Horizontal, 0, 0, 284.3, 0},
    // Summary table: heading.
    {&kSummaryHeading, "ppShape36", Kind::Rect, Check::Box, 200.29, 0, 35.719, 8.467},
    {&kSummaryHeading, "ppShape2", Kind::Rect, Check::Box, 55.032, 0, 23.02, 8.467},
    {&kSummaryHeading, "ppShape3", Kind::Rect, Check::Box, 77.57, 0, 69.491, 8.467}, // full height
    {&kSummaryHeading, "ppLabel41", Kind::Text, Check::LeftEdge, 2.646, 2.646, 14.023, 3.44},
    {&kSummaryHeading, "ppLabel2", Kind::Text, Check::Centre, 59.002, 2.646, 15.081, 3.44},
    {&kSummaryHeading, "ppLabel42", Kind::Text, Check::RightEdge, 191.294, 2.646, 6.615, 3.44},
    {&kSummaryHeading, "ppLabel1", Kind::Text, Check::Centre, 80.698, 2.66, 21.431, 3.44},
    // Summary table: the first row (one line of text, so the row keeps its 4.763 mm).
    {&kSummaryRow, "ppDBText33", Kind::Text, Check::Box, 189.177, 0.529, 10.319, 3.429},
    {&kSummaryRow, "ppDBText35", Kind::Text, Check::Box, 239.978, 0.529, 32.544, 3.44},
    {&kSummaryRow, "ppDBText2", Kind::Text, Check::Box, 56.092, 0.529, 20.638, 3.409},
    {&kSummaryRow, "ppDbmAnomalias", Kind::Text, Check::Box, 149.49, 0.529, 37.571, 3.44},
    {&kSummaryRow, "ppDbmStatus", Kind::Text, Check::Box, 80.698, 0.529, 67.733, 3.44},
    {&kSummaryRow, "ppLine12", Kind::Line, Check::Vertical, 0.265, 0, 0, 4.763},
    {&kSummaryRow, "ppLine23", Kind::Line, Check::Vertical, 55.033, 0, 0, 4.763},
    {&kSummaryRow, "ppLine3", Kind::Line, Check::Vertical, 77.788, 0, 0, 4.763},
    {&kSummaryRow, "ppLine2", Kind::Line, Check::Vertical, 147.374, 0, 0, 4.498},
    {&kSummaryRow, "ppLine4", Kind::Line, Check::Vertical, 188.649, 0, 0, 4.498},
    {&kSummaryRow, "ppLine8", Kind::Line, Check::Vertical, 200.555, 0, 0, 4.498},
    {&kSummaryRow, "ppLine25", Kind::Line, Check::Vertical, 235.744, 0, 0, 4.763},
    {&kSummaryRow, "ppLine26", Kind::Line, Check::Vertical, 273.58, 0, 0, 4.763},
    // Summary table: the totals row.
    {&kSummaryTotal, "ppShape41", Kind::Rect, Check::Box, 235.744, 0, 38.1, 5.556},
    {&kSummaryTotal, "ppShape39", Kind::Rect, Check::Box, 188.384, 0, 12.171, 5.556},
    {&kSummaryTotal, "ppShape1", Kind::Rect, Check::Box, 55.033, 0, 23.019, 5.556},
    {&kSummaryTotal, "ppShape4", Kind::Rect, Check::Box, 77.788, 0, 69.396, 5.556},
    {&kSummaryTotal, "ppLabel45", Kind::Text, Check::RightEdge, 2.646, 1.058, 6.615, 3.44},
    {&kSummaryTotal, "ppDBCalc4", Kind::Text, Check::Box, 189.177, 0.529, 10.583, 3.175},
    {&kSummaryTotal, "ppDBCalc6", Kind::Text, Check::Box, 239.713, 0.529, 32.808, 3.175},
    // Habilitação legend.
    {&kQualificationTitle, "ppShape42", Kind::Rect, Check::Box, 0.265, 1.058, 107.156, 5.292},
    {&kQualificationTitle, "ppLabel46", Kind::Text, Check::LeftEdge, 2.117, 1.852, 32.808, 3.704},
    {&kQualificationRow, "ppDBText36", Kind::Text, Check::Box, 2.117, 0.265, 103.188, 3.175},
    {&kQualificationRow, "ppLine13", Kind::Line, Check::Vertical, 0.265, 0, 0, kLegendRow},
    {&kQualificationRow, "ppLine14", Kind::Line, Check::Vertical, 107.156, 0, 0, kLegendRow},
    {&kQualificationEnd, "ppLine1", Kind::Line, Check::Horizontal, 0.265, 0, 107.156, 0},
    // Conforme Para legend.
    {&kConformsToTitle, "ppShape21", Kind::Rect, Check::Box, 0.265, 3.178, 107.156, 5.292},
    {&kConformsToTitle, "ppLabel16", Kind::Text, Check::LeftEdge, 2.117, 3.972, 36.512, 3.969},
    {&kConformsToRow, "ppDBText1", Kind::Text, Check::Box, 2.117, 0.265, 103.188, 3.175},
    {&kConformsToRow, "ppLine9", Kind::Line, Check::Vertical, 0.265, 0, 0, kLegendRow},
    {&kConformsToRow, "ppLine10", Kind::Line, Check::Vertical, 107.156, 0, 0, kLegendRow},
    {&kConformsToEnd, "ppLine11", Kind::Line, Check::Horizontal, 0.265, 0, 107.156, 0},
    // Anomaly legend.
    {&kAnomalyTitle, "ppShape19", Kind::Rect, Check::Box, 0.265, 1.058, 107.156, 5.292},
    {&kAnomalyTitle, "ppLabel10", Kind::Text, Check::RightEdge, 2.117, 1.852, 29.898, 3.704},
    {&kAnomalyRow, "ppDBText10", Kind::Text, Check::Box, 2.117, 0.265, 103.188, 3.175},
    {&kAnomalyRow, "ppLine5", Kind::Line, Check::Vertical, 0.265, 0, 0, kLegendRow},
    {&kAnomalyRow, "ppLine6", Kind::Line, Check::Vertical, 107.156, 0, 0, kLegendRow},
    {&kAnomalyEnd, "ppLine7", Kind::Line, Check::Horizontal, 0.265, 0, 107.156, 0},
    // Signature block.
    {&kSignatures, "ppLabelAssinatura1", Kind::Text, Check::Centre, 32.206, 50.008, 34.629, 3.26},
    {&kSignatures, "ppLabel15", Kind::Text, Check::Centre, 206.906, 50.007, 38.364, 3.704},
    {&kSignatures, "ppLineAssinatura1", Kind::Line, Check::Horizontal, 8.658, 48.418, 81.756, 0},
    {&kSignatures, "ppLine16", Kind::Line, Check::Horizontal, 185.483, 48.409, 81.756, 0},
};

// Failures name the case by its object.
void PrintTo(const Placement &p, std::ostream *os) {
    *os << p.object << p.band->suffix;
}

// Where an operation starts across the page, to tell the carcass list's columns apart.
double leftOf(const TextOp &op) {
    return op.box.left();
}
double leftOf(const RectOp &op) {
    return op.box.left();
}
double leftOf(const LineOp &op) {
    return op.from.x();
}

// The first (or last) drawing of `object` on a page that starts within the band's columns.
template <typename Op>
const Op *drawingOf(const Page &page, const std::string &object, const BandAt &band, bool last = false) {
    const Op *found = nullptr;
    for (const Op *op : opsOf<Op>(page, object))
        if (leftOf(*op) >= band.left - 1 && leftOf(*op) < band.limit) {
            found = op;
            if (!last)
                break;
        }
    return found;
}

std::optional<QRectF> anchorBox(const Page &page, const BandAt &band) {
    if (band.anchorKind == Kind::Rect) {
        if (const RectOp *op = drawingOf<RectOp>(page, band.anchor, band, band.lastCopy))
            return op->box;
    } else if (const TextOp *op = drawingOf<TextOp>(page, band.anchor, band, band.lastCopy)) {
        return op->box;
    }
    return std::nullopt;
}

::testing::AssertionResult within(double actual, double expected, double tolerance, const char *what) {
    if (std::abs(actual - expected) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << actual << " mm, expected " << expected << " mm";
}

class ReportPositions : public testing::ReportGeneration {
protected:
    static void TearDownTestSuite() {
        document_.reset();
        testing::ReportGeneration::TearDownTestSuite();
    }

    // Every case reads the same generation (the day, the clock and the options do not change), with
    // the signature block switched on.
    const Document &document() {
        if (!document_) {
            document_ = generate({.signatures = true});
        }
        return *document_;
    }

    static inline std::optional<Document> document_;
};

class ReportPositionsOfObjects : public ReportPositions, public ::testing::WithParamInterface<Placement> {};

TEST_P(ReportPositionsOfObjects, MatchTheDesign) {
    const Placement &p = GetParam();
    const BandAt &band = *p.band;
    const Document &doc = document();
    const Page *page = nullptr;
    std::optional<QRectF> anchor;
    for (const Page &candidate : doc.pages)
        if ((anchor = anchorBox(candidate, band))) {
            page = &candidate;
            break;
        }
    ASSERT_TRUE(page) << "no page draws " << band.anchor;
    const double top = anchor->top() - band.anchorTop;
    const double x = band.left + p.x;
    const double y = top + p.y;
    SCOPED_TRACE("page " + std::to_string(page - doc.pages.data() + 1) + ", band top " + std::to_string(top));

    if (p.kind == Kind::Line) {
        const LineOp *line = drawingOf<LineOp>(*page, p.object, band);
        ASSERT_TRUE(line) << p.object << " is not drawn beside " << band.anchor;
        if (p.check == Check::Vertical) {
            EXPECT_TRUE(within(line->from.x(), x, kStroke, "x"));
            EXPECT_TRUE(within(line->to.x(), x, kStroke, "x at the end"));
            EXPECT_TRUE(within(line->from.y(), y, 0.005, "top"));
            EXPECT_TRUE(within(line->to.y(), y + p.h, 0.005, "bottom"));
        } else {
            EXPECT_TRUE(within(line->from.y(), y, kStroke, "y"));
            EXPECT_TRUE(within(line->to.y(), y, kStroke, "y at the end"));
            EXPECT_TRUE(within(line->from.x(), x, 0.005, "left"));
            EXPECT_TRUE(within(line->to.x(), x + p.w, 0.005, "right"));
        }
        return;
    }

    std::optional<QRectF> box;
    if (p.kind == Kind::Rect) {
        if (const RectOp *op = drawingOf<RectOp>(*page, p.object, band))
            box = op->box;
    } else if (const TextOp *op = drawingOf<TextOp>(*page, p.object, band)) {
        box = op->box;
    }
    ASSERT_TRUE(box) << p.object << " is not drawn beside " << band.anchor;
    switch (p.check) {
    case Check::Box:
        EXPECT_TRUE(boxIs(*box, x, y, p.w, p.h));
        return;
    case Check::LeftEdge:
        EXPECT_TRUE(within(box->left(), x, 0.005, "left edge"));
        break;
    case Check::RightEdge:
        EXPECT_TRUE(within(box->right(), x + p.w, 0.005, "right edge"));
        break;
    case Check::Centre:
        EXPECT_TRUE(within(box->center().x(), x + p.w / 2, 0.005, "centre"));
        break;
    default:
        FAIL() << "a box is not checked as a line";
    }
    EXPECT_TRUE(within(box->top(), y, 0.005, "top"));
    EXPECT_TRUE(within(box->height(), p.h, 0.005, "height"));
}

INSTANTIATE_TEST_SUITE_P(, ReportPositionsOfObjects, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement> &info) {
                             return std::string(info.param.object) + info.param.band->suffix;
                         });

// The bands whose tops the page fixes: the page header at the top margin and the page footer
// above the bottom one on every page; the carcass list right below the chamber header; the
// summary table 3.175 mm below the page header of its first page.
TEST_F(ReportPositions, BandsStartWhereThePageLeavesThem) {
    const Document &doc = document();
    ASSERT_FALSE(doc.pages.empty());
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const Page &page = doc.pages[i];
        const auto frames = opsOf<RectOp>(page, "ppShape9");
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(nearMm(frames[0]->box.top(), kMargin + 15.61));
        const auto users = opsOf<TextOp>(page, "ppDBText31");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_TRUE(nearMm(users[0]->box.top(), kPageBottom - 7.938 + 0.794));
    }

    // Chamber 1: page header 42.333, chamber header 17.463, column heading 8.202.
    const Page &first = doc.pages.front();
    const double chamberTop = kMargin + 42.333;
    EXPECT_TRUE(nearMm(opsOf<RectOp>(first, "ppShape14").at(0)->box.top(), chamberTop));
    EXPECT_TRUE(nearMm(opsOf<RectOp>(first, "ppShape16").at(0)->box.top(), chamberTop + 17.463));
    EXPECT_TRUE(nearMm(opsOf<RectOp>(first, "ppShape46").at(0)->box.top(), chamberTop + 17.463 + 8.202));

    const auto summary = std::find_if(doc.pages.begin(), doc.pages.end(),
                                      [](const Page &p) { return !opsOf<RectOp>(p, "ppShape34").empty(); });
    ASSERT_NE(summary, doc.pages.end());
    EXPECT_TRUE(nearMm(opsOf<RectOp>(*summary, "ppShape34").at(0)->box.top(), kMargin + 42.333 + 3.175));
}

} // namespace
} // namespace r08
