#include "platform/report/view/TppViewer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include "platform/report/layout/Report.h"
#include "platform/report/output/PagePainter.h"
#include "platform/report/view/OutputDialog.h"

namespace r08::report {

namespace {

constexpr int kLineIncrement = 20; // pixels per scroll-bar arrow step

// Restores the report's output device however the printer generation ends.
class DeviceSwitch {
public:
    DeviceSwitch(Report &report, std::string device)
        : report_(report), saved_(std::exchange(report.settings().deviceType, std::move(device))) {}
    ~DeviceSwitch() { report_.settings().deviceType = saved_; }
    DeviceSwitch(const DeviceSwitch &) = delete;
    DeviceSwitch &operator=(const DeviceSwitch &) = delete;

private:
    Report &report_;
    std::string saved_;
};

// Thrown from the page hand-over to end a generation the window no longer wants.
struct GenerationStopped {};

} // namespace

// Takes the generation's pages into the viewer.
class TppViewer::Feed : public PageSink {
public:
    explicit Feed(TppViewer &viewer) : viewer_(viewer) {}
    void pageFinished(Document &, int index) override { viewer_.pageFinished(index); }

private:
    TppViewer &viewer_;
};

TppViewer::TppViewer(QWidget *parent) : QAbstractScrollArea(parent) {
    // The vertical bar is shown only when the page does not fit; updateLayout decides it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kLineIncrement);
    horizontalScrollBar()->setSingleStep(kLineIncrement);
    viewport()->setAutoFillBackground(false);
    updateLayout();
}

void TppViewer::generate() {
    if (!report_ || generating_)
        return;
    generating_ = true;
    finished_ = 0;
    stopRequested_ = false;
    showDocument(Document{});
    setStatus(QStringLiteral("Generating"));
    Feed feed(*this);
    try {
        report_->generate(document_, feed);
    } catch (const GenerationStopped &) {
        endGeneration(false);
        return;
    } catch (...) {
        endGeneration(false);
        throw;
    }
    endGeneration(true);
    // What waited for the whole document.
    if (const auto search = std::exchange(findWaiting_, std::nullopt))
        find(search->first, search->second);
    if (std::exchange(printWaiting_, false))
        print();
}

void TppViewer::pageFinished(int index) {
    finished_ = index + 1;
    if (finished_ == 1) {
        emit documentChanged(); // the document's settings are known from its first page on
        updateLayout();
        gotoPage(1);
    } else {
        emit pagesAdded(finished_);
    }
    showPageStatus();
    // The window's turn between pages: the new page is painted and what the user did meanwhile is
    // handled (paging, zoom, scrolling, closing; printing and searching wait for the end). Nothing
    // handled here can replace the document being laid out: generate and setDocument refuse now.
    QCoreApplication::processEvents();
    if (stopRequested_)
        throw GenerationStopped{};
}

void TppViewer::endGeneration(bool complete) {
    generating_ = false;
    stopRequested_ = false;
    if (!complete) {
        // What was being laid out is no page yet; what waited for the whole is not done.
        document_.pages.resize(static_cast<std::size_t>(finished_));
        printWaiting_ = false;
        findWaiting_.reset();
    }
    emit generationFinished();
    if (currentPage_ == 0)
        gotoPage(1);
    if (document_.pages.empty())
        setStatus(QStringLiteral("No pages"));
    else
        showPageStatus();
}

void TppViewer::setDocument(Document document) {
    if (!generating_)
        showDocument(std::move(document));
}

void TppViewer::showDocument(Document document) {
    document_ = std::move(document);
    currentPage_ = 0;
    searchTerm_.clear();
    matches_.clear();
    currentMatch_ = -1;
    emit documentChanged();
    updateLayout();
    gotoPage(1);
    if (document_.pages.empty())
        setStatus(QStringLiteral("No pages"));
}

Document TppViewer::takeDocument() {
    if (generating_)
        return {};
    Document document = std::move(document_);
    showDocument(Document{});
    return document;
}

void TppViewer::gotoPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    if (page == currentPage_)
        return;
    currentPage_ = page;
    setScrollPosition(0);
    viewport()->update();
    showPageStatus();
    emit pageChanged(currentPage_);
}

void TppViewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    updateLayout();
}

void TppViewer::setZoomPercentage(int percentage) {
    zoomPercentage_ = std::max(percentage, kMinPercentage);
    setZoomSetting(zsPercentage);
}

int TppViewer::scrollPosition() const {
    return verticalScrollBar()->value();
}
int TppViewer::scrollMaximum() const {
    return verticalScrollBar()->maximum();
}
int TppViewer::lineIncrement() const {
    return verticalScrollBar()->singleStep();
}
void TppViewer::setScrollPosition(int position) {
    verticalScrollBar()->setValue(position);
}

bool TppViewer::print() {
    if (generating_) {
        printWaiting_ = true;
        setStatus(QStringLiteral("Printing once the last page is laid out"));
        return false;
    }
    if (pageCount() == 0 && !report_)
        return false;
    std::optional<FileKind> kind = outputKind_;
    QString fileName = outputFileName_;
    if (printer_.showDialog()) {
        const FileOutput &files = report_ ? report_->settings().fileOutput : FileOutput{};
        OutputDialog dialog(files.fileName, files.allowed, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        kind = dialog.fileKind();
        fileName = dialog.fileName();
    }
    if (kind) {
        // A file keeps the document as it was generated for the screen: no new generation.
        setStatus(QStringLiteral("Printing"));
        try {
            writeDocumentFile(document_, *kind, fileName,
                              QString::fromStdString(report_ ? report_->settings().printJobName : "Report"));
        } catch (...) {
            showPageStatus();
            throw;
        }
        showPageStatus();
        return true;
    }
    if (!printer_.setup(pageCount(), currentPage_, this))
        return false;
    setStatus(QStringLiteral("Printing"));
    try {
        if (report_) {
            DeviceSwitch toPrinter(*report_, "Printer");
            printer_.print(report_->generate(), QString::fromStdString(report_->settings().printJobName));
        } else {
            printer_.print(document_);
        }
    } catch (...) {
        showPageStatus();
        throw;
    }
    showPageStatus();
    return true;
}

QPoint TppViewer::pageOrigin() const {
    const QSize content = contentSize();
    // A page smaller than the viewport is centred; a larger one scrolls.
    const int x = std::max(0, (viewport()->width() - content.width()) / 2) - horizontalScrollBar()->value();
    const int y = std::max(0, (viewport()->height() - content.height()) / 2) - verticalScrollBar()->value();
    return QPoint(x + kSurround, y + kSurround);
}

void TppViewer::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (currentPage_ == 0)
        return;
    const QSizeF sheet = document_.pageSetup.size();
    painter.translate(pageOrigin());
    painter.fillRect(QRectF(0, 0, sheet.width() * scale_, sheet.height() * scale_),
                     palette().color(QPalette::Base));
    painter.setClipRect(QRectF(0, 0, sheet.width() * scale_, sheet.height() * scale_));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, document_.pages[static_cast<std::size_t>(currentPage_ - 1)], scale_);
    // Search matches over the text, translucent so that the text stays readable.
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        if (matches_[i].page != currentPage_ - 1)
            continue;
        const QRectF &box = matches_[i].box;
        const bool current = static_cast<int>(i) == currentMatch_;
        painter.fillRect(
            QRectF(box.x() * scale_, box.y() * scale_, box.width() * scale_, box.height() * scale_),
            current ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 110));
    }
}

