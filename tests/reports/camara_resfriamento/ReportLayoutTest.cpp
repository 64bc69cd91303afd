// The printed report generated from the report job's datasets on the hand-made day of
// tests/fixtures/report_queries.sql with a busy chamber 3 (tests/fixtures/report_busy_chamber.sql):
// what each page shows, read back from the generated Document.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/core/FormatSettings.h"
#include "platform/report/layout/TextMetrics.h"
#include "platform/report/output/PagePainter.h"
#include "platform/report/output/PrinterDevice.h"
#include "reports/camara_resfriamento/ReportJob.h"
#include "tests/data/DataTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportGeneration.h"

namespace r08 {
namespace {

using report::Document;
using report::LineOp;
using report::Page;
using report::RectOp;
using report::TextOp;
using report::testing::opOf;
using report::testing::opsOf;
using report::testing::textsOf;
using testing::Filters;

constexpr double kMargin = 6.35;
constexpr double kRightColumn = kMargin + 145.325; // the carcass list's second column
constexpr double kRow = 2.91;

const std::string kChamber1 = "1 - Resfriamento 01";
const std::string kChamber2 = "2 - Resfriamento 02";
const std::string kChamber3 = "3 - Resfriamento 03";
const std::string kChamber12 = "12 - Sequestro Sanitário 12";

// The chamber a page belongs to (its chamber header), empty for the summary's pages.
std::string chamberOf(const Page &page) {
    const auto names = textsOf(page, "ppDBText20");
    return names.empty() ? std::string() : names.front();
}

// One line of the carcass list as read on the page: a carcass row (lot and sequence) or a lot footer
// (its count), with the column it is in.
struct ListItem {
    bool footer = false;
    std::string lot;
    std::string sequence; // the footer's count
    int column = 0;
    double top = 0;
};

// The carcass list of a page in reading order: left column top to bottom, then the right one.
std::vector<ListItem> carcassList(const Page &page) {
    std::vector<ListItem> items;
    const auto lots = opsOf<TextOp>(page, "ppDBText23");
    const auto sequences = opsOf<TextOp>(page, "ppDBText25");
    for (std::size_t i = 0; i < lots.size() && i < sequences.size(); ++i)
        items.push_back({false, lots[i]->text, sequences[i]->text, lots[i]->box.left() > kRightColumn ? 1 : 0,
                         lots[i]->box.top()});
    for (const TextOp *count : opsOf<TextOp>(page, "ppDBCalc1"))
        items.push_back({true, {}, count->text, count->box.left() > kRightColumn ? 1 : 0, count->box.top()});
    std::stable_sort(items.begin(), items.end(), [](const ListItem &a, const ListItem &b) {
        return a.column != b.column ? a.column < b.column : a.top < b.top;
    });
    return items;
}

class ReportLayout : public testing::ReportGeneration {};

TEST_F(ReportLayout, EachChamberStartsAPageAndRepeatsItsHeaderOnItsFurtherPages) {
    const Document doc = generate();
    std::vector<std::string> chambers;
    for (const Page &page : doc.pages)
        chambers.push_back(chamberOf(page));
    // Chamber 3 runs over several pages; the summary follows on pages of its own.
    ASSERT_GE(doc.pages.size(), 7u);
    const auto firstSummary = std::find(chambers.begin(), chambers.end(), std::string());
    ASSERT_NE(firstSummary, chambers.end());
    std::vector<std::string> order;
    for (auto it = chambers.begin(); it != firstSummary; ++it)
        if (order.empty() || order.back() != *it)
            order.push_back(*it);
    EXPECT_EQ(order, (std::vector<std::string>{kChamber1, kChamber2, kChamber3, kChamber12}));
    EXPECT_GE(std::count(chambers.begin(), chambers.end(), kChamber3), 3);
    EXPECT_TRUE(std::all_of(firstSummary, chambers.end(), [](const std::string &c) { return c.empty(); }));

    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const Page &page = doc.pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(textsOf(page, "ppLabel11"),
                  std::vector<std::string>{"Mapeamento de Câmaras de Resfriamento"});
        EXPECT_EQ(textsOf(page, "ppSystemVariable4"),
                  std::vector<std::string>{"Page " + std::to_string(p + 1)});
        EXPECT_EQ(textsOf(page, "ppLabel40"), std::vector<std::string>{"Emissão:"});
        EXPECT_EQ(textsOf(page, "ppSystemVariable2"), std::vector<std::string>{"10/03/2025 21:05:09"});
        if (chambers[p].empty())
            continue;
        // The chamber header sits right below the page header (42.333 mm, grown by nothing here).
        EXPECT_TRUE(
            report::testing::nearMm(opOf<TextOp>(page, "ppDBText20").box.top(), kMargin + 42.333 + 1.058));
        // Each column of the carcass list starts with the column heading (each copy of the list, when
        // a chamber has two rows, starts with its own); a lot's footer may open a column.
        const auto headings = opsOf<TextOp>(page, "ppLabel27");
        const auto list = carcassList(page);
        std::set<int> headed;
        for (const TextOp *heading : headings) {
            const int column = heading->box.left() > kRightColumn ? 1 : 0;
            headed.insert(column);
            const double firstTop = heading->box.top() - 2.646 + 8.202;
            EXPECT_TRUE(std::any_of(
                list.begin(), list.end(),
                [&](const ListItem &i) { return i.column == column && std::abs(i.top - firstTop) < 0.005; }))
                << "nothing right below the heading at " << heading->box.top();
        }
        std::set<int> used;
        for (const ListItem &i : list)
            used.insert(i.column);
        EXPECT_EQ(headed, used);
    }
}

TEST_F(ReportLayout, EveryChamberPageShowsItsOwnLotsCarcassesAndTotal) {
    const Document doc = generate();
    // The lots of each chamber, as its lot list and its carcass rows show them (chamber 1 is printed
    // twice: two opening rows). Record 5 has no classification result: its lot 2 has carcass rows in
    // chamber 2 but no place in the lot list. Lot 0 prints blank in the lot list.
    const std::set<std::string> lots3 = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"};
    std::set<std::string> listed3 = lots3, carcassLots3 = lots3;
    listed3.insert("");
    carcassLots3.insert("0");
    const std::map<std::string, std::set<std::string>> lots = {
        {kChamber1, {"1"}}, {kChamber2, {"1"}}, {kChamber3, listed3}, {kChamber12, {"1"}}};
    const std::map<std::string, std::set<std::string>> carcassLots = {
        {kChamber1, {"1"}}, {kChamber2, {"1", "2"}}, {kChamber3, carcassLots3}, {kChamber12, {"1"}}};
    const std::map<std::string, std::string> totals = {
        {kChamber1, "4"}, {kChamber2, "3"}, {kChamber3, "190"}, {kChamber12, "1"}};
    std::map<std::string, int> rows;
    for (const Page &page : doc.pages) {
        const std::string chamber = chamberOf(page);
        if (chamber.empty())
            continue;
        SCOPED_TRACE(chamber);
        const auto listed = textsOf(page, "ppDBText3");
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), lots.at(chamber));
        EXPECT_EQ(listed.size(), lots.at(chamber).size());
        EXPECT_EQ(textsOf(page, "ppDBText17"), std::vector<std::string>{totals.at(chamber)});
        for (const ListItem &item : carcassList(page))
            if (!item.footer) {
                EXPECT_TRUE(carcassLots.at(chamber).count(item.lot)) << "lot " << item.lot;
                ++rows[chamber];
            }
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{
                        {kChamber1, 8}, {kChamber2, 3}, {kChamber3, 190}, {kChamber12, 1}}));
}

