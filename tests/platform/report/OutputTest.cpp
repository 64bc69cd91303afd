// Output: the page painter draws at any scale, cuts texts at their box and keeps borders inside
// theirs, draws the lines the layout kept as it draws the text, and changes the device's state only
// when an operation needs another; a multi-page report written to PDF reads back with its texts, one
// page per page, and renders.

#include <gtest/gtest.h>

#include <filesystem>

#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/core/Exception.h"
#include "platform/report/output/PagePainter.h"
#include "platform/report/output/PdfWriter.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

class Painter : public ::testing::TestWithParam<double> {};

// A page painted at `GetParam()` pixels per millimetre: a text far longer than its box and a box
// with a 1 mm border.
TEST_P(Painter, CutsTextsAtTheirBoxAndDrawsBordersInsideAtAnyScale) {
    const double s = GetParam();
    Page page;
    page.ops.push_back(TextOp{
        "text", QRectF(10, 10, 20, 5), std::string(40, 'W'), Font{}, Alignment::Left, WrapMode::None, {}});
    page.ops.push_back(RectOp{"box", QRectF(40, 10, 20, 10), std::nullopt, QColor(Qt::black), 1});
    QImage image(static_cast<int>(80 * s), static_cast<int>(40 * s), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, s);
    painter.end();

    auto inked = [&](double xMm0, double xMm1, double yMm0, double yMm1) {
        for (int y = static_cast<int>(yMm0 * s); y < static_cast<int>(yMm1 * s); ++y)
            for (int x = static_cast<int>(xMm0 * s); x < static_cast<int>(xMm1 * s); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 30, 10, 15));
    EXPECT_FALSE(inked(30.3, 39, 9, 16));   // nothing beyond the box's right edge
    EXPECT_TRUE(inked(40.1, 40.9, 12, 18)); // the border lies inside the box...
    EXPECT_TRUE(inked(59.1, 59.9, 12, 18));
    EXPECT_FALSE(inked(39, 39.9, 12, 18)); // ...not outside it
    EXPECT_FALSE(inked(60.1, 61, 12, 18));
    EXPECT_FALSE(inked(41.2, 58.8, 11.2, 18.8)); // no fill
}

INSTANTIATE_TEST_SUITE_P(Scales, Painter, ::testing::Values(5.0, 12.0));

// A page's images as painted, and with every line the layout kept dropped so that the painter shapes
// the texts itself (as it does for a document read from an archive).
TEST(Painter, LinesTheLayoutKeptDrawAsTheTextDoes) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 10, "objects": [
          {"kind": "TppLabel", "name": "left", "caption": "Câmara", "left": 2, "height": 4},
          {"kind": "TppLabel", "name": "right", "caption": "Carcaças", "left": 20, "width": 30, "height": 4,
           "alignment": "Right", "font": {"bold": true}},
          {"kind": "TppLabel", "name": "centre", "caption": "Lote אב", "left": 55, "width": 20,
           "height": 4, "alignment": "Center"}]},
        {"kind": "Detail", "name": "row", "height": 5, "grows": true, "objects": [
          {"kind": "TppDBMemo", "name": "memo", "field": "TEXT", "left": 1, "width": 30, "height": 4,
           "wrap": "Word", "alignment": "Right"}]},
        {"kind": "PageFooter", "name": "footer", "height": 10, "objects": [
          {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageDescription", "left": 40,
           "height": 4, "alignment": "Right"}]}
      ]})");
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "carcaça " + std::to_string(i) + (i % 9 == 8 ? "\n\n" : " ");
    report->pipeline("rows").setDataSource(
        tables.add({column("TEXT", db::DataType::dtWideMemo)}, {{text("curto")}, {text(longText)}}).source());
    const Document doc = report->generate();
    ASSERT_GE(doc.pages.size(), 2u);
    for (const char *object : {"left", "right", "centre"})
        EXPECT_EQ(opOf<TextOp>(doc.pages[0], object).lines.size(), 1u) << object;
    EXPECT_GT(opsOf<TextOp>(doc.pages[1], "memo").at(0)->lines.size(), 1u); // the memo went on

    Document shapedByThePainter = doc;
    for (Page &page : shapedByThePainter.pages)
        for (DrawOp &op : page.ops)
            if (auto *t = std::get_if<TextOp>(&op))
                t->lines.clear();
    auto painted = [](const Page &page) {
        QImage image(100 * 8, 100 * 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page, 8);
        return image;
    };
    for (std::size_t p = 0; p < doc.pages.size(); ++p)
        EXPECT_TRUE(painted(doc.pages[p]) == painted(shapedByThePainter.pages[p])) << "page " << p + 1;
}

