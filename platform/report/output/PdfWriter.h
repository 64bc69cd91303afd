#pragma once

#include <memory>

#include <QPainter>
#include <QString>

#include "platform/report/layout/Document.h"
#include "platform/report/layout/PageSink.h"
#include "platform/report/output/ReplacementFile.h"

class QPdfWriter;

namespace r08::report {

class Report;

// A PDF file made page by page as a generation finishes its pages, on the document's paper,
// orientation and margins, with the fonts embedded as subsets: each page is painted when it comes
// and its operations released, so that no more than the pages being laid out are held. `finish`
// adds the whole document's outline as bookmarks and its title, subject and author (`title` names
// a document that has no title of its own), and only then is the file under `fileName` replaced
// (see ReplacementFile). Throws core::Exception when the file cannot be written.
class PdfStream : public PageSink {
public:
    explicit PdfStream(const QString &fileName, const QString &title = QStringLiteral("Report"));
    ~PdfStream() override;
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;

    // Paints page `index` (pages come in order) and releases its operations.
    void pageFinished(Document &document, int index) override;
    // A PDF keeps no data rows.
    bool keepsRows() const override { return false; }
    // Paints what was not painted yet (a document written whole), then completes the file.
    void finish(const Document &document);

private:
    void start(const Document &document);
    void paint(const Document &document, const Page &page);
    [[noreturn]] void cannotWrite(const QString &reason) const;

    QString fileName_;
    QString title_;
    ReplacementFile file_;
    std::unique_ptr<QPdfWriter> writer_; // from the first page on
    QPainter painter_;
    int painted_ = 0;
};

// Writes every page of `document` into a PDF file (see PdfStream).
void writePdf(const Document &document, const QString &fileName,
              const QString &title = QStringLiteral("Report"));

// Generates `report` straight into a PDF file, page by page (see PdfStream); returns the generated
// document with its pages emptied and no data rows: the page count, the outline, the information.
Document writePdf(Report &report, const QString &fileName, const QString &title = QStringLiteral("Report"));

} // namespace r08::report