TEST_F(ReportLayout, LotsStayTogetherInAColumnAndEachEndsWithItsFooter) {
    const Document doc = generate();
    std::vector<ListItem> chamber3;
    int page3 = 0;
    for (const Page &page : doc.pages) {
        if (chamberOf(page) != kChamber3)
            continue;
        for (ListItem item : carcassList(page)) {
            item.column += 2 * page3;
            chamber3.push_back(item);
        }
        ++page3;
    }
    ASSERT_FALSE(chamber3.empty());
    // Read in order, the rows of one lot come together and its footer counts them.
    std::map<std::string, std::set<int>> columnsOfLot;
    std::string lot;
    int count = 0;
    std::vector<std::pair<std::string, std::string>> footers;
    for (const ListItem &item : chamber3) {
        if (item.footer) {
            footers.push_back({lot, item.sequence});
            EXPECT_EQ(item.sequence, std::to_string(count)) << "lot " << lot;
            count = 0;
            continue;
        }
        if (item.lot != lot) {
            EXPECT_EQ(count, 0) << "lot " << lot << " has no footer before lot " << item.lot;
        }
        lot = item.lot;
        ++count;
        columnsOfLot[lot].insert(item.column);
    }
    EXPECT_EQ(footers.size(), 13u);
    EXPECT_EQ(count, 0); // the list ends with a footer
    for (const auto &[number, columns] : columnsOfLot) {
        if (number != "6") { // 80 rows: more than a column holds
            EXPECT_EQ(columns.size(), 1u) << "lot " << number;
        }
    }
    EXPECT_GT(columnsOfLot.at("6").size(), 1u);
    // Left column, then right: the second column starts where the first ended on the page.
    EXPECT_TRUE(std::is_sorted(chamber3.begin(), chamber3.end(),
                               [](const ListItem &a, const ListItem &b) { return a.column < b.column; }));
}