// A device that records the state the painter hands it before each drawing, as Qt's PDF engine
// (whose kind it claims) writes it into the page.
class StateRecorder : public QPaintDevice {
public:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override {
            penChanges += (state.state() & DirtyPen) ? 1 : 0;
            brushChanges += (state.state() & DirtyBrush) ? 1 : 0;
            clipChanges += (state.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) ? 1 : 0;
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        Type type() const override { return Pdf; }
        int penChanges = 0, brushChanges = 0, clipChanges = 0;
    };

    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

    mutable Engine engine;
};

TEST(Painter, ChangesTheDevicesStateOnlyForAnOperationThatNeedsAnother) {
    struct Case {
        const char *name;
        bool clippedText; // one text among them longer than its box
        int penChanges;   // at most
        int clipChanges;  // at most
    };
    for (const Case &c : {Case{"like items", false, 5, 0}, Case{"one clipped text", true, 7, 2}}) {
        // Twenty cells filled alike, their texts, their rules: three kinds of pen.
        Page page;
        for (int i = 0; i < 20; ++i)
            page.ops.push_back(
                RectOp{"cell", QRectF(10, 10 + 5 * i, 40, 5), QColor(Qt::yellow), std::nullopt, 0});
        for (int i = 0; i < 20; ++i)
            page.ops.push_back(TextOp{"n",
                                      QRectF(10, 10 + 5 * i, 40, 5),
                                      "Carcaça " + std::to_string(i),
                                      Font{},
                                      Alignment::Left,
                                      WrapMode::None,
                                      {}});
        for (int i = 0; i < 20; ++i)
            page.ops.push_back(
                LineOp{"rule", QPointF(10, 15 + 5 * i), QPointF(50, 15 + 5 * i), 0.2, QColor(Qt::black)});
        if (c.clippedText)
            std::get<TextOp>(page.ops[30]).text = std::string(60, 'W');
        StateRecorder device;
        QPainter painter(&device);
        paintPage(painter, page, 1);
        painter.end();
        EXPECT_LE(device.engine.penChanges, c.penChanges) << c.name;
        EXPECT_LE(device.engine.brushChanges, 4) << c.name;
        EXPECT_LE(device.engine.clipChanges, c.clipChanges) << c.name;
        if (c.clippedText) {
            EXPECT_GT(device.engine.clipChanges, 0) << c.name;
        }
    }
}

