#pragma once

#include <map>

#include <QAbstractListModel>
#include <QPixmap>
#include <QTimer>

#include "platform/report/layout/Document.h"

namespace r08::report {

// The pages of a document as small pictures for a list view, drawn lazily: a page the view asks for
// first shows a blank sheet and is drawn later, one page per turn of the event loop, so that opening
// a long document never waits for its thumbnails and only the pages scrolled into view are drawn.
class PageThumbnails : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kWidth = 150; // pixels; the height follows the sheet's proportions

    explicit PageThumbnails(QObject *parent = nullptr);

    // The document must outlive the model or the next call. Its first `pageCount` pages are listed
    // (all of them when negative): a document still being generated grows by setPageCount.
    void setDocument(const Document *document, int pageCount = -1);
    void setPageCount(int count);
    QSize thumbnailSize() const;
    // Pages drawn so far.
    int drawnCount() const { return static_cast<int>(drawn_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void drawNext();
    QPixmap sheet() const; // a blank page with its edge

    const Document *document_ = nullptr;
    int count_ = 0;
    std::map<int, QPixmap> drawn_;
    // Pages asked for and not drawn, with the turn they were last asked in: the latest turn's pages
    // (those in view now) are drawn first, top to bottom.
    mutable std::map<int, int> waiting_;
    int turn_ = 0;
    mutable QTimer timer_;
    QPixmap blank_;
};

} // namespace r08::report
