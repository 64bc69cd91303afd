#include "platform/report/PdfWriter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/core/Exception.h"
#include "platform/report/PagePainter.h"

namespace r08::report {

void writePdf(const Document &document, const QString &fileName, const QString &title) {
    const PageSetup &setup = document.pageSetup;
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("r08"));
    QPageLayout layout(
        QPageSize(QSizeF(setup.paperWidth, setup.paperHeight), QPageSize::Millimeter),
        setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(setup.margins.left, setup.margins.top, setup.margins.right, setup.margins.bottom),
        QPageLayout::Millimeter);
    // The document's coordinates start at the sheet's corner, margins included.
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);

    QPainter painter;
    if (!painter.begin(&writer))
        throw core::Exception("Cannot write the PDF file " + fileName.toStdString());
    const double unitsPerMm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document.pages[i], unitsPerMm);
    }
    if (!painter.end())
        throw core::Exception("Cannot write the PDF file " + fileName.toStdString());
}

} // namespace r08::report
