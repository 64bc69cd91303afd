#include "platform/report/output/PdfWriter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "platform/core/Exception.h"
#include "platform/report/output/PagePainter.h"
#include "platform/report/output/PdfOutline.h"
#include "platform/report/output/ReplacementFile.h"

namespace r08::report {

namespace {

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason) {
    throw core::Exception("Cannot write the PDF file " + fileName.toStdString() + ": " + reason.toStdString());
}

} // namespace

void writePdf(const Document &document, const QString &fileName, const QString &title) {
    ReplacementFile file(fileName);
    if (!file.isOpen())
        cannotWrite(fileName, file.error());
    DocumentInfo info = document.info;
    if (info.title.empty())
        info.title = title.toStdString();

    // Qt's writer makes the pages in memory; the outline and the document information follow as an
    // update appended to its bytes, and only the whole reaches the file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QString::fromStdString(info.title));
        writer.setCreator(QStringLiteral("r08"));
        writer.setPageLayout(pageLayout(document.pageSetup));

        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(fileName, QStringLiteral("the PDF writer did not start"));
        const double unitsPerMm = writer.resolution() / 25.4;
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, document.pages[i], unitsPerMm);
        }
        if (!painter.end())
            cannotWrite(fileName, QStringLiteral("the PDF writer did not finish"));
    }
    const QByteArray update = pdfOutlineUpdate(pdf.data(), document.outline, info);
    if (file.device().write(pdf.data()) != pdf.size() || file.device().write(update) != update.size())
        cannotWrite(fileName, file.device().errorString());
    if (!file.commit())
        cannotWrite(fileName, file.error());
}

} // namespace r08::report
