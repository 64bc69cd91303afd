#include "platform/report/output/PdfWriter.h"

#include <QPainter>
#include <QPdfWriter>

#include "platform/core/Exception.h"
#include "platform/report/output/PagePainter.h"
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
    QPdfWriter writer(&file.device());
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("r08"));
    writer.setPageLayout(pageLayout(document.pageSetup));

    QPainter painter;
    if (!painter.begin(&writer))
        cannotWrite(fileName, file.device().errorString());
    const double unitsPerMm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document.pages[i], unitsPerMm);
    }
    if (!painter.end())
        cannotWrite(fileName, file.device().errorString());
    if (!file.commit())
        cannotWrite(fileName, file.error());
}

} // namespace r08::report