TEST_F(ReportLayout, TheLotListRunsAcrossEightColumnsThenANewLine) {
    const Document doc = generate();
    const auto page = std::find_if(doc.pages.begin(), doc.pages.end(),
                                   [](const Page &p) { return chamberOf(p) == kChamber3; });
    ASSERT_NE(page, doc.pages.end());
    const auto lots = opsOf<TextOp>(*page, "ppDBText3");
    ASSERT_EQ(lots.size(), 13u);
    EXPECT_EQ(lots[0]->text, ""); // lot 0, blank
    const double positions[] = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
    const double listLeft = kMargin + 146.315;
    const double firstTop = lots[0]->box.top();
    for (std::size_t i = 0; i < lots.size(); ++i) {
        SCOPED_TRACE(lots[i]->text);
        EXPECT_TRUE(report::testing::nearMm(lots[i]->box.left(), listLeft + positions[i % 8] + 0.794));
        EXPECT_TRUE(report::testing::nearMm(lots[i]->box.top(), firstTop + (i < 8 ? 0 : 3.969)));
    }
    // The grown lot list pushes the chamber header's frame down by one line.
    EXPECT_TRUE(report::testing::nearMm(opOf<RectOp>(*page, "ppShape14").box.height(), 17.463 + 3.969));
}

struct CaptionCase {
    int sideOption;
    std::string caption;
};

class TotalCaption : public ReportLayout, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(TotalCaption, FollowsTheCompanysSideOption) {
    job->considerar_carcaca_A_AB = GetParam().sideOption;
    const Document doc = generate({.chambers = {101}});
    EXPECT_EQ(textsOf(doc.pages[0], "ppLabel18"), std::vector<std::string>{GetParam().caption});
}

INSTANTIATE_TEST_SUITE_P(Options, TotalCaption,
                         ::testing::Values(CaptionCase{0, "Total de Carcaças na Câmara:"},
                                           CaptionCase{1, "Total de Meias Carcaças na Câmara:"},
                                           CaptionCase{2, "Total de Meias Carcaças na Câmara:"}));

TEST_F(ReportLayout, FilterCaptionsAndTheSequestrationNoteFollowTheRun) {
    Document doc = generate({.destinations = {"UE", "CHN", "MI"}});
    EXPECT_EQ(textsOf(doc.pages[0], "pplblProcedencia"), std::vector<std::string>{"UE, CHN, MI"});
    EXPECT_EQ(textsOf(doc.pages[0], "pplblLote"), std::vector<std::string>{"<Todas>"});
    EXPECT_EQ(textsOf(doc.pages[0], "pplblIncluirCamaraSequestro"),
              std::vector<std::string>{"* Incluídas as Câmaras Sequestro"});
    EXPECT_EQ(textsOf(doc.pages[0], "pplblCamara"), std::vector<std::string>{"<Todas>"});

    doc = generate({.withSequestration = false});
    EXPECT_TRUE(textsOf(doc.pages[0], "pplblIncluirCamaraSequestro").empty());
}

void applyColourDay(sqlite3 *db) {
    testing::applySqlScript(db, "report_queries.sql");
    testing::applySqlScript(db, "report_rendering_colours.sql");
}

class RenderingColours : public testing::ReportGenerationOn<applyColourDay> {};

// Chamber 2 holds, in order, sides with GRAXARIA 0, 0, 1 (rendering), 2 and empty: only the exact 1
// is red with white text, and the rows after it are white with black text again, in every generation.
TEST_F(RenderingColours, OnlyARenderingFlagOfOneGivesARedCellWithWhiteTextAndNoRowInheritsIt) {
    for (int generation = 1; generation <= 2; ++generation) {
        SCOPED_TRACE("generation " + std::to_string(generation));
        const Document doc = generate({.chambers = {102}});
        const Page &page = doc.pages[0];
        EXPECT_EQ(textsOf(page, "ppDBText25"), (std::vector<std::string>{"2", "5", "5", "9", "9"}));
        const auto cells = opsOf<RectOp>(page, "ppShape45");
        const auto statuses = opsOf<TextOp>(page, "ppDBText4");
        ASSERT_EQ(cells.size(), 5u);
        ASSERT_EQ(statuses.size(), 5u);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + statuses[i]->text);
            const bool rendering = i == 2;
            EXPECT_EQ(statuses[i]->text == "GRAX", rendering);
            EXPECT_EQ(*cells[i]->fill, rendering ? QColor(255, 0, 0) : QColor(255, 255, 255));
            EXPECT_EQ(statuses[i]->font.color, rendering ? QColor(255, 255, 255) : QColor(0, 0, 0));
        }
    }
}

TEST_F(ReportLayout, WithoutTheEmissionOptionNoPageShowsTheTime) {
    job->ImprimiDataEmissao = false;
    const Document doc = generate();
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        EXPECT_TRUE(opsOf<TextOp>(doc.pages[p], "ppLabel40").empty());
        EXPECT_TRUE(opsOf<TextOp>(doc.pages[p], "ppSystemVariable2").empty());
        EXPECT_EQ(textsOf(doc.pages[p], "ppSystemVariable4"),
                  std::vector<std::string>{"Page " + std::to_string(p + 1)});
    }
}

