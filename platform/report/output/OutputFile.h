#pragma once

#include <optional>
#include <string>

#include <QString>

#include "platform/report/layout/Document.h"

namespace r08::report {

// The files a generated document can be written to, besides the printer.
enum class FileKind { Pdf, Archive, Spreadsheet };

// The kind a file name's extension names (.pdf, .raf, .xlsx, in any case); none for another.
std::optional<FileKind> fileKindOf(const QString &fileName);

// The file a kind is written to unless the user names another, in the user's documents folder:
// `pdfName` (the report's setting, "Report.pdf" when empty), "ReportArchive.raf", "Report.xlsx".
QString defaultFileName(FileKind kind, const std::string &pdfName = {});

// Writes `document` as `kind` under `fileName` (through a ReplacementFile); `title` is the PDF's
// and the workbook's title. Throws core::Exception when the file cannot be written.
void writeDocumentFile(const Document &document, FileKind kind, const QString &fileName,
                       const QString &title = QStringLiteral("Report"));

} // namespace r08::report
