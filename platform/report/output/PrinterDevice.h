#pragma once

#include <QPrinter>

#include "platform/report/layout/Document.h"

class QWidget;

namespace r08::report {

// Output device "Printer": the print dialog (all pages, a page range or the page on view), then
// the chosen pages painted on the printer on the document's paper, orientation and margins.
// Without the dialog the printer's own range settings decide (a PDF printer in tests).
class PrinterDevice {
public:
    PrinterDevice();

    QPrinter &printer() { return printer_; }
    void setShowDialog(bool show) { showDialog_ = show; }
    bool showDialog() const { return showDialog_; }

    // Shows the dialog for a document of `pageCount` pages with `currentPage` (1-based) on view;
    // false when the user cancels. Without the dialog it only records the current page. A
    // `pageCount` of 0 (the document is made after the dialog) lets the range name any page.
    bool setup(int pageCount, int currentPage, QWidget *parent = nullptr);

    // Paints the pages the last setup chose. Throws core::Exception when the printer cannot start.
    void print(const Document &document, const QString &jobName = QStringLiteral("Report"));

private:
    QPrinter printer_;
    bool showDialog_ = true;
    int currentPage_ = 1;
};

} // namespace r08::report