// The summary's pages: every page from the first with the summary's heading.
std::vector<const Page *> summaryPages(const Document &doc) {
    std::vector<const Page *> pages;
    for (const Page &page : doc.pages)
        if (!pages.empty() || !opsOf<TextOp>(page, "ppLabel41").empty())
            pages.push_back(&page);
    return pages;
}

std::vector<std::string> texts(const std::vector<const Page *> &pages, const std::string &object) {
    std::vector<std::string> out;
    for (const Page *page : pages)
        for (const auto &t : textsOf(*page, object))
            out.push_back(t);
    return out;
}

std::string sum(dataset::ClientDataSet &cds, const std::string &field) {
    double total = 0;
    for (cds.first(); !cds.eof(); cds.next())
        total += cds.fieldByName(field).asFloat();
    return std::to_string(static_cast<long long>(total));
}

TEST_F(ReportLayout, TheSummaryFollowsOnANewPageWithARowPerSummaryRowAndTheTotals) {
    const Document doc = generate();
    const auto pages = summaryPages(doc);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(chamberOf(*pages.front()).empty());
    EXPECT_EQ(texts(pages, "ppLabel41"), std::vector<std::string>{"Câmara"}); // the heading once
    std::vector<std::string> chambers;
    for (job->cds_Resumo.first(); !job->cds_Resumo.eof(); job->cds_Resumo.next())
        chambers.push_back(job->cds_Resumo.fieldByName("CAMARA").asString());
    EXPECT_EQ(texts(pages, "ppDBText32"), chambers);
    EXPECT_EQ(texts(pages, "ppDBCalc4"), std::vector<std::string>{sum(job->cds_Resumo, "TOTAL_CAMARA")});
    EXPECT_EQ(texts(pages, "ppDBCalc5"), std::vector<std::string>{sum(job->cds_Resumo, "DESCLASSIFICADOS")});
    EXPECT_EQ(texts(pages, "ppDBCalc6"), std::vector<std::string>{sum(job->cds_Resumo, "CLASSIFICADOS")});
    // The total row closes the table right below its last row, on the same page.
    const auto lastRowPage = std::find_if(
        pages.rbegin(), pages.rend(), [](const Page *p) { return !opsOf<LineOp>(*p, "ppLine23").empty(); });
    ASSERT_NE(lastRowPage, pages.rend());
    const auto rules = opsOf<LineOp>(**lastRowPage, "ppLine23");
    const auto totals = opsOf<RectOp>(**lastRowPage, "ppShape38");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_TRUE(report::testing::nearMm(totals.front()->box.top(), rules.back()->to.y()));
}

TEST_F(ReportLayout, SummaryRowsGrowWithTheirTextsAndARowSplitOverPagesRedrawsItsRules) {
    const Document doc = generate();
    const auto pages = summaryPages(doc);
    int grown = 0;
    bool split = false;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page &page = *pages[p];
        // Each row's rule at 55.033 mm runs down the row's printed height: to the next row's top.
        const auto rules = opsOf<LineOp>(page, "ppLine23");
        for (const TextOp *status : opsOf<TextOp>(page, "ppDbmStatus")) {
            const auto rule = std::find_if(rules.begin(), rules.end(), [&](const LineOp *l) {
                return std::abs(l->from.y() - (status->box.top() - 0.529)) < 0.005;
            });
            if (rule == rules.end())
                continue; // the continuation of a split row: its rule starts at the page's top
            const double height = (*rule)->to.y() - (*rule)->from.y();
            const int lines =
                static_cast<int>(std::count(status->text.begin(), status->text.end(), '\n')) + 1;
            if (lines > 1) {
                ++grown;
                EXPECT_GT(height, 4.763 + 0.005);
            }
            EXPECT_GE(height, 0.529 + lines * report::textmetrics::lineHeight(status->font) - 0.005);
        }
        // A row continued from the previous page: the rules but the one at 77.788 mm start at the top.
        const double top = kMargin + 42.333;
        const auto startsAtTop = [&](const std::string &name) {
            const auto lines = opsOf<LineOp>(page, name);
            return std::any_of(lines.begin(), lines.end(), [&](const LineOp *l) {
                return std::abs(std::min(l->from.y(), l->to.y()) - top) < 0.005;
            });
        };
        const auto names = opsOf<TextOp>(page, "ppDBText32");
        const bool rowStartsAtTop = std::any_of(names.begin(), names.end(), [&](const TextOp *t) {
            return std::abs(t->box.top() - 0.529 - top) < 0.005;
        });
        if (p > 0 && startsAtTop("ppLine23") && !rowStartsAtTop) {
            split = true;
            for (const char *name : {"ppLine12", "ppLine25", "ppLine26", "ppLine2", "ppLine4", "ppLine8"})
                EXPECT_TRUE(startsAtTop(name)) << name;
            EXPECT_FALSE(startsAtTop("ppLine3"));
        }
    }
    EXPECT_GT(grown, 0);
    EXPECT_TRUE(split) << "the day should split a summary row over two pages";
}

