/*
 * Turns a document's printed data rows into an .xlsx workbook. sheetTables picks two groups of
 * rows: the largest body group outside the summary and the largest inside it. columns() derives
 * each table's header from the fields those rows name, and Sheet writes the header and the rows as
 * typed cells. writeSpreadsheet has libxlsxwriter build the workbook in a private temporary folder
 * and closes it. It then reads the bytes back and writes them through a ReplacementFile, so the
 * user's name only receives a complete file. Every failure is thrown as core::Exception through
 * cannotWrite.
 */
#include "platform/report/output/SpreadsheetWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "platform/core/Exception.h"
#include "platform/report/output/ReplacementFile.h"

namespace r08::report {

namespace {

// The body with the most rows among those `in` accepts; the first printed on a tie.
std::vector<const PrintedRow *> largestBody(const Document &document, bool inSummary) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const PrintedRow *>> byBody;
    for (const PrintedRow &row : document.rows) {
        if (row.inSummary != inSummary)
            continue;
        // operator[] creates an empty entry the first time a body is met, so `order` records each
        // body once, at its first row.
        auto &rows = byBody[row.body];
        if (rows.empty())
            order.push_back(row.body);
        rows.push_back(&row);
    }
    std::vector<const PrintedRow *> best;
    // Only a strictly larger group replaces `best`, so the earliest body wins a tie: bodies A with
    // 3 rows, B with 5 and C with 5 give B. When no row matches `inSummary`, the result is empty.
    for (const std::string &body : order)
        if (byBody[body].size() > best.size())
            best = byBody[body];
    return best;
}

// The columns of a table: every field its rows name, context fields first, in order of appearance.
std::vector<std::string> columns(const std::vector<const PrintedRow *> &rows) {
    std::vector<std::string> out;
    const auto add = [&](const std::vector<PrintedValue> &values) {
        for (const PrintedValue &v : values)
            if (std::find(out.begin(), out.end(), v.field) == out.end())
                out.push_back(v.field);
    };
    // All context fields of all rows come before any value field, and a repeated field keeps its
    // first position. Row 1 with context {chamber} and values {weight}, and row 2 with values
    // {weight, grade}, give chamber, weight, grade.
    for (const PrintedRow *row : rows)
        add(row->context);
    for (const PrintedRow *row : rows)
        add(row->values);
    return out;
}

// Writes tables into one worksheet. The three formats are created once on the workbook and shared
// by every cell that uses them: a bold header with a thin bottom border, a date, and a date with
// time.
class Sheet {
public:
    Sheet(lxw_workbook *book, lxw_worksheet *sheet) : sheet_(sheet) {
        header_ = workbook_add_format(book);
        format_set_bold(header_);
        format_set_bottom(header_, LXW_BORDER_THIN);
        date_ = workbook_add_format(book);
        format_set_num_format(date_, "dd/mm/yyyy");
        dateTime_ = workbook_add_format(book);
        format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
    }

    // Writes the table from `row`; returns the row after it.
    lxw_row_t table(lxw_row_t row, const std::vector<std::string> &names,
                    const std::vector<const PrintedRow *> &rows) {
        for (std::size_t c = 0; c < names.size(); ++c)
            worksheet_write_string(sheet_, row, col(c), names[c].c_str(), header_);
        ++row;
        for (const PrintedRow *printed : rows) {
            for (const auto *values : {&printed->context, &printed->values})
                for (const PrintedValue &v : *values) {
                    // `names` must hold every field these rows carry, as columns() of the same
                    // rows does. The value then lands in its field's column, wherever it sits in
                    // the row.
                    const auto at = std::find(names.begin(), names.end(), v.field);
                    cell(row, col(static_cast<std::size_t>(at - names.begin())), v);
                }
            // Each printed row takes one sheet row, even when all its values are Null.
            ++row;
        }
        return row;
    }

    lxw_worksheet *sheet() const { return sheet_; }

private:
    static lxw_col_t col(std::size_t c) { return static_cast<lxw_col_t>(c); }

    void cell(lxw_row_t row, lxw_col_t col, const PrintedValue &v) {
        switch (v.kind) {
        // A Null value leaves its cell empty.
        case PrintedValue::Kind::Null:
            break;
        case PrintedValue::Kind::Number:
            worksheet_write_number(sheet_, row, col, v.number, nullptr);
            break;
        case PrintedValue::Kind::Date: // a day count from 30/12/1899, as the sheet counts them
            worksheet_write_number(sheet_, row, col, v.number,
                                   v.number == std::floor(v.number) ? date_ : dateTime_);
            break;
        case PrintedValue::Kind::Text:
            worksheet_write_string(sheet_, row, col, v.text.c_str(), nullptr);
            break;
        }
    }

