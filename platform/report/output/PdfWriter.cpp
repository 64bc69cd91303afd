#include "platform/report/output/PdfWriter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/core/Exception.h"
#include "platform/report/output/PagePainter.h"

namespace r08::report {

namespace {

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason) {
    throw core::Exception("Cannot write the PDF file " + fileName.toStdString() + ": " + reason.toStdString());
}

} // namespace

void writePdf(const Document &document, const QString &fileName, const QString &title) {
    // Written beside the target and renamed over it only when every byte reached the disk, so a
    // failed or interrupted write never leaves a broken file nor destroys the previous one.
    // Only a regular file is replaced: a device or a folder of that name is refused, never renamed over.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile())
        cannotWrite(fileName, QStringLiteral("not a regular file"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("r08"));
    writer.setPageLayout(pageLayout(document.pageSetup));

    QPainter painter;
    if (!painter.begin(&writer))
        cannotWrite(fileName, file.errorString());
    const double unitsPerMm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document.pages[i], unitsPerMm);
    }
    if (!painter.end())
        cannotWrite(fileName, file.errorString());
    if (!file.commit())
        cannotWrite(fileName, file.errorString());
}

} // namespace r08::report
