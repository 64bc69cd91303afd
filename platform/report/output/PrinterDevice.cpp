#include "platform/report/output/PrinterDevice.h"

#include <algorithm>

#include <QPainter>
#include <QPrintDialog>

#include "platform/core/Exception.h"
#include "platform/report/output/PagePainter.h"

namespace r08::report {

namespace {
// The highest page a range may name before the document exists.
constexpr int kUnknownPageCountMax = 9999;
} // namespace

PrinterDevice::PrinterDevice() : printer_(QPrinter::HighResolution) {
}

bool PrinterDevice::setup(int pageCount, int currentPage, QWidget *parent) {
    currentPage_ = currentPage;
    if (!showDialog_)
        return true;
    QPrintDialog dialog(&printer_, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pageCount > 0 ? pageCount : kUnknownPageCountMax);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterDevice::print(const Document &document, const QString &jobName) {
    const int count = static_cast<int>(document.pages.size());
    int from = 1;
    int to = count;
    switch (printer_.printRange()) {
    case QPrinter::PageRange:
        if (printer_.fromPage() > 0) { // 0: no range given, every page
            from = printer_.fromPage();
            to = printer_.toPage();
        }
        break;
    case QPrinter::CurrentPage:
        from = to = currentPage_;
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    // A range beyond the document (a new generation may be shorter) prints what exists of it.
    from = std::max(from, 1);
    to = std::min(to, count);
    if (from > to)
        return;

    printer_.setDocName(jobName);
    printer_.setFullPage(true);
    printer_.setPageLayout(pageLayout(document.pageSetup));
    QPainter painter;
    if (!painter.begin(&printer_))
        throw core::Exception("Cannot start the printer " + printer_.printerName().toStdString());
    const double unitsPerMm = printer_.resolution() / 25.4;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer_.newPage();
        paintPage(painter, document.pages[static_cast<std::size_t>(page - 1)], unitsPerMm);
    }
    painter.end();
}

} // namespace r08::report
