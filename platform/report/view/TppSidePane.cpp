/*
 * Builds the preview's side pane: a search row, an outline tree and a thumbnail strip in a
 * vertical splitter, all driven by a TppViewer. Clicks on outline items and thumbnails, and search
 * requests, go to the viewer. The viewer's signals come back here: a new document resets the strip
 * and outline, added pages grow the strip, and a finished generation sets the final count and
 * outline. A page change selects that page's thumbnail and outline node, found through pageItems_,
 * a map from 0-based page to item.
 */
#include "platform/report/view/TppSidePane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/report/view/PageThumbnails.h"
#include "platform/report/view/TppViewer.h"

namespace r08::report {

namespace {

// The viewer's pages are 1-based, so every jump adds one to this value.
constexpr int kPageRole = Qt::UserRole; // an outline item's 0-based page

// Fills `item` from `node` and recurses into the children. Each child item is created with its
// parent item and belongs to it.
QTreeWidgetItem *addNode(const OutlineNode &node, QTreeWidgetItem *item,
                         std::map<int, QTreeWidgetItem *> &pages) {
    item->setText(0, QString::fromStdString(node.caption));
    item->setData(0, kPageRole, node.page);
    // A page's own node, where there is one, stands for it over its section's.
    if (node.children.empty() || !pages.contains(node.page))
        pages[node.page] = item;
    for (const OutlineNode &child : node.children)
        addNode(child, new QTreeWidgetItem(item), pages);
    return item;
}

} // namespace

TppSidePane::TppSidePane(TppViewer &viewer, QWidget *parent) : QWidget(parent), viewer_(viewer) {
    searchRow_ = new QWidget(this);
    searchBox_ = new QLineEdit(searchRow_);
    searchBox_->setObjectName("searchBox");
    searchBox_->setPlaceholderText(QStringLiteral("Find"));
    searchBox_->setClearButtonEnabled(true);
    previous_ = new QToolButton(searchRow_);
    previous_->setArrowType(Qt::UpArrow);
    previous_->setToolTip(QStringLiteral("Previous match (Shift+Enter)"));
    next_ = new QToolButton(searchRow_);
    next_->setArrowType(Qt::DownArrow);
    next_->setToolTip(QStringLiteral("Next match (Enter)"));
    auto *row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(searchBox_, 1);
    row->addWidget(previous_);
    row->addWidget(next_);

    outline_ = new QTreeWidget(this);
    outline_->setObjectName("outline");
    outline_->setHeaderHidden(true);
    outline_->setColumnCount(1);

    model_ = new PageThumbnails(this);
    thumbnails_ = new QListView(this);
    thumbnails_->setObjectName("thumbnails");
    thumbnails_->setModel(model_);
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setUniformItemSizes(true); // only the rows in view are asked for their picture
    // Laid out a batch at a time between events: the strip's first sheets show with the page and
    // the rest follow.
    thumbnails_->setLayoutMode(QListView::Batched);
    // Items are laid out 12 at a time between events.
    thumbnails_->setBatchSize(12);
    thumbnails_->setSpacing(6);
    thumbnails_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    split_ = new QSplitter(Qt::Vertical, this);
    split_->addWidget(outline_);
    split_->addWidget(thumbnails_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 2);
    // Neither part can be dragged down to nothing.
    split_->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(searchRow_);
    layout->addWidget(split_, 1);

    auto *shortcut = new QShortcut(QKeySequence::Find, this);
    // Ctrl+F works anywhere in the window, but only while the search row is shown.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (!searchRow_->isHidden()) {
            searchBox_->setFocus(Qt::ShortcutFocusReason);
            searchBox_->selectAll();
        }
    });
    // The filter catches Return and Enter in the box before the line edit handles them.
    searchBox_->installEventFilter(this);
    connect(previous_, &QToolButton::clicked, this, [this] { find(true); });
    connect(next_, &QToolButton::clicked, this, [this] { find(false); });
    connect(outline_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { viewer_.gotoPage(item->data(0, kPageRole).toInt() + 1); });
    // Activation also covers the keyboard and double clicks, not just single clicks.
    connect(outline_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { viewer_.gotoPage(item->data(0, kPageRole).toInt() + 1); });
    connect(thumbnails_, &QListView::clicked, this,
            [this](const QModelIndex &index) { viewer_.gotoPage(index.row() + 1); });
    connect(thumbnails_, &QListView::activated, this,
            [this](const QModelIndex &index) { viewer_.gotoPage(index.row() + 1); });
    connect(&viewer_, &TppViewer::documentChanged, this, &TppSidePane::documentChanged);
    // While generating, the strip grows page by page and the outline comes with the last page.
    connect(&viewer_, &TppViewer::pagesAdded, model_, &PageThumbnails::setPageCount);
    connect(&viewer_, &TppViewer::generationFinished, this, [this] {
        // Brings the strip to the viewer's final count before the outline is built.
        model_->setPageCount(viewer_.pageCount());
        showOutline();
    });
    connect(&viewer_, &TppViewer::pageChanged, this, &TppSidePane::pageChanged);
    // Fills the pane for whatever document the viewer already holds.
    documentChanged();
}

