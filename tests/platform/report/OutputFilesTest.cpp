// The document's outputs besides the printer: the printed data rows the engine records, the archive
// (round trip, and a clear refusal of every damaged or foreign file) and the spreadsheet read back as
// a user's program reads it.

#include <gtest/gtest.h>

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/DateTime.h"
#include "platform/report/output/ArchiveFormat.h"
#include "platform/report/output/OutputFile.h"
#include "platform/report/output/ReportArchive.h"
#include "platform/report/output/SpreadsheetWriter.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/XlsxSheet.h"

namespace r08::report {
namespace {

using namespace testing;

// Chambers, one per page with its header repeated on continuation pages, each with a list of lines
// (a hidden region hides one field) and a summary table after the last chamber; a logo on each page.
const char *const kChambers = R"(,
  "pipeline": "chambers",
  "pipelines": [{"name": "chambers"}, {"name": "lines"}, {"name": "summary"}],
  "bands": [
    {"kind": "PageHeader", "name": "pageHeader", "height": 12, "objects": [
      {"kind": "TppImage", "name": "logo", "width": 10, "height": 10, "stretch": true}]},
    {"kind": "Detail", "name": "chamberDetail", "height": 5, "grows": true, "objects": [
      {"kind": "TppSubReport", "name": "linesSub", "width": 80, "height": 5, "report": {
        "name": "linesChild", "pipeline": "lines",
        "bands": [{"kind": "Detail", "name": "lineDetail", "height": 6, "objects": [
          {"kind": "TppDBText", "name": "seq", "field": "SEQ", "width": 10, "height": 4},
          {"kind": "TppDBText", "name": "side", "field": "SIDE", "left": 12, "width": 10, "height": 4},
          {"kind": "TppRegion", "name": "statusRegion", "left": 30, "width": 30, "height": 5},
          {"kind": "TppDBText", "name": "status", "field": "STATUS", "left": 31, "width": 20, "height": 4,
           "region": "statusRegion"}]}]}}]},
    {"kind": "Summary", "name": "summaryBand", "height": 5, "grows": true, "newPage": true, "objects": [
      {"kind": "TppSubReport", "name": "summarySub", "width": 80, "height": 5, "report": {
        "name": "summaryChild", "pipeline": "summary",
        "bands": [{"kind": "Detail", "name": "summaryDetail", "height": 5, "objects": [
          {"kind": "TppDBText", "name": "sumChamber", "field": "CHAMBER", "width": 30, "height": 4},
          {"kind": "TppDBText", "name": "sumTotal", "field": "TOTAL", "left": 40, "width": 10, "height": 4}]}]}}]}
  ],
  "groups": [{"name": "byChamber", "breakField": "ID", "newPage": true, "reprintHeader": true,
    "header": {"name": "chamberHeader", "height": 10, "objects": [
      {"kind": "TppDBText", "name": "chamberName", "field": "NAME", "width": 40, "height": 4},
      {"kind": "TppDBText", "name": "closed", "field": "CLOSED", "left": 45, "width": 20, "height": 4}]}}]
})";