    lxw_worksheet *sheet_;
    lxw_format *header_ = nullptr;
    lxw_format *date_ = nullptr;
    lxw_format *dateTime_ = nullptr;
};

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason) {
    throw core::Exception("Cannot write the spreadsheet file " + fileName.toStdString() + ": " +
                          reason.toStdString());
}

} // namespace

SheetTables sheetTables(const Document &document) {
    // Lines come from rows outside the summary section and summary rows from inside it, each the
    // largest body there.
    return {largestBody(document, false), largestBody(document, true)};
}

void writeSpreadsheet(const Document &document, const QString &fileName, const QString &title) {
    // The library writes to a name of its own: a private folder, then the bytes go through a
    // replacement file like every other output.
    QTemporaryDir scratch;
    // The temporary folder and everything in it are removed when `scratch` goes out of scope,
    // including when an exception leaves early.
    if (!scratch.isValid())
        cannotWrite(fileName, scratch.errorString());
    const QByteArray scratchName = QFile::encodeName(scratch.filePath(QStringLiteral("report.xlsx")));
    const QByteArray titleText = title.toUtf8();
    // These byte arrays are declared before the workbook and live until the function returns, past
    // workbook_close, so the pointers handed to the library stay valid. `tmpdir` keeps the
    // library's own working files inside the private folder.
    const QByteArray scratchFolder = QFile::encodeName(scratch.path());

    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(scratchFolder.constData());
    lxw_workbook *book = workbook_new_opt(scratchName.constData(), &options);
    if (!book)
        cannotWrite(fileName, QStringLiteral("the workbook cannot be created"));
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>(titleText.constData());
    properties.subject = const_cast<char *>(titleText.constData());
    properties.author = const_cast<char *>("r08");
    workbook_set_properties(book, &properties);

    // The title is also the worksheet name. The library returns null for a name it does not
    // accept, and the workbook is closed, which frees it, before throwing.
    lxw_worksheet *worksheet = workbook_add_worksheet(book, titleText.constData());
    if (!worksheet) {
        workbook_close(book);
        cannotWrite(fileName, QStringLiteral("'") + title + QStringLiteral("' is not a worksheet name"));
    }
    Sheet sheet(book, worksheet);
    const SheetTables tables = sheetTables(document);
    const std::vector<std::string> lineColumns = columns(tables.lines);
    // The lines table starts at row 0. With 3 columns and 10 lines, the header is row 0, the data
    // is rows 1 to 10, and afterLines is 11.
    const lxw_row_t afterLines = sheet.table(0, lineColumns, tables.lines);
    // Keeps the header row in view while scrolling.
    worksheet_freeze_panes(sheet.sheet(), 1, 0);
    // The filter spans the header through the last line, rows 0 to 10 and columns 0 to 2 in the
    // example above. It is skipped when there are no columns, since size() - 1 would wrap around.
    if (!lineColumns.empty())
        worksheet_autofilter(sheet.sheet(), 0, 0, afterLines - 1,
                             static_cast<lxw_col_t>(lineColumns.size() - 1));
    // Sets every line column to width 16. max with 1 keeps the range at column 0 when there are no
    // columns, instead of wrapping.
    worksheet_set_column(sheet.sheet(), 0,
                         static_cast<lxw_col_t>(std::max<std::size_t>(lineColumns.size(), 1) - 1), 16,
                         nullptr);
    if (!tables.summary.empty())
        sheet.table(afterLines + 1, columns(tables.summary), tables.summary);
    // workbook_close writes the file and frees the workbook. An error means the scratch file
    // cannot be relied on, so nothing reaches the user's name.
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
        cannotWrite(fileName, QString::fromUtf8(lxw_strerror(error)));

    QFile written(QFile::decodeName(scratchName));
    if (!written.open(QIODevice::ReadOnly))
        cannotWrite(fileName, written.errorString());
    const QByteArray bytes = written.readAll();
    ReplacementFile file(fileName);
    if (!file.isOpen())
        cannotWrite(fileName, file.error());
    // A short write counts as a failure.
    if (file.device().write(bytes) != bytes.size())
        cannotWrite(fileName, file.device().errorString());
    // Only commit puts the bytes under the user's name. On failure the ReplacementFile removes its
    // temporary file, and the scratch folder goes with `scratch`.
    if (!file.commit())
        cannotWrite(fileName, file.error());
}

} // namespace r08::report
