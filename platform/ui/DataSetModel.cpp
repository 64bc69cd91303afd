/*
 * Presents a client dataset's rows through Qt's table-model interface. setDataSource attaches a
 * change listener to the source's dataset. Each change then either resets the model through
 * rebuild, which recomputes the shown columns, their field indexes and the row count, or signals
 * that every cell changed. The dataset's lifetime is held weakly so that detach and every read
 * stop touching a dataset that has been destroyed. Check-box cells are the only ones written,
 * through edit and post.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/core/Text.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/Field.h"

namespace r08::ui {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {
}

DataSetModel::~DataSetModel() {
    detach();
}

// The reset brackets the whole swap, so views drop their indexes before the old dataset goes and
// query again only after rebuild.
void DataSetModel::setDataSource(dataset::DataSource *source) {
    beginResetModel();
    source_ = source;
    detach();
    attach(source ? source->dataSet() : nullptr);
    rebuild();
    endResetModel();
}

dataset::ClientDataSet *DataSetModel::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

void DataSetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rebuild();
    endResetModel();
}

void DataSetModel::attach(dataset::ClientDataSet *dataSet) {
    attached_ = dataSet;
    if (!attached_)
        return;
    attachedLifetime_ = attached_->lifetime();
    // The listener id is kept for removal. The lambda captures this, so the destructor's detach
    // must run before the model is gone.
    listener_ = attached_->addChangeListener([this](dataset::DataChange change) { onChange(change); });
}

void DataSetModel::detach() {
    // The listener is removed only while the dataset is alive. listener_ 0 then marks that no
    // listener is registered.
    if (dataset::ClientDataSet *ds = live())
        ds->removeChangeListener(listener_);
    attached_ = nullptr;
    attachedLifetime_.reset();
    listener_ = 0;
}

dataset::ClientDataSet *DataSetModel::live() const {
    return attachedLifetime_.expired() ? nullptr : attached_;
}

// Rows may change in number, so they need a full reset. Value changes keep the shape, so one
// dataChanged over all cells keeps the view's selection. Cursor moves change nothing in the model.
void DataSetModel::onChange(dataset::DataChange change) {
    switch (change) {
    case dataset::DataChange::Rows:
        beginResetModel();
        rebuild();
        endResetModel();
        break;
    case dataset::DataChange::Values:
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        break;
    case dataset::DataChange::Cursor:
        break;
    }
    // recNo is 1-based with 0 for no row: recNo 5 gives model row 4, and 0 gives -1.
    emit currentRowChanged(attached_->recNo() > 0 ? attached_->recNo() - 1 : -1);
}

void DataSetModel::rebuild() {
    const dataset::ClientDataSet *ds = live();
    shown_ = columns_;
    // With no grid columns, there is one column per field, titled by the field's name.
    if (shown_.empty() && ds)
        for (const dataset::Field &f : ds->fields())
            shown_.push_back({f.fieldName(), QString::fromStdString(f.fieldName())});
    fieldIndexes_.clear();
    for (const GridColumn &c : shown_) {
        int index = -1;
        if (ds)
            for (const dataset::Field &f : ds->fields())
                if (core::equalsIgnoringCase(f.fieldName(), c.fieldName))
                    index = static_cast<int>(f.index());
        fieldIndexes_.push_back(index);
    }
    // A missing or inactive dataset shows no rows even when it has columns.
    rows_ = ds && ds->active() ? ds->recordCount() : 0;
}

int DataSetModel::fieldIndex(std::size_t column) const {
    return column < fieldIndexes_.size() ? fieldIndexes_[column] : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QString DataSetModel::cellText(int row, int column) const {
    const dataset::ClientDataSet *ds = live();
    // An out-of-range cell or a column without a field reads as empty text.
    if (!ds || row < 0 || row >= rows_ || column < 0)
        return {};
    const int field = fieldIndex(static_cast<std::size_t>(column));
    if (field < 0)
        return {};
    const auto &values = ds->rowValues(static_cast<std::size_t>(row));
    return QString::fromStdString(db::valueAsString(values[static_cast<std::size_t>(field)]));
}

bool DataSetModel::isCheckBox(int column) const {
    return column >= 0 && column < static_cast<int>(shown_.size()) &&
           shown_[static_cast<std::size_t>(column)].checkBox;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (isCheckBox(index.column())) {
        // A check-box column shows no text. "1" ticks the box, and any other text, empty included,
        // leaves it unticked.
        if (role == Qt::CheckStateRole)
            return cellText(index.row(), index.column()) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return {};
    const int field = fieldIndex(static_cast<std::size_t>(index.column()));
    if (field < 0 || !live())
        return {};
    if (role == Qt::TextAlignmentRole) // numbers line up on their last digit
        return db::isNumeric(live()->fields()[static_cast<std::size_t>(field)].dataType())
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    return cellText(index.row(), index.column());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A check-box column with no matching field is drawn but cannot be toggled.
    if (index.isValid() && isCheckBox(index.column()) &&
        fieldIndex(static_cast<std::size_t>(index.column())) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    dataset::ClientDataSet *ds = live();
    if (role != Qt::CheckStateRole || !ds || !index.isValid() || index.row() >= rows_ ||
        !isCheckBox(index.column()))
        return false;
    const int field = fieldIndex(static_cast<std::size_t>(index.column()));
    if (field < 0)
        return false;
    // Only Qt::Checked writes "1"; a partially checked state writes "0".
    const bool checked = value.toInt() == Qt::Checked;
    // setRecNo is 1-based, so model row 0 is record 1. The move comes first so that edit applies
    // to that row.
    ds->setRecNo(index.row() + 1);
    ds->edit();
    try {
        ds->fields()[static_cast<std::size_t>(field)].setAsString(checked ? "1" : "0");
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only column titles are given; rows have no header text.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(shown_.size()))
        return {};
    return shown_[static_cast<std::size_t>(section)].title;
}

} // namespace r08::ui
