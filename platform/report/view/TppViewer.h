#pragma once

#include <optional>

#include <QAbstractScrollArea>
#include <QString>

#include "platform/report/layout/Document.h"
#include "platform/report/output/OutputFile.h"
#include "platform/report/output/PrinterDevice.h"
#include "platform/report/view/TextSearch.h"

namespace r08::report {

class Report;

// Shows one page of a generated document at a time, centred on a grey surround, at a zoom that
// follows the viewer's size (page width, whole page) or a fixed percentage. Scrolls with its own
// scroll bars; the scroll position, maximum and line increment are exposed so that a window can
// scroll by keys.
class TppViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum ZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

    static constexpr int kSurround = 30;      // grey pixels around the page
    static constexpr int kMinPercentage = 25; // smaller zooms are raised to this

    explicit TppViewer(QWidget *parent = nullptr);

    Report *report() const { return report_; }
    void setReport(Report *report) { report_ = report; }
    // Generates the report into the viewer and shows its first page; errors propagate and leave
    // the pages shown before.
    void generate();
    void setDocument(Document document);
    const Document &document() const { return document_; }

    int pageCount() const { return static_cast<int>(document_.pages.size()); }
    int currentPage() const { return currentPage_; } // 1-based; 0 without pages
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(currentPage_ - 1); }
    void nextPage() { gotoPage(currentPage_ + 1); }
    void lastPage() { gotoPage(pageCount()); }
    // Numbers outside the document are clamped to its first or last page.
    void gotoPage(int page);

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return zoomPercentage_; }
    // Switches to zsPercentage; below kMinPercentage shows kMinPercentage.
    void setZoomPercentage(int percentage);
    // Screen pixels to the millimetre at the current zoom.
    double scale() const { return scale_; }

    int scrollPosition() const;
    int scrollMaximum() const;
    int lineIncrement() const;
    void setScrollPosition(int position);

    // The printer used by print(); its dialog can be turned off and its printer set up beforehand.
    PrinterDevice &printerDevice() { return printer_; }
    // Shows the print dialog (OutputDialog): for a file, writes the document on view as it was
    // generated; for the printer, shows the printer's dialog with the page on view as the current
    // page, generates the report again for the printer (its print-time events run again) and
    // prints, or without a report prints the document on view. False when a dialog was cancelled
    // or there is nothing. With the printer's dialog turned off, the file set by setOutputFile, if
    // any, is written in place of printing.
    bool print();
    void setOutputFile(std::optional<FileKind> kind, const QString &fileName = {}) {
        outputKind_ = kind;
        outputFileName_ = fileName;
    }

    QString statusText() const { return statusText_; }

    // ---- Text search ----
    // Finds `term` (folded, see foldForSearch): a new term starts from the page on view, the same
    // term again moves to the next match (the previous one backwards), round the document's end.
    // Shows the match's page scrolled to it; every match on the page is highlighted, the current one
    // more strongly. False when the term is nowhere.
    bool find(const QString &term, bool backwards = false);
    const std::vector<TextMatch> &matches() const { return matches_; }
    int currentMatch() const { return currentMatch_; } // index in matches(); -1 for none

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);
    void documentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStatus(const QString &text);
    void showPageStatus();
    double pixelsPerMmAt100() const;
    void updateLayout();
    QSize contentSize() const;
    QPoint pageOrigin() const; // the sheet's top-left corner in the viewport
    void scrollToMatch(const TextMatch &match);

    Report *report_ = nullptr;
    Document document_;
    PrinterDevice printer_;
    std::optional<FileKind> outputKind_;
    QString outputFileName_;
    int currentPage_ = 0;
    ZoomSetting zoomSetting_ = zsPageWidth;
    int zoomPercentage_ = 100;
    double scale_ = 1;
    QString statusText_;
    QString searchTerm_;
    std::vector<TextMatch> matches_;
    int currentMatch_ = -1;
};

} // namespace r08::report