TEST_F(ReportLayout, LegendsFollowTheTotalsInOrderEachOnOnePageAndTheSignaturesComeLast) {
    const Document doc = generate({.signatures = true});
    const auto pages = summaryPages(doc);
    struct Legend {
        const char *heading, *row, *rule;
        double titleHeight, headingTop, closingHeight;
    };
    const Legend legends[] = {{"ppLabel46", "ppDBText36", "ppLine1", 6.35, 1.852, 0.794},
                              {"ppLabel16", "ppDBText1", "ppLine11", 8.731, 3.972, 0.794},
                              {"ppLabel10", "ppDBText10", "ppLine7", 6.35, 1.852, 0.795}};
    const double gaps[] = {2.658, 2.116};
    const Page *previousPage = nullptr;
    double previousEnd = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Legend &l = legends[i];
        SCOPED_TRACE(l.heading);
        const Page *page = nullptr;
        for (const Page *p : pages)
            if (!opsOf<TextOp>(*p, l.heading).empty())
                page = p;
        ASSERT_TRUE(page);
        // Kept together: heading, every row and the closing rule on one page.
        const double top = opOf<TextOp>(*page, l.heading).box.top() - l.headingTop;
        EXPECT_EQ(texts(pages, l.row).size(), textsOf(*page, l.row).size());
        EXPECT_FALSE(textsOf(*page, l.row).empty());
        // The closing band draws its rule at its top.
        const double closingTop =
            opOf<LineOp>(*page, l.rule).from.y() - report::textmetrics::pointsToMm(0.75) / 2;
        const double end = closingTop + l.closingHeight;
        const auto rows = static_cast<double>(textsOf(*page, l.row).size());
        EXPECT_TRUE(report::testing::nearMm(end - top, l.titleHeight + rows * 3.969 + l.closingHeight));
        if (i > 0 && page == previousPage) {
            EXPECT_TRUE(report::testing::nearMm(top, previousEnd + gaps[i - 1]));
        }
        previousPage = page;
        previousEnd = end;
    }
    // The signature block: on the last page, below the last legend.
    const Page &last = doc.pages.back();
    EXPECT_EQ(textsOf(last, "ppLabelAssinatura1"), std::vector<std::string>{"Inspetor da Rastreabilidade"});
    EXPECT_EQ(textsOf(last, "ppLabel15"), std::vector<std::string>{"Supervisor da Rastreabilidade"});
    EXPECT_EQ(previousPage, &last);
    EXPECT_GT(opOf<TextOp>(last, "ppLabelAssinatura1").box.top(), previousEnd);

    const Document without = generate();
    for (const Page &page : without.pages) {
        EXPECT_TRUE(opsOf<TextOp>(page, "ppLabelAssinatura1").empty());
        EXPECT_TRUE(opsOf<LineOp>(page, "ppLineAssinatura1").empty());
    }
}

TEST_F(ReportLayout, WithoutTheConformsToPartsTheCellsTotalsAndLegendGoAndLotFootersLeaveBlankStrips) {
    const Document doc = generate({.chambers = {102}, .conformsToParts = false});
    const Page &page = doc.pages[0];
    for (const char *name : {"ppShape45", "ppShape5"})
        EXPECT_TRUE(opsOf<RectOp>(page, name).empty()) << name;
    for (const char *name : {"ppDBText4", "ppLabel5", "ppDBCalc1", "ppLabel33"})
        EXPECT_TRUE(opsOf<TextOp>(page, name).empty()) << name;
    // The heading keeps its "Conforme Para" cell.
    EXPECT_EQ(textsOf(page, "ppLabel17"), std::vector<std::string>{"Conforme Para"});
    EXPECT_EQ(opsOf<RectOp>(page, "ppShape33").size(), 1u);
    // Lot 1 (one row) then lot 2: the hidden footer still takes its 3.175 mm.
    const auto lots = opsOf<TextOp>(page, "ppDBText23");
    ASSERT_EQ(lots.size(), 3u);
    EXPECT_EQ(lots[0]->text, "1");
    EXPECT_EQ(lots[1]->text, "2");
    EXPECT_TRUE(report::testing::nearMm(lots[1]->box.top(), lots[0]->box.top() + kRow + 3.175));

    const auto pages = summaryPages(doc);
    for (const char *name : {"ppLabel1", "ppDbmStatus", "ppLabel16", "ppDBText1"})
        EXPECT_TRUE(texts(pages, name).empty()) << name;
    for (const Page *p : pages) {
        EXPECT_TRUE(opsOf<RectOp>(*p, "ppShape3").empty());
        EXPECT_TRUE(opsOf<RectOp>(*p, "ppShape4").empty());
    }
    // The rules beside the hidden column stay.
    EXPECT_FALSE(opsOf<LineOp>(*pages.front(), "ppLine3").empty());
    EXPECT_FALSE(opsOf<LineOp>(*pages.front(), "ppLine2").empty());
    EXPECT_FALSE(texts(pages, "ppLabel46").empty());
}

