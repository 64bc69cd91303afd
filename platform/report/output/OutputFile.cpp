/*
 * Maps a file name's extension to an output kind, proposes a default file name in the user's
 * documents folder, and hands a document to the writer for its kind.
 */
#include "platform/report/output/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/report/output/PdfWriter.h"
#include "platform/report/output/ReportArchive.h"
#include "platform/report/output/SpreadsheetWriter.h"

namespace r08::report {

std::optional<FileKind> fileKindOf(const QString &fileName) {
    // suffix() is the part after the last dot, lowered, so "Sales.PDF" is a PDF and "a.tar.raf" an
    // archive; a name without a suffix gives none.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return FileKind::Pdf;
    if (suffix == QLatin1String("raf"))
        return FileKind::Archive;
    if (suffix == QLatin1String("xlsx"))
        return FileKind::Spreadsheet;
    return std::nullopt;
}

QString defaultFileName(FileKind kind, const std::string &pdfName) {
    QString name;
    switch (kind) {
    case FileKind::Pdf:
        // Only the file name part of the report's setting is kept, so "out/Sales.pdf" becomes
        // Sales.pdf in the documents folder.
        name = pdfName.empty() ? QStringLiteral("Report.pdf")
                               : QFileInfo(QString::fromStdString(pdfName)).fileName();
        break;
    case FileKind::Archive:
        name = QStringLiteral("ReportArchive.raf");
        break;
    case FileKind::Spreadsheet:
        name = QStringLiteral("Report.xlsx");
        break;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When no documents folder is known, the home folder is used.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

void writeDocumentFile(const Document &document, FileKind kind, const QString &fileName,
                       const QString &title) {
    switch (kind) {
    case FileKind::Pdf:
        writePdf(document, fileName, title);
        break;
    case FileKind::Archive:
        // The archive takes no title.
        writeArchive(document, fileName);
        break;
    case FileKind::Spreadsheet:
        writeSpreadsheet(document, fileName, title);
        break;
    }
}

} // namespace r08::report
