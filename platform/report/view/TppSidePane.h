#pragma once

#include <map>

#include <QWidget>

class QLineEdit;
class QListView;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace r08::report {

class PageThumbnails;
class TppViewer;

// The pane beside a viewer's page: a search box with next and previous (Ctrl+F, anywhere in the
// window, puts the focus in it; Enter finds the next match, Shift+Enter the previous), the document's
// outline and a strip of page thumbnails. A click on an outline node or a thumbnail shows its page;
// both follow the page on view. What it shows comes from the document's outline settings; with
// nothing to show the pane hides itself.
class TppSidePane : public QWidget {
    Q_OBJECT

public:
    explicit TppSidePane(TppViewer &viewer, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return searchBox_; }
    QToolButton *findPrevious() const { return previous_; }
    QToolButton *findNext() const { return next_; }
    QTreeWidget *outline() const { return outline_; }
    QListView *thumbnails() const { return thumbnails_; }
    PageThumbnails *thumbnailModel() const { return model_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void documentChanged();
    void showOutline();
    void pageChanged(int page);
    void find(bool backwards);

    TppViewer &viewer_;
    QWidget *searchRow_;
    QLineEdit *searchBox_;
    QToolButton *previous_;
    QToolButton *next_;
    QSplitter *split_;
    QTreeWidget *outline_;
    QListView *thumbnails_;
    PageThumbnails *model_;
    std::map<int, QTreeWidgetItem *> pageItems_; // the node each page selects
};

} // namespace r08::report