// Fixture: a fresh chambers report with its three pipelines and tables for each test.
class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        // kSmallPage follows the opening "{" and kChambers starts with a comma, so the two join
        // into one JSON object.
        report = makeReport(std::string("{") + kSmallPage + kChambers);
        // Two chambers; the second has a null CLOSED, which must come out as a Null value and an
        // empty spreadsheet cell.
        report->pipeline("chambers")
            .setDataSource(
                tables
                    .add({column("ID", db::DataType::dtInt32), column("NAME", db::DataType::dtWideString),
                          column("CLOSED", db::DataType::dtDateTime)},
                         {{integer(1), text("Câmara 1"), core::Variant::fromDate(46005.5)},
                          {integer(2), text("Câmara 2"), null()}})
                    .source());
        // Chamber 1 runs over two pages (its header prints again there); chamber 2 has one line.
        std::vector<Row> lines;
        // Fourteen lines: odd SEQ gets side "A", even gets "B", every status "HL".
        for (int i = 1; i <= 14; ++i)
            lines.push_back({integer(i), text(i % 2 ? "A" : "B"), text("HL")});
        // Keeps the table's address so the chamber handler can filter its data set; the Table
        // itself belongs to tables.
        linesTable =
            &tables.add({column("SEQ", db::DataType::dtInt32), column("SIDE", db::DataType::dtWideString),
                         column("STATUS", db::DataType::dtWideString)},
                        lines);
        report->pipeline("lines").setDataSource(linesTable->source());
        // The line list shows the lines of the chamber being printed: 13 in the first, 1 in the second.
        report->band("chamberHeader").beforePrint = "chamberStarts";
        // Runs before each chamber header prints. A reprint on a continuation page sees the same
        // chamber ID, so it sets the same filter again.
        report->setHandler("chamberStarts", [this](const EventSender &) {
            const bool first = report->pipeline("chambers").field("ID").value() == integer(1);
            // Chamber 1 gets SEQ 1 to 13 and chamber 2 gets SEQ 14, so the lines subreport prints
            // all 14 lines exactly once.
            linesTable->dataSet().setFilter(first ? "SEQ < 14" : "SEQ = 14");
            linesTable->dataSet().setFiltered(true);
        });
        // Two summary rows; the totals 13 and 1.5 let the tests tell an integral number from a
        // fractional one.
        report->pipeline("summary").setDataSource(
            tables
                .add({column("CHAMBER", db::DataType::dtWideString), column("TOTAL", db::DataType::dtDouble)},
                     {{text("Câmara 1"), core::Variant::fromDouble(13)},
                      {text("Câmara 2"), core::Variant::fromDouble(1.5)}})
                .source());
        // A 4x2 translucent logo with one opaque red pixel at (3,1); the archive test checks both
        // colours survive the round trip.
        QImage logo(4, 2, QImage::Format_ARGB32);
        logo.fill(QColor(10, 20, 30, 200));
        logo.setPixelColor(3, 1, QColor(250, 0, 0));
        report->component<TppImage>("logo").picture = logo;
        // Hiding the region hides the status field inside it, so STATUS is neither printed nor
        // recorded.
        report->component("statusRegion").visible = false;
    }

    // Declared before report, so it is destroyed after the report whose pipelines read its tables.
    Tables tables;
    Table *linesTable = nullptr;
    std::unique_ptr<Report> report;
};

// Field names of the printed values, in order.
std::vector<std::string> fields(const std::vector<PrintedValue> &values) {
    std::vector<std::string> out;
    for (const PrintedValue &v : values)
        out.push_back(v.field);
    return out;
}