TEST(Pdf, AMultiPageReportReadsBackWithItsTextsAndRenders) {
    Tables tables;
    auto report = makeReport(R"({
      "page": {"paper": "A4", "orientation": "Landscape"},
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "PageHeader", "name": "header", "height": 15, "objects": [
          {"kind": "TppShape", "name": "band", "width": 284.3, "height": 10, "fill": "silver"},
          {"kind": "TppLabel", "name": "title", "caption": "Mapeamento de Câmaras de Resfriamento", "left": 2,
           "top": 2, "height": 6, "font": {"size": 14, "bold": true}}]},
        {"kind": "Detail", "name": "row", "height": 8, "objects": [
          {"kind": "TppDBText", "name": "n", "field": "N", "left": 2, "width": 20, "height": 4,
           "displayFormat": "'Carcaça '#,0"},
          {"kind": "TppDBMemo", "name": "status", "field": "STATUS", "left": 30, "width": 40, "height": 4},
          {"kind": "TppLine", "name": "rule", "position": "Bottom", "width": 284.3, "height": 8}]},
        {"kind": "PageFooter", "name": "footer", "height": 8, "objects": [
          {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageDescription", "left": 260, "top": 1,
           "height": 4}]}
      ]})");
    std::vector<Row> rows;
    for (int i = 1; i <= 50; ++i)
        rows.push_back({integer(i), text(i % 7 == 0 ? "Graxaria" : "Conforme")});
    report->pipeline("rows").setDataSource(
        tables.add({column("N", db::DataType::dtInt32), column("STATUS", db::DataType::dtWideString)}, rows)
            .source());
    const Document doc = report->generate();
    ASSERT_EQ(doc.pages.size(), 3u); // 21 rows of 8 mm between 21.35 and 189.3 mm

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("report.pdf");
    writePdf(doc, pdf);

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12][.0-9]* x 595[.0-9]* pts \\(A4\\)")))
        << info.toStdString();

    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    const QStringList pages = text.split('\f');
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains("Mapeamento de Câmaras de Resfriamento")) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1))) << p;
    }
    EXPECT_TRUE(pages[0].contains("Carcaça 1 ")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Graxaria"));
    EXPECT_TRUE(pages[2].contains("Carcaça 50"));
    EXPECT_FALSE(pages[0].contains("Carcaça 22"));

    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();

    run("pdftoppm", {"-r", "30", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
    QFile png(dir.filePath("page-1.png"));
    EXPECT_TRUE(png.exists() && png.size() > 0);
}

// Owners and farms from outside: Arabic, Hebrew, emoji and a name with a byte that is not UTF-8, as
// data texts of a report. The PDF holds each whole, in its own script, with the faces that have it;
// the PDF and the page painted as a PNG are left in tests/artifacts.
TEST(Pdf, NamesInOtherScriptsPrintWithTheirOwnLettersAndBadBytesShowAsReplacements) {
    Tables tables;
    auto report = makeReport(R"({
      "page": {"paper": "A4", "orientation": "Landscape"},
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [
        {"kind": "Detail", "name": "row", "height": 8, "objects": [
          {"kind": "TppDBText", "name": "name", "field": "NOME", "left": 2, "width": 120, "height": 6,
           "font": {"size": 12}},
          {"kind": "TppDBText", "name": "right", "field": "NOME", "left": 130, "width": 120, "height": 6,
           "font": {"size": 12, "bold": true}, "alignment": "Right"}]}
      ]})");
    const std::string names[] = {
        "Fazenda São João",
        "مزرعة الأمل", // Arabic: farm of hope
        "חוות הצפון",  // Hebrew: the northern farm
        "Boi \xF0\x9F\x90\x84 \xF0\x9F\x98\x80 Nelore",
        "Jo\xE3o da Silva \xFF\xFE Ltda", // Windows-1252 bytes in a UTF-8 text
    };
    std::vector<Row> rows;
    for (const std::string &name : names)
        rows.push_back({text(name)});
    report->pipeline("rows").setDataSource(
        tables.add({column("NOME", db::DataType::dtWideString)}, rows).source());
    const Document doc = report->generate();
    ASSERT_EQ(doc.pages.size(), 1u);

    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    const QString pdf = QStringLiteral(R08_ARTIFACTS_DIR "/report_text_scripts.pdf");
    writePdf(doc, pdf);
    // Arabic comes back in its joined letter forms; compatibility normalisation reads them as letters.
    const QString extracted =
        run("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC);
    for (const char *expected : {"Fazenda São João", "مزرعة", "الأمل", "חוות", "הצפון", "Nelore",
                                 "Jo\xEF\xBF\xBDo da Silva \xEF\xBF\xBD\xEF\xBF\xBD Ltda"})
        EXPECT_TRUE(extracted.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                     << extracted.toStdString();
    const QString fonts = run("pdffonts", {pdf});
    for (const char *face : {"LiberationSans", "DejaVuSans", "Symbola"})
        EXPECT_TRUE(fonts.contains(face)) << fonts.toStdString();

    // The same page painted on an image: every name inks its box, the right-aligned ones up to its edge.
    const double s = 6;
    QImage image(static_cast<int>(260 * s), static_cast<int>(50 * s), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-doc.pageSetup.margins.left * s, -doc.pageSetup.margins.top * s);
    paintPage(painter, doc.pages[0], s);
    painter.end();
    image.save(QStringLiteral(R08_ARTIFACTS_DIR "/report_text_scripts.png"));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto &right = opsOf<TextOp>(doc.pages[0], "right");
        ASSERT_EQ(right.size(), std::size(names));
        const QRectF box = right[i]->box.translated(-doc.pageSetup.margins.left, -doc.pageSetup.margins.top);
        bool nearEdge = false;
        for (int y = static_cast<int>(box.top() * s); y < static_cast<int>(box.bottom() * s); ++y)
            for (int x = static_cast<int>((box.right() - 2) * s); x < static_cast<int>(box.right() * s); ++x)
                nearEdge = nearEdge || qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(nearEdge) << names[i];
    }
}

TEST(Pdf, AFileThatCannotBeWrittenIsReported) {
    Document doc;
    doc.pages.emplace_back();
    EXPECT_THROW(writePdf(doc, "/nonexistent-directory/report.pdf"), core::Exception);
}

} // namespace
} // namespace r08::report
