// The document's outline: a node per chamber (a group with an outline field) and one for the summary
// (a sub-report), the page nodes under them, nested sub-reports folded into their section, and the
// report's settings switching parts off. The PDF carries the same outline as bookmarks (read back
// by qpdf, which also checks the file's structure) and its title, subject and author, with its text
// still extractable.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <regex>

#include "platform/core/Exception.h"
#include "platform/report/output/PdfOutline.h"
#include "platform/report/output/PdfWriter.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/Subprocess.h"

namespace r08::report {
namespace {

using namespace testing;
using r08::testing::runCommand;

// Chambers 1 (twelve carcasses: two pages) and 2 (three: one page), each starting a page, and a
// summary on a page of its own; the lot list in each chamber's header makes a node of its own.
std::string chambersReport(const std::string &settings) {
    return std::string("{") + kSmallPage + settings + R"(,
      "documentInfo": {"title": "Mapeamento de Câmaras", "subject": "Report", "author": "r08"},
      "pipeline": "carcasses", "pipelines": [{"name": "carcasses"}, {"name": "lots"}, {"name": "totals"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10},
        {"kind": "Detail", "name": "carcass", "height": 10, "objects": [
          {"kind": "TppDBText", "name": "sequence", "field": "SEQ", "width": 20, "height": 4}]},
        {"kind": "Summary", "name": "summary", "height": 10, "newPage": true, "grows": true, "objects": [
          {"kind": "TppSubReport", "name": "resumo", "width": 80, "height": 5, "outlineCaption": "Resumo", "report": {
            "name": "resumoChild", "pipeline": "totals", "bands": [{"kind": "Detail", "name": "total", "height": 5,
              "objects": [{"kind": "TppDBText", "name": "totalText", "field": "N", "width": 20, "height": 4}]}]}}]}],
      "groups": [{"name": "chamber", "breakField": "ID", "outlineField": "CAMARA", "newPage": true,
        "header": {"name": "chamberHeader", "height": 10, "grows": true, "objects": [
          {"kind": "TppDBText", "name": "chamberName", "field": "CAMARA", "width": 40, "height": 4},
          {"kind": "TppSubReport", "name": "lotList", "top": 5, "width": 80, "height": 5, "report": {
            "name": "lotChild", "pipeline": "lots", "bands": [{"kind": "Detail", "name": "lot", "height": 5,
              "objects": [{"kind": "TppDBText", "name": "lotText", "field": "N", "width": 20, "height": 4}]}]}}]}}]
    })";
}

class Outline : public ::testing::Test {
protected:
    Document generate(const std::string &settings = {}) { return generateFrom(chambersReport(settings), 12); }

    // Chamber 1 with `first` carcasses, chamber 2 with three.
    Document generateFrom(const std::string &json, int first) {
        report = makeReport(json);
        std::vector<Row> rows;
        for (int i = 1; i <= first + 3; ++i)
            rows.push_back({integer(i <= first ? 1 : 2),
                            text(i <= first ? "1 - Câmara Um" : "2 - Câmara Dois"), integer(i)});
        report->pipeline("carcasses")
            .setDataSource(
                tables
                    .add({column("ID", db::DataType::dtInt32), column("CAMARA", db::DataType::dtWideString),
                          column("SEQ", db::DataType::dtInt32)},
                         std::move(rows))
                    .source());
        report->pipeline("lots").setDataSource(tables.numbers(1).source());
        report->pipeline("totals").setDataSource(tables.numbers(2).source());
        return report->generate();
    }

    Tables tables;
    std::unique_ptr<Report> report;
};

struct Node {
    std::string caption;
    int page;
    std::vector<std::string> children;
};

std::vector<Node> flatten(const std::vector<OutlineNode> &outline) {
    std::vector<Node> out;
    for (const OutlineNode &n : outline) {
        out.push_back({n.caption, n.page, {}});
        for (const OutlineNode &c : n.children)
            out.back().children.push_back(c.caption + "@" + std::to_string(c.page));
    }
    return out;
}