// How a sample of every kind of object prints: fonts, colours, alignment, fills and borders, and
// the values that have a display format or none.
TEST_F(ReportLayout, ObjectsPrintWithTheirFontsFillsAndFormats) {
    const Document doc = generate({.signatures = true});
    const auto chamberPage = [&](const std::string &chamber) -> const Page & {
        return *std::find_if(doc.pages.begin(), doc.pages.end(),
                             [&](const Page &p) { return chamberOf(p) == chamber; });
    };
    const Page &first = chamberPage(kChamber1);
    const Page &summary = *summaryPages(doc).front();
    const Page &last = doc.pages.back();
    using report::Alignment;
    const QColor black(0, 0, 0), white(255, 255, 255), silver(192, 192, 192);
    struct TextLook {
        const Page *page;
        const char *object;
        double size;
        bool bold;
        QColor colour;
        Alignment alignment;
    };
    const TextLook texts[] = {
        {&first, "ppLabel11", 14, true, black, Alignment::Left},
        {&first, "ppLabel22", 11, true, black, Alignment::Right},
        {&first, "ppLabel13", 8, true, black, Alignment::Right},
        {&first, "ppDBText5", 8, false, black, Alignment::Left},
        {&first, "ppDBText18", 8, false, black, Alignment::Right},
        {&first, "ppDBText19", 8, true, white, Alignment::Center},
        {&first, "ppDBText20", 8, true, black, Alignment::Left},
        {&first, "ppDBText17", 8, false, black, Alignment::Right},
        {&first, "ppDBText3", 7, false, black, Alignment::Right},
        {&first, "ppLabel32", 7, true, black, Alignment::Center},
        {&first, "ppLabel27", 7, false, black, Alignment::Right},
        {&first, "ppDBText29", 5, false, black, Alignment::Center},
        {&first, "ppDBText6", 7, false, black, Alignment::Center},
        {&first, "ppDBText28", 7, false, black, Alignment::Left},
        {&first, "ppLabel5", 7, false, black, Alignment::Left},
        {&first, "ppLabel34", 8, false, black, Alignment::Left},
        {&first, "ppSystemVariable4", 8, false, black, Alignment::Left},
        {&summary, "ppLabel41", 8, true, black, Alignment::Left},
        {&summary, "ppLabel9", 8, true, black, Alignment::Center},
        {&summary, "ppDBText33", 8, false, black, Alignment::Right},
        {&last, "ppLabel10", 9, true, black, Alignment::Right},
        {&last, "ppDBText10", 8, false, black, Alignment::Left},
        {&last, "ppLabelAssinatura1", 8, false, black, Alignment::Center},
    };
    for (const TextLook &t : texts) {
        SCOPED_TRACE(t.object);
        const auto ops = opsOf<TextOp>(*t.page, t.object);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.front()->font, (report::Font{"Arial", t.size, t.bold, false, t.colour}));
        EXPECT_EQ(ops.front()->alignment, t.alignment);
    }
    struct BoxLook {
        const Page *page;
        const char *object;
        std::optional<QColor> fill;
        bool border;
    };
    const BoxLook boxes[] = {
        {&first, "ppShape9", white, true},        {&first, "ppShape10", silver, false},
        {&first, "ppShape11", silver, false},     {&first, "ppShape14", std::nullopt, true},
        {&first, "ppShape15", black, false},      {&first, "ppShape16", white, true},
        {&first, "ppShape46", white, true},       {&first, "ppShape5", white, true},
        {&summary, "ppShape34", silver, true},    {&summary, "ppShape3", silver, true},
        {&last, "ppShape19", std::nullopt, true}, {&last, "ppShape20", silver, true},
    };
    for (const BoxLook &b : boxes) {
        SCOPED_TRACE(b.object);
        const auto ops = opsOf<RectOp>(*b.page, b.object);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.front()->fill, b.fill);
        EXPECT_EQ(ops.front()->borderColor.has_value(), b.border);
        if (b.border) {
            EXPECT_TRUE(report::testing::nearMm(ops.front()->borderWidth, 0.265));
        }
    }
    // The heading box: the bordered empty shape first, the silver one over it, the heading on top.
    const auto &ops = last.ops;
    const auto at = [&](const std::string &name) {
        return std::find_if(ops.begin(), ops.end(),
                            [&](const report::DrawOp &op) {
                                return std::visit([&](const auto &o) { return o.object == name; }, op);
                            }) -
               ops.begin();
    };
    EXPECT_LT(at("ppShape19"), at("ppShape20"));
    EXPECT_LT(at("ppShape20"), at("ppLabel10"));

    // Values: the closing time with its display format, empty without a closing record; dates and
    // counts as the dataset presents them.
    EXPECT_EQ(textsOf(first, "ppDBText22"), std::vector<std::string>{"10/03/2025 11:40"});
    EXPECT_EQ(textsOf(chamberPage(kChamber2), "ppDBText22"), std::vector<std::string>{""});
    EXPECT_EQ(textsOf(first, "ppDBText8"), std::vector<std::string>{"10/03/2025"});
    EXPECT_EQ(textsOf(first, "ppDBText5"), std::vector<std::string>{"10 - Linha Principal"});
    EXPECT_EQ(textsOf(first, "ppDBText19"), std::vector<std::string>{"SEM MATURAÇÃO"});
}

