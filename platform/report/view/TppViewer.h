#pragma once

#include <optional>
#include <utility>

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
//
// A generation shows its first page as soon as it is laid out, and the rest of the pages follow.
// At each page the event loop gets a turn: the page is painted and the user's input is handled, so
// the window can be paged, zoomed, scrolled and closed while the pages come. Meanwhile the page
// count and the last page are those finished so far; printing, writing a file and searching asked
// meanwhile wait for the last page and then run; stopGeneration (the window closing) ends it at the
// next page. A second generation asked meanwhile, and a document set or taken, are refused. The
// viewer must not be destroyed while it generates: closing its window is how a generation ends.
class TppViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum ZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

    static constexpr int kSurround = 30;      // grey pixels around the page
    static constexpr int kMinPercentage = 25; // smaller zooms are raised to this

    explicit TppViewer(QWidget *parent = nullptr);

    Report *report() const { return report_; }
    void setReport(Report *report) { report_ = report; }
    // Generates the report into the viewer, showing its first page as soon as it is laid out and
    // the others as they come; returns when the last page is done or the generation was stopped
    // (the pages finished by then stay). Errors propagate, the pages finished before them kept.
    // Asked again while generating (from a handler in one of its turns), does nothing.
    void generate();
    bool generating() const { return generating_; }
    // Ends a generation in progress once the page being laid out is done.
    void stopGeneration() { stopRequested_ = generating_; }
    // Shows `document` in place of the one on view; while generating, does nothing.
    void setDocument(Document document);
    // The document on view; while generating, its pages past pageCount() are still being laid out.
    const Document &document() const { return document_; }
    // Hands the document over, leaving the viewer empty: a caller that keeps it needs no copy.
    // While generating, the document stays and an empty one is returned.
    Document takeDocument();

    // The pages finished so far while generating.
    int pageCount() const { return generating_ ? finished_ : static_cast<int>(document_.pages.size()); }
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
    // any, is written in place of printing. Asked while generating, it runs when the last page is
    // done (false now).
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
    // more strongly. False when the term is nowhere. Asked while generating, the search runs over
    // the whole document when the last page is done (false now).
    bool find(const QString &term, bool backwards = false);
    const std::vector<TextMatch> &matches() const { return matches_; }
    int currentMatch() const { return currentMatch_; } // index in matches(); -1 for none

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);
    // A new document is on view (while generating, from its first page on).
    void documentChanged();
    // More pages of the document being generated are finished: `count` in all.
    void pagesAdded(int count);
    // The generation has ended: the page count is final and the outline is there.
    void generationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Feed;

    void showDocument(Document document);
    void pageFinished(int index);
    void endGeneration(bool complete);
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

    // ---- Generation in progress ----
    bool generating_ = false;
    int finished_ = 0; // pages finished so far
    bool stopRequested_ = false;
    bool printWaiting_ = false;
    std::optional<std::pair<QString, bool>> findWaiting_; // term, backwards
};

} // namespace r08::report