TEST_F(Outline, ASectionPerChamberAndTheSummaryWithTheirPagesAsTheSettingsSay) {
    struct Case {
        const char *settings;
        std::vector<Node> expected;
    };
    const std::vector<Case> cases = {
        {"",
         {{"1 - Câmara Um", 0, {"Page 1@0", "Page 2@1"}},
          {"2 - Câmara Dois", 2, {"Page 3@2"}},
          {"Resumo", 3, {"Page 4@3"}}}},
        {R"(, "outline": {"pageNodes": false})",
         {{"1 - Câmara Um", 0, {}}, {"2 - Câmara Dois", 2, {}}, {"Resumo", 3, {}}}},
        {R"(, "outline": {"enabled": false})", {}},
    };
    for (const Case &c : cases) {
        const Document doc = generate(c.settings);
        ASSERT_EQ(doc.pages.size(), 4u) << c.settings;
        const std::vector<Node> nodes = flatten(doc.outline);
        ASSERT_EQ(nodes.size(), c.expected.size()) << c.settings;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].caption, c.expected[i].caption) << c.settings;
            EXPECT_EQ(nodes[i].page, c.expected[i].page) << c.settings;
            EXPECT_EQ(nodes[i].children, c.expected[i].children) << c.settings;
        }
    }
    // The settings reach the document for the preview's panes.
    const Document hidden =
        generate(R"(, "thumbnails": {"visible": false}, "textSearch": {"enabled": false})");
    EXPECT_TRUE(hidden.outlineSettings.visible);
    EXPECT_FALSE(hidden.outlineSettings.thumbnailsVisible);
    EXPECT_FALSE(hidden.outlineSettings.textSearch);
    EXPECT_EQ(hidden.info.title, "Mapeamento de Câmaras");
}

TEST_F(Outline, ASectionPushedToTheNextPageStartsThereNotOnThePageItsFooterClosed) {
    // Chamber 2 does not start a page of its own; its header finds no room below chamber 1's
    // eleventh carcass and goes to page 3, after page 2's footer.
    std::string json = chambersReport("");
    const auto replace = [&](const std::string &from, const std::string &to) {
        ASSERT_NE(json.find(from), std::string::npos) << from;
        json.replace(json.find(from), from.size(), to);
    };
    replace(R"("outlineField": "CAMARA", "newPage": true,)", R"("outlineField": "CAMARA",)");
    replace(R"({"kind": "PageHeader", "name": "header", "height": 10},)",
            R"({"kind": "PageHeader", "name": "header", "height": 10},
               {"kind": "PageFooter", "name": "footer", "height": 10, "objects": [
                 {"kind": "TppSystemVariable", "name": "number", "variable": "PageNumber", "width": 10, "height": 4}]},)");
    const Document doc = generateFrom(json, 11);
    ASSERT_EQ(doc.pages.size(), 4u);
    ASSERT_EQ(doc.outline.size(), 3u);
    EXPECT_EQ(doc.outline[1].caption, "2 - Câmara Dois");
    EXPECT_EQ(doc.outline[1].page, 2);
    ASSERT_EQ(doc.outline[0].children.size(), 2u); // chamber 1 keeps pages 1 and 2 only
}

TEST_F(Outline, PagesOutsideEverySectionGetNodesOfTheirOwn) {
    // Without a group outline, each printing of the lot list is a section of its own, and the
    // chamber pages it did not print on stand alone.
    std::string json = chambersReport("");
    json.replace(json.find(R"("outlineField": "CAMARA", )"),
                 std::string(R"("outlineField": "CAMARA", )").size(), "");
    report = makeReport(json);
    std::vector<Row> rows;
    for (int i = 1; i <= 15; ++i)
        rows.push_back({integer(i <= 12 ? 1 : 2), text("x"), integer(i)});
    report->pipeline("carcasses")
        .setDataSource(
            tables
                .add({column("ID", db::DataType::dtInt32), column("CAMARA", db::DataType::dtWideString),
                      column("SEQ", db::DataType::dtInt32)},
                     std::move(rows))
                .source());
    report->pipeline("lots").setDataSource(tables.numbers(1).source());
    report->pipeline("totals").setDataSource(tables.numbers(2).source());
    const std::vector<Node> nodes = flatten(report->generate().outline);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].caption, "lotList");
    EXPECT_EQ(nodes[1].caption, "Page 2");
    EXPECT_TRUE(nodes[1].children.empty());
    EXPECT_EQ(nodes[2].caption, "lotList");
    EXPECT_EQ(nodes[2].page, 2);
    EXPECT_EQ(nodes[3].caption, "Resumo");
}

// What qpdf reads of a PDF: its outlines as JSON; the test fails when qpdf finds the file damaged.
QJsonArray bookmarksOf(const QString &file) {
    const auto check = runCommand("qpdf --check '" + file.toStdString() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto json = runCommand("qpdf --json=2 --json-key=outlines '" + file.toStdString() + "'");
    EXPECT_EQ(json.status, 0) << json.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.output))
        .object()
        .value("outlines")
        .toArray();
}

