/*
 * Draws page thumbnails lazily for a list model. data() answers the picture role with a blank
 * sheet and queues the page under the current turn. A zero-interval timer runs drawNext from the
 * event loop, which paints one queued page, caches it in drawn_ and emits dataChanged so the view
 * asks again. setDocument resets all state; setPageCount only appends rows.
 */
#include "platform/report/view/PageThumbnails.h"

#include <cmath>

#include <QPainter>

#include "platform/report/output/PagePainter.h"

namespace r08::report {

PageThumbnails::PageThumbnails(QObject *parent) : QAbstractListModel(parent) {
    timer_.setSingleShot(true);
    // A zero interval fires once control returns to the event loop. drawNext restarts the timer
    // while pages wait, so each pass draws one page.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PageThumbnails::drawNext);
}

void PageThumbnails::setDocument(const Document *document, int pageCount) {
    beginResetModel();
    document_ = document;
    // No document lists nothing, a negative count lists all pages, and anything else lists that
    // many.
    count_ = !document_ ? 0 : pageCount < 0 ? static_cast<int>(document_->pages.size()) : pageCount;
    drawn_.clear();
    waiting_.clear();
    timer_.stop();
    // The blank sheet depends on the paper's proportions, so it is made once per document.
    blank_ = document_ ? sheet() : QPixmap();
    endResetModel();
}

void PageThumbnails::setPageCount(int count) {
    if (!document_ || count <= count_) // a generation only adds pages
        return;
    beginInsertRows({}, count_, count - 1);
    count_ = count;
    endInsertRows();
}

QSize PageThumbnails::thumbnailSize() const {
    if (!document_)
        return QSize(kWidth, kWidth);
    const QSizeF paper = document_->pageSetup.size();
    // The height keeps the paper's proportions: a 210 × 297 sheet gives 150 × 297 / 210 = 212.14,
    // rounded to 212.
    return QSize(kWidth, static_cast<int>(std::lround(kWidth * paper.height() / paper.width())));
}

int PageThumbnails::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count_;
}

QVariant PageThumbnails::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int page = index.row();
    if (role == Qt::DisplayRole)
        return QString::number(page + 1);
    if (role == Qt::ToolTipRole)
        return QStringLiteral("Page %1").arg(page + 1);
    if (role != Qt::DecorationRole)
        return {};
    if (const auto it = drawn_.find(page); it != drawn_.end())
        return it->second;
    // Asking again moves the page to the current turn. data() is const, which is why waiting_ and
    // timer_ are mutable.
    waiting_[page] = turn_;
    if (!timer_.isActive())
        timer_.start();
    return blank_;
}

QPixmap PageThumbnails::sheet() const {
    QPixmap pixmap(thumbnailSize());
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

void PageThumbnails::drawNext() {
    if (!document_ || waiting_.empty())
        return;
    // The first page of those asked for last (a page scrolled past waits for its turn again).
    auto next = waiting_.begin();
    // The highest turn wins. Among equal turns the lowest page wins, as the map is ordered and
    // only a strictly higher turn replaces: {3:0, 7:1, 8:1} gives 7.
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (it->second > next->second)
            next = it;
    const int page = next->first;
    waiting_.erase(next);
    // The turn advances after each page, so later asks outrank earlier ones.
    ++turn_;
    // Skipped when the page is already drawn or lies beyond the listed rows.
    if (!drawn_.contains(page) && page < rowCount()) {
        QPixmap pixmap = blank_;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Drawn over a copy of the blank sheet. The scale turns page units into pixels: a sheet
        // 210 wide gives 150 / 210 ≈ 0.714.
        paintPage(painter, document_->pages[static_cast<std::size_t>(page)],
                  kWidth / document_->pageSetup.size().width());
        painter.end();
        drawn_[page] = pixmap;
        emit dataChanged(index(page), index(page), {Qt::DecorationRole});
    }
    if (!waiting_.empty())
        timer_.start();
}

} // namespace r08::report
