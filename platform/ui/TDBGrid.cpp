#include "platform/ui/TDBGrid.h"

#include <QHeaderView>

#include "platform/dataset/ClientDataSet.h"

namespace r08::ui {

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(11); // the row indicator strip
    connect(model_, &DataSetModel::currentRowChanged, this, &TDBGrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        const dataset::ClientDataSet *ds = model_->dataSet();
        followDataSet(ds && ds->active() && ds->recNo() > 0 ? ds->recNo() - 1 : -1);
    });
}

void TDBGrid::setDataSource(dataset::DataSource *source) { model_->setDataSource(source); }

void TDBGrid::setColumns(std::vector<GridColumn> columns) { model_->setColumns(std::move(columns)); }

void TDBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

int TDBGrid::SelectedIndex() const { return selectedColumn_; }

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
    if (!current.isValid())
        return;
    selectedColumn_ = current.column();
    if (syncing_)
        return;
    dataset::ClientDataSet *ds = model_->dataSet();
    if (ds && ds->active() && ds->recNo() != current.row() + 1) {
        syncing_ = true;
        ds->setRecNo(current.row() + 1);
        syncing_ = false;
    }
}

void TDBGrid::followDataSet(int row) {
    if (syncing_)
        return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount())
        setCurrentIndex(QModelIndex());
    else
        setCurrentIndex(model_->index(row, std::min(selectedColumn_, std::max(0, model_->columnCount() - 1))));
    syncing_ = false;
}

void TDBGrid::applyColumnWidths() {
    const auto &columns = model_->shownColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width >= 0)
            setColumnWidth(static_cast<int>(i), columns[i].width);
}

} // namespace r08::ui
