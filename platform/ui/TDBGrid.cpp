#include "platform/ui/TDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/BusyFlag.h"
#include "platform/ui/HandlerGuard.h"

namespace r08::ui {

namespace {

// Paints cells with the colours the grid's drawing hook chooses, check boxes centred, and turns a
// click or the space bar on a check-box cell into a toggle.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        CustomDrawCell cell{index.row(), index.column(), selected,
                            selected ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black),
                            selected ? opt.palette.color(QPalette::Highlight)
                                     : opt.palette.color(QPalette::Base)};
        if (grid_->OnCustomDrawCell)
            grid_->OnCustomDrawCell(cell);
        painter->fillRect(opt.rect, cell.background);
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = QBrush();
        opt.palette.setColor(QPalette::Text, cell.textColor);
        opt.palette.setColor(QPalette::HighlightedText, cell.textColor);
        if (!grid_->dataModel()->isCheckBox(index.column())) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // The box keeps the grid's own colours: under the selection colour the tick would be drawn in
        // the selected text colour on the white box and could not be seen.
        QStyleOptionViewItem box = opt;
        box.palette = grid_->palette();
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect indicator =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        box.rect = QRect(QPoint(0, 0), indicator.size());
        box.rect.moveCenter(opt.rect.center());
        box.state =
            (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
            (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override {
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                           option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!click)
            return false;
        grid_->toggleCheck(index.row(), index.column());
        return true;
    }

private:
    TDBGrid *grid_;
};

// The row indicator strip: an arrow at the current row, nothing at the others.
class RowIndicator : public QHeaderView {
public:
    explicit RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
        QStyleOptionHeader section;
        initStyleOption(&section);
        section.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
        const QAbstractItemView *view = qobject_cast<const QAbstractItemView *>(parentWidget());
        if (!view || view->currentIndex().row() != logicalIndex)
            return;
        const QPoint c = rect.center();
        const QPolygon arrow(
            {QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4)});
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(arrow);
        painter->restore();
    }
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalHeader(new RowIndicator(this));
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(11); // the row indicator strip
    connect(model_, &DataSetModel::currentRowChanged, this, &TDBGrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        const dataset::ClientDataSet *ds = model_->dataSet();
        followDataSet(ds && ds->active() && ds->recNo() > 0 ? ds->recNo() - 1 : -1);
    });
}

void TDBGrid::setDataSource(dataset::DataSource *source) {
    model_->setDataSource(source);
}

void TDBGrid::setColumns(std::vector<GridColumn> columns) {
    model_->setColumns(std::move(columns));
}

void TDBGrid::toggleCheck(int row, int column) {
    const QModelIndex index = model_->index(row, column);
    if (!(model_->flags(index) & Qt::ItemIsUserCheckable))
        return;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    runHandler(window(),
               [&] { model_->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole); });
}

void TDBGrid::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && current.isValid() && model_->isCheckBox(current.column())) {
        toggleCheck(current.row(), current.column());
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

int TDBGrid::SelectedIndex() const {
    return selectedColumn_;
}

void TDBGrid::setSelectedIndex(int column) {
    const int count = model_->columnCount();
    if (count == 0 || column < 0 || column >= count)
        return;
    selectedColumn_ = column;
    const QModelIndex current = currentIndex();
    setCurrentIndex(model_->index(current.isValid() ? current.row() : 0, column));
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update(); // the indicator moves with the current row
    if (!current.isValid())
        return;
    selectedColumn_ = current.column();
    if (syncing_)
        return;
    dataset::ClientDataSet *ds = model_->dataSet();
    if (ds && ds->active() && ds->recNo() != current.row() + 1) {
        const BusyFlag busy(syncing_);
        ds->setRecNo(current.row() + 1);
    }
}

void TDBGrid::followDataSet(int row) {
    if (syncing_)
        return;
    const BusyFlag busy(syncing_);
    if (row < 0 || row >= model_->rowCount())
        setCurrentIndex(QModelIndex());
    else
        setCurrentIndex(model_->index(
            row, shownColumn(std::min(selectedColumn_, std::max(0, model_->columnCount() - 1)))));
}

int TDBGrid::shownColumn(int column) const {
    // The cursor never stands in a hidden column: the first shown one takes its place.
    if (!isColumnHidden(column))
        return column;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return column;
}

void TDBGrid::applyColumnWidths() {
    const auto &columns = model_->shownColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        setColumnHidden(static_cast<int>(i), !columns[i].visible);
        if (columns[i].width >= 0)
            setColumnWidth(static_cast<int>(i), columns[i].width);
    }
}

} // namespace r08::ui
