#pragma once

#include <vector>

#include <QString>

#include "platform/report/layout/Document.h"

namespace r08::report {

// The data of a document as a sheet: the lines (the detail rows of the report body that printed
// the most rows outside the summary section, each with the values of the group headers it printed
// under, a carcass line with its chamber's values, say) and after them the summary (the rows of the
// body that printed the most inside the summary section). On a tie the body printed first wins.
struct SheetTables {
    std::vector<const PrintedRow *> lines;
    std::vector<const PrintedRow *> summary;
};
SheetTables sheetTables(const Document &document);

// Writes the tables as an .xlsx workbook with one worksheet `title`: a bold header row naming the
// fields, frozen and filtered, one row per line with numbers and dates as typed cells, then a blank
// row, the summary's header row and its rows. Title and subject are `title`; the file is replaced
// only by a whole new one (see ReplacementFile). Throws core::Exception when it cannot be written.
void writeSpreadsheet(const Document &document, const QString &fileName,
                      const QString &title = QStringLiteral("Report"));

} // namespace r08::report