TEST_F(Outputs, TheDocumentRecordsEachPrintedDetailRowWithItsGroupHeadersTypedValues) {
    const Document doc = report->generate();
    ASSERT_GE(doc.pages.size(), 4u); // chamber 1 on two pages, chamber 2, the summary
    // Fourteen line rows, then the two summary rows.
    ASSERT_EQ(doc.rows.size(), 14u + 2u);
    for (std::size_t i = 0; i < 14; ++i) {
        const PrintedRow &row = doc.rows[i];
        EXPECT_EQ(row.body, "linesChild");
        EXPECT_FALSE(row.inSummary);
        // The hidden region's field is not printed, so not recorded; the header's values lead.
        EXPECT_EQ(fields(row.values), (std::vector<std::string>{"SEQ", "SIDE"}));
        // context holds the chamber header's values, NAME then CLOSED, on every line row,
        // including those on chamber 1's continuation page.
        EXPECT_EQ(fields(row.context), (std::vector<std::string>{"NAME", "CLOSED"})) << i;
        EXPECT_EQ(row.values[0].kind, PrintedValue::Kind::Number);
        EXPECT_EQ(row.values[0].number, static_cast<double>(i + 1));
        // i is zero-based: SEQ i + 1 is odd for even i, hence "A".
        EXPECT_EQ(row.values[1].text, i % 2 ? "B" : "A");
    }
    EXPECT_EQ(doc.rows[0].context[0].text, "Câmara 1");
    EXPECT_EQ(doc.rows[0].context[1].kind, PrintedValue::Kind::Date);
    EXPECT_EQ(doc.rows[0].context[1].number, 46005.5);
    // Row 13 is the single line of chamber 2 (SEQ 14), and it carries chamber 2's header values.
    EXPECT_EQ(doc.rows[13].context[0].text, "Câmara 2");
    EXPECT_EQ(doc.rows[13].context[1].kind, PrintedValue::Kind::Null);
    EXPECT_EQ(doc.rows[14].body, "summaryChild");
    EXPECT_TRUE(doc.rows[14].inSummary);
    // Summary rows carry no group header values.
    EXPECT_TRUE(doc.rows[14].context.empty());
    // rows[15] is the second summary row; values[1] is its TOTAL.
    EXPECT_EQ(doc.rows[15].values[1].number, 1.5);
}

TEST_F(Outputs, AnArchiveReadsBackAsTheSameDocumentWithItsPicturesKeptOnceAndItsFonts) {
    Document doc = report->generate();
    // Sets info and a non-default outline setting, so the round trip is checked with values that
    // differ from the defaults.
    doc.info = {"Mapa", "Report", "r08"};
    doc.outlineSettings.thumbnailsVisible = false;
    ASSERT_FALSE(doc.outline.empty());
    // Adds a node on the last page with one child on page index 3; the four or more pages make
    // both valid.
    doc.outline.push_back({"Resumo", static_cast<int>(doc.pages.size()) - 1, {{"Page 4", 3, {}}}});
    // documentFonts gathers each family the document uses, together with its font file data, which
    // is the over 10000 bytes checked here.
    const std::vector<ArchiveFont> fonts = documentFonts(doc);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].family, "Liberation Sans");
    EXPECT_GT(fonts[0].data.size(), 10000);

    const QByteArray bytes = encodeArchive(doc, fonts);
    const Archive back = decodeArchive(bytes);
    // Whatever it holds, read back and written again it is the same bytes.
    EXPECT_EQ(encodeArchive(back.document, back.fonts), bytes);
    EXPECT_EQ(back.fonts, fonts);
    EXPECT_EQ(back.document.rows, doc.rows);
    EXPECT_EQ(back.document.outline, doc.outline);
    EXPECT_EQ(back.document.outlineSettings, doc.outlineSettings);
    EXPECT_EQ(back.document.info, doc.info);
    ASSERT_EQ(back.document.pages.size(), doc.pages.size());
    EXPECT_EQ(back.document.pageSetup, doc.pageSetup);
    // pages[1] is chamber 1's continuation page, which repeats the page header's logo.
    const ImageOp &logo = opOf<ImageOp>(back.document.pages[1], "logo");
    EXPECT_EQ(logo.image.pixelColor(3, 1), QColor(250, 0, 0));
    EXPECT_EQ(logo.image.pixelColor(0, 0), QColor(10, 20, 30, 200));
    EXPECT_EQ(opOf<TextOp>(back.document.pages[0], "chamberName").text, "Câmara 1");
    // A text the design face cannot draw takes the fallback faces along.
    Document emoji;
    emoji.pages.resize(1);
    TextOp smile;
    smile.text = "Câmara \xF0\x9F\x98\x80";
    emoji.pages[0].ops.push_back(smile);
    std::vector<std::string> families;
    for (const ArchiveFont &font : documentFonts(emoji))
        families.push_back(font.family);
    EXPECT_EQ(families, (std::vector<std::string>{"DejaVu Sans", "Liberation Sans", "Symbola"}));
    // The logo of every page is one picture in the file, read once and shared by the pages.
    EXPECT_EQ(logo.image.constBits(), opOf<ImageOp>(back.document.pages[0], "logo").image.constBits());
}