TEST_F(Outline, ThePdfCarriesTheOutlineAsBookmarksAndItsInformation) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chambers.pdf");
    writePdf(generate(), pdf);

    const QJsonArray bookmarks = bookmarksOf(pdf);
    const std::vector<std::pair<QString, int>> expected = {
        {"1 - Câmara Um", 1}, {"2 - Câmara Dois", 3}, {"Resumo", 4}};
    ASSERT_EQ(bookmarks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject b = bookmarks[i].toObject();
        EXPECT_EQ(b.value("title").toString(), expected[i].first);
        EXPECT_EQ(b.value("destpageposfrom1").toInt(), expected[i].second);
        EXPECT_FALSE(b.value("open").toBool()); // the pages one click away
    }
    const QJsonArray firstPages = bookmarks[0].toObject().value("kids").toArray();
    ASSERT_EQ(firstPages.size(), 2);
    EXPECT_EQ(firstPages[1].toObject().value("title").toString(), "Page 2");
    EXPECT_EQ(firstPages[1].toObject().value("destpageposfrom1").toInt(), 2);

    const auto info = runCommand("pdfinfo '" + pdf.toStdString() + "'");
    for (const char *line : {"Title: +Mapeamento de Câmaras\n", "Subject: +Report\n", "Author: +r08\n",
                             "Creator: +r08\n", "Pages: +4\n"})
        EXPECT_TRUE(std::regex_search(info.output, std::regex(line))) << line << " in " << info.output;
    const auto text = runCommand("pdftotext -f 3 -l 3 '" + pdf.toStdString() + "' -");
    EXPECT_NE(text.output.find("2 - Câmara Dois"), std::string::npos) << text.output;
}

// Painted page by page as the generation finishes them: the same pages, text and bookmarks as the
// whole document gives, with each page's operations released once painted and no data rows kept.
TEST_F(Outline, APdfWrittenAsThePagesComeIsTheOneOfTheWholeDocument) {
    QTemporaryDir dir;
    const std::string whole = dir.filePath("whole.pdf").toStdString();
    const std::string streamed = dir.filePath("streamed.pdf").toStdString();
    writePdf(generate(), QString::fromStdString(whole));
    const Document left = writePdf(*report, QString::fromStdString(streamed));
    ASSERT_EQ(left.pages.size(), 4u);
    for (const Page &page : left.pages)
        EXPECT_TRUE(page.ops.empty());
    EXPECT_TRUE(left.rows.empty());
    EXPECT_EQ(left.outline.size(), 3u);

    EXPECT_EQ(bookmarksOf(QString::fromStdString(streamed)), bookmarksOf(QString::fromStdString(whole)));
    const auto text = [](const std::string &pdf) {
        return runCommand("pdftotext -layout '" + pdf + "' -").output;
    };
    EXPECT_EQ(text(streamed), text(whole));
    EXPECT_TRUE(
        std::regex_search(runCommand("pdfinfo '" + streamed + "'").output, std::regex("Pages: +4\n")));
}

TEST_F(Outline, AnUpdateOverAnUpdatedFileReplacesTheBookmarksAndARefusalIsClear) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("twice.pdf");
    writePdf(generate(), pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray written = file.readAll();
    file.write(pdfOutlineUpdate(written, {{"Só o resumo", 3, {}}}, {"Outro", "", ""}));
    file.close();
    const QJsonArray bookmarks = bookmarksOf(pdf);
    ASSERT_EQ(bookmarks.size(), 1);
    EXPECT_EQ(bookmarks[0].toObject().value("title").toString(), "Só o resumo");
    EXPECT_EQ(bookmarks[0].toObject().value("destpageposfrom1").toInt(), 4);

    for (const QByteArray &broken : {QByteArray("%PDF-1.4\nnothing else"), written.left(written.size() / 2),
                                     QByteArray(written).replace("xref", "xxxx")})
        EXPECT_THROW(pdfOutlineUpdate(broken, {}, {}), core::Exception);
    EXPECT_THROW(pdfOutlineUpdate(written, {{"Longe", 9, {}}}, {}), core::Exception);
}

TEST_F(Outline, AFileWithoutOutlineStillGetsItsInformationAndTheCallersTitle) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("plain.pdf");
    Document doc = generate(R"(, "outline": {"enabled": false})");
    doc.info.title.clear();
    writePdf(doc, pdf, "Report");
    EXPECT_TRUE(bookmarksOf(pdf).isEmpty());
    const auto info = runCommand("pdfinfo '" + pdf.toStdString() + "'");
    EXPECT_TRUE(std::regex_search(info.output, std::regex("Title: +Report\n"))) << info.output;
    EXPECT_TRUE(std::regex_search(info.output, std::regex("Author: +r08\n"))) << info.output;
}

} // namespace
} // namespace r08::report