// Stores (or, with an empty picture, clears) company 1's logo straight in the database file.
void storeLogo(const std::string &path, const QByteArray &bmp) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, R"(UPDATE "TALVO_FIS.EMPRESA" SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1)", -1,
                       &update, nullptr);
    if (bmp.isEmpty())
        sqlite3_bind_null(update, 1);
    else
        sqlite3_bind_blob(update, 1, bmp.constData(), static_cast<int>(bmp.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

int logoRequests(testing::ModuleSession &session) {
    const auto sent = session.takeSentTexts();
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [](const std::string &sql) {
        return sql.rfind("SELECT LOGOTIPO", 0) == 0;
    }));
}

// The logo is asked for once in a form's life: a company without one prints an empty image area with
// no message, and a logo stored afterwards shows only in a form opened later.
TEST_F(ReportLayout, TheLogoIsRequestedOnceForTheLifeOfTheForm) {
    session_->takeSent();
    Document doc = generate({.chambers = {101}});
    EXPECT_EQ(logoRequests(*session_), 1);
    EXPECT_TRUE(opsOf<report::ImageOp>(doc.pages[0], "ppImage2").empty());

    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    storeLogo(session_->database().path(), bmp);
    doc = generate({.chambers = {101}});
    EXPECT_EQ(logoRequests(*session_), 0);
    EXPECT_TRUE(opsOf<report::ImageOp>(doc.pages[0], "ppImage2").empty());

    job = std::make_unique<reports::ReportJob>();
    prepare();
    doc = generate({.chambers = {101}});
    storeLogo(session_->database().path(), {});
    EXPECT_EQ(logoRequests(*session_), 1);
    const auto &logo = opOf<report::ImageOp>(doc.pages[0], "ppImage2");
    EXPECT_EQ(logo.image.size(), QSize(8, 4));
    // Stretched over its whole box.
    EXPECT_TRUE(report::testing::boxIs(logo.target, kMargin + 0.529, kMargin, 40.746, 15.346));
}

TEST_F(ReportLayout, TheDayWrittenToPdfAndPrintedReadsBackPageByPage) {
    QDir().mkpath(R08_ARTIFACTS_DIR);
    const QString pdf = QString(R08_ARTIFACTS_DIR) + "/r08_fixture_day.pdf";
    QFile::remove(pdf);
    const Document doc = generate({.signatures = true});
    job->write(report::FileKind::Pdf, pdf);
    // The printer gets the same pages (a PDF printer stands for the paper).
    const QString printed = QString(R08_ARTIFACTS_DIR) + "/r08_fixture_day_printed.pdf";
    report::PrinterDevice printer;
    printer.setShowDialog(false);
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(printed);
    printer.print(job->generate(), job->jobName());

    for (const QString &file : {pdf, printed}) {
        QProcess info;
        info.start("pdfinfo", {file});
        ASSERT_TRUE(info.waitForFinished());
        const QString details = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(
            details.contains(QRegularExpression("Pages:\\s+" + QString::number(doc.pages.size()) + "\\n")))
            << details.toStdString();
        EXPECT_TRUE(details.contains(QRegularExpression("Page size:\\s+84[12][.0-9]* x 595")))
            << details.toStdString();
        QProcess text;
        text.start("pdftotext", {"-f", "1", "-l", "1", file, "-"});
        ASSERT_TRUE(text.waitForFinished());
        const QString first = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Mapeamento de Câmaras de Resfriamento", "Linha Produção:",
                                     "1 - Resfriamento 01", "Total de Meias Carcaças na Câmara:", "Page 1"})
            EXPECT_TRUE(first.contains(QString::fromUtf8(expected)))
                << expected << " in " << file.toStdString();
    }
}

