#include "platform/report/output/PdfWriter.h"

#include <QPdfWriter>

#include "platform/core/Exception.h"
#include "platform/report/layout/Report.h"
#include "platform/report/output/PagePainter.h"
#include "platform/report/output/PdfOutline.h"

namespace r08::report {

namespace {

DocumentInfo infoOf(const Document &document, const QString &title) {
    DocumentInfo info = document.info;
    if (info.title.empty())
        info.title = title.toStdString();
    return info;
}

} // namespace

PdfStream::PdfStream(const QString &fileName, const QString &title)
    : fileName_(fileName), title_(title), file_(fileName) {
    if (!file_.isOpen())
        cannotWrite(file_.error());
}

PdfStream::~PdfStream() {
    if (painter_.isActive())
        painter_.end();
}

void PdfStream::cannotWrite(const QString &reason) const {
    throw core::Exception("Cannot write the PDF file " + fileName_.toStdString() + ": " +
                          reason.toStdString());
}

void PdfStream::start(const Document &document) {
    // Qt's writer makes the pages straight into the file; the outline and the document information
    // follow as an update appended to its bytes.
    writer_ = std::make_unique<QPdfWriter>(&file_.device());
    writer_->setTitle(QString::fromStdString(infoOf(document, title_).title));
    writer_->setCreator(QStringLiteral("r08"));
    writer_->setPageLayout(pageLayout(document.pageSetup));
    if (!painter_.begin(writer_.get()))
        cannotWrite(QStringLiteral("the PDF writer did not start"));
}

void PdfStream::paint(const Document &document, const Page &page) {
    if (!writer_)
        start(document);
    else
        writer_->newPage();
    paintPage(painter_, page, writer_->resolution() / 25.4);
    ++painted_;
}

void PdfStream::pageFinished(Document &document, int index) {
    Page &page = document.pages[static_cast<std::size_t>(index)];
    paint(document, page);
    page = Page{};
}

void PdfStream::finish(const Document &document) {
    for (std::size_t i = static_cast<std::size_t>(painted_); i < document.pages.size(); ++i)
        paint(document, document.pages[i]);
    if (!writer_) // no pages: the writer's one blank sheet
        start(document);
    if (!painter_.end())
        cannotWrite(QStringLiteral("the PDF writer did not finish"));
    writer_.reset();

    // The update is worked out from the file's own bytes, mapped rather than read: only the parts
    // it looks at (the cross-reference table, the catalog, the page tree) come into memory.
    QFile &out = file_.device();
    if (!out.flush())
        cannotWrite(out.errorString());
    const qint64 size = out.size();
    uchar *bytes = out.map(0, size);
    if (!bytes)
        cannotWrite(out.errorString());
    const QByteArray update =
        pdfOutlineUpdate(QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), size),
                         document.outline, infoOf(document, title_));
    out.unmap(bytes);
    if (!out.seek(size) || out.write(update) != update.size())
        cannotWrite(out.errorString());
    if (!file_.commit())
        cannotWrite(file_.error());
}

void writePdf(const Document &document, const QString &fileName, const QString &title) {
    PdfStream pdf(fileName, title);
    pdf.finish(document);
}

Document writePdf(Report &report, const QString &fileName, const QString &title) {
    PdfStream pdf(fileName, title);
    Document document;
    report.generate(document, pdf);
    pdf.finish(document);
    return document;
}

} // namespace r08::report
