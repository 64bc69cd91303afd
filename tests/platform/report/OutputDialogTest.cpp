// The preview's print dialog: printer or file, each file kind under its default name in the user's
// documents folder until the user names another; a file written from the viewer is the document on
// view, as generated, with no new generation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/report/output/ReportArchive.h"
#include "platform/report/view/OutputDialog.h"
#include "platform/report/view/TppViewer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::report {
namespace {

using namespace testing;

// Expected default path: the name joined to the platform's writable documents folder.
QString documents(const char *name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

// A click on the button's round indicator, where a user aims.
void pick(QRadioButton *button) {
    // x = 8 at half the height lands on the indicator at the button's left edge rather than on its
    // label; {} clicks with no keyboard modifiers.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The second constructor argument enables the file choices; with false, as for printerOnly below,
// every file button is disabled and the printer stays the only output.
TEST(OutputDialog, OffersPrinterAndFilesUnderTheirDefaultNamesAndKeepsWhatTheUserTyped) {
    OutputDialog dialog("Report.pdf", true);
    dialog.show();
    EXPECT_TRUE(dialog.printerButton->isChecked());
    // fileKind() tests false while the printer is chosen, and the file name edit stays disabled
    // until a file kind is picked.
    EXPECT_FALSE(dialog.fileKind());
    EXPECT_FALSE(dialog.fileEdit->isEnabled());

    pick(dialog.archiveButton);
    EXPECT_EQ(dialog.fileKind(), FileKind::Archive);
    EXPECT_EQ(dialog.fileName(), documents("ReportArchive.raf"));
    // The typed path is kept per kind: PDF and spreadsheet then show their own defaults, and
    // picking the archive again brings "/tmp/day.raf" back.
    dialog.fileEdit->setText("/tmp/day.raf");
    pick(dialog.pdfButton);
    EXPECT_EQ(dialog.fileName(), documents("Report.pdf"));
    pick(dialog.spreadsheetButton);
    EXPECT_EQ(dialog.fileName(), documents("Report.xlsx"));
    pick(dialog.archiveButton);
    EXPECT_EQ(dialog.fileName(), "/tmp/day.raf");
    r08::testing::saveArtifact(dialog, "output_dialog");

    OutputDialog printerOnly("Report.pdf", false);
    for (QRadioButton *file :
         {printerOnly.pdfButton, printerOnly.archiveButton, printerOnly.spreadsheetButton})
        EXPECT_FALSE(file->isEnabled());
    // choose() on a printer-only dialog leaves no file kind chosen.
    printerOnly.choose(FileKind::Pdf);
    EXPECT_FALSE(printerOnly.fileKind());
}

TEST(OutputDialog, TheViewerWritesTheDocumentOnViewToTheChosenFileWithoutGeneratingAgain) {
    Tables tables;
    auto report = makeReport(std::string("{") + kSmallPage + R"(,
      "pipeline": "rows", "pipelines": [{"name": "rows"}],
      "bands": [{"kind": "Detail", "name": "row", "height": 20, "objects": [
        {"kind": "TppDBText", "name": "n", "field": "N", "width": 20, "height": 5}]}]})");
    report->pipeline("rows").setDataSource(tables.numbers(7).source());
    int generations = 0;
    // The beforePrint handler counts each generation, so the count shows whether print() generated
    // the report again.
    report->settings().beforePrint = "count";
    report->setHandler("count", [&](const EventSender &) { ++generations; });
    TppViewer viewer;
    viewer.setReport(report.get());
    viewer.generate();
    ASSERT_EQ(generations, 1);

    QTemporaryDir folder;
    const QString archive = folder.filePath("view.raf");
    // A zero-interval timer fires once the event loop runs, which happens inside the modal dialog
    // that print() opens; it keeps firing, so the handler acts only while an OutputDialog is the
    // active modal widget.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<OutputDialog *>(QApplication::activeModalWidget())) {
            pick(dialog->archiveButton);
            dialog->fileEdit->setText(archive);
            // Return accepts the dialog with the typed path, which makes print() write the
            // archive.
            QTest::keyClick(dialog->fileEdit, Qt::Key_Return);
        }
    });
    answer.start(0);
    ASSERT_TRUE(viewer.print());
    // Stopped so this answer does not also act on the dialog of the cancel check below.
    answer.stop();
    EXPECT_EQ(generations, 1);
    // The archive read back has the viewer's pages and recorded rows, one row for each of the
    // seven numbers.
    const Document back = readArchive(archive);
    EXPECT_EQ(back.pages.size(), viewer.document().pages.size());
    EXPECT_EQ(back.rows, viewer.document().rows);
    EXPECT_EQ(back.rows.size(), 7u);

    // A cancel writes nothing.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<OutputDialog *>(QApplication::activeModalWidget()))
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Removed first, so the file's absence afterwards shows the cancelled print() wrote nothing.
    QFile::remove(archive);
    cancel.start(0);
    // print() returns false when the dialog is cancelled with Escape.
    EXPECT_FALSE(viewer.print());
    cancel.stop();
    EXPECT_FALSE(QFile::exists(archive));
}

} // namespace
} // namespace r08::report