void TppSidePane::documentChanged() {
    const Document &document = viewer_.document();
    // The viewer's count is passed so that a document still being generated lists only the pages
    // it has.
    model_->setDocument(&document, viewer_.pageCount());
    const QSize size = model_->thumbnailSize();
    thumbnails_->setIconSize(size);
    // Each grid cell adds 12 pixels around the thumbnail and room for one line of caption, the
    // page number.
    thumbnails_->setGridSize(size + QSize(12, fontMetrics().height() + 12));
    setMinimumWidth(size.width() + 40);
    showOutline();
}

// The outline tree and which parts show: the outline only once it has nodes (a generation gives
// them with its last page).
void TppSidePane::showOutline() {
    const Document &document = viewer_.document();
    const OutlineSettings &settings = document.outlineSettings;
    outline_->clear();
    // Cleared together with the tree, because clear() deletes the items that pageItems_ points to.
    pageItems_.clear();
    QList<QTreeWidgetItem *> nodes;
    for (const OutlineNode &node : document.outline)
        nodes.push_back(addNode(node, new QTreeWidgetItem, pageItems_));
    outline_->addTopLevelItems(nodes); // at once: one layout for the whole tree

    const bool showOutline = settings.enabled && settings.visible && !document.outline.empty();
    const bool showThumbnails = settings.thumbnails && settings.thumbnailsVisible;
    // Sizes are reset only when a part's visibility changes, so a split the user dragged survives
    // a refresh that shows and hides nothing. {1000, 2000} matches the 1:2 stretch.
    if (showOutline != !outline_->isHidden() || showThumbnails != !thumbnails_->isHidden()) {
        outline_->setVisible(showOutline);
        thumbnails_->setVisible(showThumbnails);
        // A part shown again takes its share anew: the splitter left it none while it was hidden.
        split_->setSizes({1000, 2000});
    }
    searchRow_->setVisible(settings.textSearch);
    // The whole pane hides when it has nothing to show.
    setVisible(showOutline || showThumbnails || settings.textSearch);
    // Selects the current page in the rebuilt tree and strip.
    pageChanged(viewer_.currentPage());
}

void TppSidePane::pageChanged(int page) {
    // Pages are 1-based here, and a value below 1 means there is no page to select.
    if (page < 1)
        return;
    const QModelIndex index = model_->index(page - 1);
    thumbnails_->setCurrentIndex(index);
    thumbnails_->scrollTo(index);
    // The node of the page, or of the section it is in.
    auto it = pageItems_.upper_bound(page - 1);
    if (it != pageItems_.begin()) {
        outline_->setCurrentItem(std::prev(it)->second);
        outline_->scrollToItem(std::prev(it)->second);
    }
}

bool TppSidePane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backwards. Returning true keeps the line edit from also
            // handling the key.
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TppSidePane::find(bool backwards) {
    // The text goes to the viewer unchanged; the viewer does the searching and moves to the match.
    viewer_.find(searchBox_->text(), backwards);
}

} // namespace r08::report