bool TppViewer::find(const QString &term, bool backwards) {
    if (generating_) {
        findWaiting_.emplace(term, backwards);
        setStatus(QStringLiteral("Searching once the last page is laid out"));
        return false;
    }
    if (term != searchTerm_) {
        searchTerm_ = term;
        matches_ = findText(document_, term);
        currentMatch_ = -1;
        // A new term starts at the page on view: its first match there or after it (backwards, its
        // last match there or before it).
        const int page = std::max(currentPage_ - 1, 0);
        const int count = static_cast<int>(matches_.size());
        for (int i = 0; i < count && currentMatch_ < 0; ++i) {
            const int at = backwards ? count - 1 - i : i;
            if (backwards ? matches_[at].page <= page : matches_[at].page >= page)
                currentMatch_ = at;
        }
        if (currentMatch_ < 0 && count > 0)
            currentMatch_ = backwards ? count - 1 : 0;
    } else if (!matches_.empty()) {
        const int count = static_cast<int>(matches_.size());
        currentMatch_ = ((currentMatch_ + (backwards ? -1 : 1)) % count + count) % count;
    }
    if (matches_.empty()) {
        viewport()->update();
        if (!term.isEmpty())
            setStatus(QStringLiteral("\"%1\" not found").arg(term));
        return false;
    }
    const TextMatch &match = matches_[static_cast<std::size_t>(currentMatch_)];
    gotoPage(match.page + 1);
    scrollToMatch(match);
    viewport()->update();
    setStatus(QStringLiteral("Page %1 of %2 - match %3 of %4")
                  .arg(currentPage_)
                  .arg(pageCount())
                  .arg(currentMatch_ + 1)
                  .arg(matches_.size()));
    return true;
}

void TppViewer::scrollToMatch(const TextMatch &match) {
    // The match a third of the way down the view, when the page is taller than the view.
    const int top = static_cast<int>(match.box.top() * scale_) + kSurround;
    setScrollPosition(std::clamp(top - viewport()->height() / 3, 0, scrollMaximum()));
    QScrollBar &across = *horizontalScrollBar();
    const int left = static_cast<int>(match.box.left() * scale_) + kSurround;
    if (left < across.value() || left > across.value() + viewport()->width() - kSurround)
        across.setValue(std::clamp(left - viewport()->width() / 3, 0, across.maximum()));
}

void TppViewer::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

void TppViewer::setStatus(const QString &text) {
    if (text == statusText_)
        return;
    statusText_ = text;
    emit statusChanged(statusText_);
}

void TppViewer::showPageStatus() {
    if (generating_)
        setStatus(QStringLiteral("Page %1 of %2 so far").arg(currentPage_).arg(pageCount()));
    else
        setStatus(QStringLiteral("Page %1 of %2").arg(currentPage_).arg(pageCount()));
}

double TppViewer::pixelsPerMmAt100() const {
    return logicalDpiX() / 25.4;
}

QSize TppViewer::contentSize() const {
    const QSizeF sheet = document_.pageSetup.size();
    return QSize(static_cast<int>(std::ceil(sheet.width() * scale_)) + 2 * kSurround,
                 static_cast<int>(std::ceil(sheet.height() * scale_)) + 2 * kSurround);
}

void TppViewer::updateLayout() {
    const QSizeF sheet = document_.pageSetup.size();
    // A viewer too small for the fitting zooms still shows a legible page.
    const double minimum = kMinPercentage / 100.0 * pixelsPerMmAt100();
    const double byHeight = (viewport()->height() - 2 * kSurround) / sheet.height();
    const auto scaleFor = [&](int width) {
        const double byWidth = (width - 2 * kSurround) / sheet.width();
        switch (zoomSetting_) {
        case zsPageWidth:
            return std::max(byWidth, minimum);
        case zsWholePage:
            return std::max(std::min(byWidth, byHeight), minimum);
        case zsPercentage:
            break;
        }
        return std::max(zoomPercentage_ / 100.0 * pixelsPerMmAt100(), minimum);
    };
    // The bar is decided from the width without it, so that showing it (and narrowing a page-width
    // page) cannot take it away again.
    const int bar = verticalScrollBar()->sizeHint().width();
    const bool barShown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const int fullWidth = viewport()->width() + (barShown ? bar : 0);
    scale_ = scaleFor(fullWidth);
    const bool needsBar = contentSize().height() > viewport()->height();
    if (needsBar)
        scale_ = scaleFor(fullWidth - bar);
    if (needsBar != barShown)
        setVerticalScrollBarPolicy(needsBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    const QSize content = contentSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    viewport()->update();
}

} // namespace r08::report