// Builds archive bytes section by section, for the refusals: stored, with sound checksums.
QByteArray section(const char (&tag)[5], const QByteArray &payload, std::uint16_t version = 1) {
    // false stores the payload uncompressed, so its bytes appear as they are in the result.
    archive::Sink s;
    archive::appendSection(s, tag, payload, false, version);
    return s.bytes;
}

// Writes the file header with the given format version; version 2 tests the newer-format refusal.
QByteArray header(std::uint16_t version = 1) {
    archive::Sink s;
    archive::appendHeader(s, version);
    return s.bytes;
}

// The pages of a one-page document with one text, as the writer lays them out.
QByteArray onePage() {
    // A minimal document is encoded and decoded once as a check, then the encoded DOCU payload is
    // pulled out.
    Document doc;
    doc.pages.resize(1);
    TextOp t;
    t.object = "caption";
    t.box = QRectF(1, 2, 30, 4);
    t.text = "Câmara";
    doc.pages[0].ops.push_back(t);
    const QByteArray whole = encodeArchive(doc, {});
    const Archive back = decodeArchive(whole);
    EXPECT_EQ(back.document.pages.size(), 1u);
    // Reuse the writer's DOCU payload: find it after its header.
    archive::Cursor c(QByteArrayView(whole).sliced(sizeof archive::kMagic + 4), "test");
    for (;;) {
        // Section head as read here: 4-byte tag, u16 version, u8 encoding, u64 stored length, u64
        // plain length, then a u32 that is skipped; the stored bytes follow.
        const std::string tag(c.bytes(4).data(), 4);
        c.u16();
        const std::uint8_t encoding = c.u8();
        const std::uint64_t stored = c.u64();
        const std::uint64_t plain = c.u64();
        c.u32();
        const QByteArrayView payload = c.bytes(stored);
        if (tag == "DOCU") {
            QByteArray out(static_cast<qsizetype>(plain), '\0');
            uLongf size = static_cast<uLongf>(plain);
            // Encoding 1 is zlib compressed and is inflated into a buffer of the plain length; any
            // other encoding copies the stored bytes as they are.
            if (encoding == 1)
                uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                           reinterpret_cast<const Bytef *>(payload.data()),
                           static_cast<uLong>(payload.size()));
            else
                out = payload.toByteArray();
            return out;
        }
    }
}