// The PDF's bookmarks, read back by qpdf: one per chamber where its header first prints, then one for
// the summary where its table starts, each with the pages under it.
TEST_F(ReportLayout, TheDaysPdfHasABookmarkPerChamberAndTheSummary) {
    const Document doc = generate();
    std::vector<std::pair<QString, int>> expected; // title, 1-based page
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        for (const std::string &chamber : textsOf(doc.pages[p], "ppDBText20"))
            if (expected.empty() || expected.back().first != QString::fromStdString(chamber))
                expected.emplace_back(QString::fromStdString(chamber), static_cast<int>(p) + 1);
        if (!textsOf(doc.pages[p], "ppLabel44").empty() && expected.back().first != "Resumo")
            expected.emplace_back("Resumo", static_cast<int>(p) + 1);
    }
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(expected.back().first, "Resumo");

    QDir().mkpath(R08_ARTIFACTS_DIR);
    const QString pdf = QString(R08_ARTIFACTS_DIR) + "/r08_fixture_day_bookmarks.pdf";
    job->write(report::FileKind::Pdf, pdf);
    QProcess qpdf;
    qpdf.start("qpdf", {"--json=2", "--json-key=outlines", pdf});
    ASSERT_TRUE(qpdf.waitForFinished());
    ASSERT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();
    const QJsonArray bookmarks =
        QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object()["outlines"].toArray();
    ASSERT_EQ(bookmarks.size(), static_cast<qsizetype>(expected.size()));
    int pagesUnder = 0;
    for (qsizetype i = 0; i < bookmarks.size(); ++i) {
        const QJsonObject b = bookmarks[i].toObject();
        EXPECT_EQ(b["title"].toString(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(b["destpageposfrom1"].toInt(), expected[static_cast<std::size_t>(i)].second) << i;
        pagesUnder += static_cast<int>(b["kids"].toArray().size());
    }
    EXPECT_EQ(pagesUnder, static_cast<int>(doc.pages.size()));
}

void applyManyLotsDay(sqlite3 *db) {
    testing::applySqlScript(db, "report_queries.sql");
    testing::applySqlScript(db, "report_many_lots.sql");
}

class ManyLots : public testing::ReportGenerationOn<applyManyLotsDay> {};

// Chamber 3 with 240 lots of one carcass besides its own: its lot list (thirty-odd lines) prints in
// full where the chamber starts; repeated on every further page it would leave the carcass list a few
// rows, so those pages show the header with a note in its place and fill with carcasses.
TEST_F(ManyLots, TheLotListPrintsOnTheChambersFirstPageAndFurtherPagesFillWithCarcasses) {
    const Document doc = generate({.chambers = {103}});
    std::vector<const Page *> chamber;
    for (const Page &page : doc.pages)
        if (chamberOf(page) == kChamber3)
            chamber.push_back(&page);
    ASSERT_GE(chamber.size(), 3u);

    const auto listed = textsOf(*chamber[0], "ppDBText3");
    const std::set<std::string> lots(listed.begin(), listed.end());
    for (int lot = 100; lot <= 339; ++lot)
        EXPECT_TRUE(lots.count(std::to_string(lot))) << lot;
    EXPECT_TRUE(opsOf<TextOp>(*chamber[0], "pplblLotesNaPrimeiraPagina").empty());

    std::size_t sides = 0;
    for (std::size_t p = 0; p < chamber.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1) + " of the chamber");
        const Page &page = *chamber[p];
        for (const ListItem &item : carcassList(page))
            sides += item.footer ? 0 : 1;
        if (p == 0)
            continue;
        EXPECT_TRUE(opsOf<TextOp>(page, "ppDBText3").empty());
        EXPECT_EQ(textsOf(page, "pplblLotesNaPrimeiraPagina"),
                  std::vector<std::string>{"(ver a primeira página da câmara)"});
        // The note stands where the list would start, after "Identificação dos Lotes:".
        EXPECT_TRUE(report::testing::nearMm(opOf<TextOp>(page, "pplblLotesNaPrimeiraPagina").box.left(),
                                            kMargin + 146.315));
        // Two columns of lots of two sides and a footer (8.995 mm each): more than 40 rows a page.
        if (p + 1 < chamber.size()) {
            EXPECT_GT(opsOf<TextOp>(page, "ppDBText25").size(), 40u);
        }
    }
    // Every side of the chamber printed once: as many rows as the chamber's total.
    EXPECT_EQ(textsOf(*chamber[0], "ppDBText17"), std::vector<std::string>{std::to_string(sides)});

    // The first further page, as printed, for a look.
    QImage image(297 * 5, 210 * 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::paintPage(painter, *chamber[1], 5);
    painter.end();
    QDir().mkpath(R08_ARTIFACTS_DIR);
    EXPECT_TRUE(image.save(QString(R08_ARTIFACTS_DIR) + "/r08_many_lots_further_page.png"));
}

} // namespace
} // namespace r08