TEST(ArchiveRefusals, ADamagedOrForeignFileIsRefusedWithAClearMessage) {
    const QByteArray docu = onePage();
    // A sound archive: header, DOCU, and an END section with an empty payload.
    const QByteArray sound = header() + section("DOCU", docu) + section("END ", {});
    ASSERT_NO_THROW(decodeArchive(sound));
    // A newer writer's section this reader does not know is skipped.
    EXPECT_EQ(decodeArchive(header() + section("NOTE", "notes") + section("DOCU", docu) + section("END ", {}))
                  .document.pages.size(),
              1u);

    QByteArray flipped = sound;
    // The payload is stored uncompressed, so "caption" is visible in the bytes; changing its first
    // letter leaves the framing intact but breaks the checksum.
    flipped[flipped.indexOf("caption")] = 'K';
    QByteArray badLength = header() + section("DOCU", docu) + section("END ", {});
    // Offset: the file header, then 4 tag bytes, 2 version bytes and 1 encoding byte reach the
    // stored length; this sets a byte inside it so the length exceeds the file.
    badLength[sizeof archive::kMagic + 4 + 4 + 2 + 1 + 6] = '\x7f'; // stored length far beyond the file
    // An outline of one node on `page`, nested `depth` levels deep.
    const auto outline = [&](std::uint32_t page, int depth) {
        // Six bytes of 1 and three empty strings come before the nodes; each level then writes a
        // child count of 1, the title and the page.
        archive::Sink o;
        for (int i = 0; i < 6; ++i)
            o.u8(1);
        for (int i = 0; i < 3; ++i)
            o.str("");
        for (int i = 0; i < depth; ++i) {
            o.u32(1);
            o.str("node");
            o.u32(page);
        }
        o.u32(0); // the innermost node's children
        return header() + section("DOCU", docu) + section("OUTL", o.bytes) + section("END ", {});
    };
    // depth 3 gives one top-level node; page 0 is the only page, so page 1 points past the end.
    ASSERT_EQ(decodeArchive(outline(0, 3)).document.outline.size(), 1u);
    const struct {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"outline past the pages", outline(1, 1), "an outline node points past the last page"},
        {"outline too deep", outline(0, 40), "the outline nests too deep"},
        {"empty", QByteArray(), "The file is not a report archive"},
        {"a PDF", QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj"), "The file is not a report archive"},
        {"newer format", header(2) + section("DOCU", docu) + section("END ", {}),
         "written by a newer version of the program (format 2; this one reads format 1)"},
        {"newer section", header() + section("DOCU", docu, 2) + section("END ", {}),
         "section 'DOCU' was written by a newer version"},
        {"flipped byte", flipped, "section 'DOCU' fails its checksum"},
        {"length beyond the end", badLength, "section 'DOCU' runs past the end of the file"},
        {"no end", header() + section("DOCU", docu), "it ends before its last section"},
        {"bytes after the end", sound + "x", "bytes follow its last section"},
        {"no pages", header() + section("END ", {}), "it holds no pages"},
        {"twice", header() + section("DOCU", docu) + section("DOCU", docu) + section("END ", {}),
         "appears twice"},
        {"short pages", header() + section("DOCU", docu.left(docu.size() - 3)) + section("END ", {}),
         "it ends in the middle of a value"},
        {"pages and more", header() + section("DOCU", docu + "z") + section("END ", {}),
         "bytes follow the end of a section"},
    };
    // Each case must throw ArchiveError with the expected fragment in its message; a case that
    // reads without throwing is a failure.
    for (const auto &c : cases) {
        try {
            decodeArchive(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const ArchiveError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Cut anywhere, a sound archive is refused, never read past its end.
    for (qsizetype n = 0; n < sound.size(); ++n)
        EXPECT_THROW(decodeArchive(sound.left(n)), ArchiveError) << n;
}

TEST_F(Outputs, TheSpreadsheetListsTheLinesWithTheirHeaderValuesTypedThenTheSummary) {
    const Document doc = report->generate();
    QTemporaryDir folder;
    const QString file = folder.filePath("report.xlsx");
    // The title "Report" names the worksheet and fills both title and subject in the workbook's
    // core properties.
    writeDocumentFile(doc, FileKind::Spreadsheet, file, "Report");
    const r08::testing::XlsxSheet sheet = r08::testing::readXlsx(file.toStdString());

    EXPECT_NE(sheet.workbookXml.find(R"(<sheet name="Report")"), std::string::npos) << sheet.workbookXml;
    EXPECT_NE(sheet.coreXml.find("<dc:title>Report</dc:title>"), std::string::npos) << sheet.coreXml;
    EXPECT_NE(sheet.coreXml.find("<dc:subject>Report</dc:subject>"), std::string::npos);
    // ySplit 1 with state frozen keeps the heading row fixed while scrolling.
    EXPECT_NE(sheet.sheetXml.find(R"(ySplit="1")"), std::string::npos);
    EXPECT_NE(sheet.sheetXml.find(R"(state="frozen")"), std::string::npos);
    // A1:D15 covers the heading row plus the 14 line rows across four columns; the summary rows
    // fall outside the filter.
    EXPECT_NE(sheet.sheetXml.find(R"(<autoFilter ref="A1:D15"/>)"), std::string::npos)
        << sheet.sheetXml.substr(0, 800);

    // 1 heading row, 14 lines, 1 blank row, 1 summary heading and 2 summary rows: 19 in all.
    ASSERT_EQ(sheet.rows.size(), 1u + 14u + 1u + 1u + 2u);
    const char *const headings[] = {"NAME", "CLOSED", "SEQ", "SIDE"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(sheet.cell(0, c)->value, headings[c]);
    // A line: its chamber's name and closing date (a date cell), its number as a number.
    EXPECT_EQ(sheet.cell(1, 0)->value, "Câmara 1");
    EXPECT_EQ(sheet.cell(1, 1)->type, r08::testing::XlsxCell::Type::Number);
    EXPECT_EQ(sheet.cell(1, 1)->value, "46005.5");
    // The date is stored as the number 46005.5 with a non-default style, which is what makes it
    // show as a date.
    EXPECT_NE(sheet.cell(1, 1)->style, 0);
    EXPECT_EQ(sheet.cell(1, 2)->type, r08::testing::XlsxCell::Type::Number);
    EXPECT_EQ(sheet.cell(13, 2)->value, "13");
    EXPECT_EQ(sheet.cell(14, 0)->value, "Câmara 2");
    // The null closing date writes no cell at all, not an empty string.
    EXPECT_EQ(sheet.cell(14, 1), nullptr); // no closing date: an empty cell
    EXPECT_EQ(sheet.cell(14, 2)->value, "14");
    // A blank row, then the summary with its own heading.
    EXPECT_TRUE(sheet.rows[15].empty());
    EXPECT_EQ(sheet.cell(16, 0)->value, "CHAMBER");
    // Row 18 is the second summary row; its TOTAL stays a number.
    EXPECT_EQ(sheet.cell(18, 1)->value, "1.5");
    EXPECT_EQ(sheet.cell(18, 1)->type, r08::testing::XlsxCell::Type::Number);
}

// For each kind: the extension maps to that kind, a folder at the target is refused with an exact
// message, and once the folder is gone the file is written.
TEST_F(Outputs, EveryFileKindGoesThroughTheReplacementFileAndSaysWhyItCannotWrite) {
    const Document doc = report->generate();
    QTemporaryDir folder;
    const struct {
        FileKind kind;
        const char *name;
        const char *message;
    } kinds[] = {{FileKind::Pdf, "out.pdf", "Cannot write the PDF file "},
                 {FileKind::Archive, "out.raf", "Cannot write the archive file "},
                 {FileKind::Spreadsheet, "out.xlsx", "Cannot write the spreadsheet file "}};
    for (const auto &k : kinds) {
        EXPECT_EQ(fileKindOf(k.name), k.kind);
        const QString target = folder.filePath(k.name);
        // A directory at the target path makes the write fail.
        ASSERT_TRUE(QDir().mkdir(target)); // a folder of that name is never replaced
        try {
            writeDocumentFile(doc, k.kind, target);
            ADD_FAILURE() << k.name << " written over a folder";
        } catch (const core::Exception &e) {
            // The message is the kind's prefix, the target path, then ": not a regular file".
            EXPECT_EQ(std::string(e.what()), k.message + target.toStdString() + ": not a regular file");
        }
        ASSERT_TRUE(QDir().rmdir(target));
        writeDocumentFile(doc, k.kind, target);
        EXPECT_GT(QFile(target).size(), 0) << k.name;
        // No file, hidden or not, whose name contains ".r08-" is left in the folder after either
        // the failed or the successful write.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(".r08-").size(), 0);
    }
    // An extension that is not one of the three gives no file kind.
    EXPECT_FALSE(fileKindOf("report.txt"));
    // The archive written in the loop reads back with the same recorded rows.
    EXPECT_EQ(readArchive(folder.filePath("out.raf")).rows, doc.rows);
}

} // namespace
} // namespace r08::report
