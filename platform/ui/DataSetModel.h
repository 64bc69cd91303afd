#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace r08::dataset {
class ClientDataSet;
class DataSource;
enum class DataChange;
} // namespace r08::dataset

namespace r08::ui {

// A column of a data grid: the field it shows, its title and width in pixels (-1: the grid's
// default). A field the grid lists no column for is not shown but stays readable in the dataset; a
// hidden column is not shown either but its cells can be read through the model. A check-box column
// shows its field as a box, ticked when the value reads "1", and the user's toggle writes "1" or "0"
// into the dataset's in-memory row (edit and post); no other column is edited by the grid.
struct GridColumn {
    std::string fieldName;
    QString title;
    int width = -1;
    bool visible = true;
    bool checkBox = false;
};

// A client dataset's visible rows as a Qt table model, read-only: one model row per visible row
// in the dataset's order, one model column per grid column. Follows the dataset as it opens,
// closes, filters, sorts and posts. Values are shown as the dataset presents them as text.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    dataset::DataSource *dataSource() const { return source_; }
    void setDataSource(dataset::DataSource *source);
    dataset::ClientDataSet *dataSet() const;

    // The grid's columns; an empty list shows every field of the dataset under its name.
    const std::vector<GridColumn> &columns() const { return columns_; }
    void setColumns(std::vector<GridColumn> columns);
    // The columns in effect: the grid's own, or one per field while it has none.
    const std::vector<GridColumn> &shownColumns() const { return shown_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Qt::CheckStateRole on a check-box column: makes the row current and posts "1" or "0".
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text of a cell as the dataset presents it (also for check-box and hidden columns).
    QString cellText(int row, int column) const;
    bool isCheckBox(int column) const;

signals:
    // The dataset moved to another row (0-based model row; -1 when it has none).
    void currentRowChanged(int row);

private:
    void attach(dataset::ClientDataSet *dataSet);
    void detach();
    // The attached dataset, or null once it has been destroyed.
    dataset::ClientDataSet *live() const;
    void onChange(dataset::DataChange change);
    void rebuild();
    int fieldIndex(std::size_t column) const;

    dataset::DataSource *source_ = nullptr;
    dataset::ClientDataSet *attached_ = nullptr;
    std::weak_ptr<void> attachedLifetime_;
    int listener_ = 0;
    std::vector<GridColumn> columns_;
    std::vector<GridColumn> shown_;
    std::vector<int> fieldIndexes_; // per shown column: the dataset's field index, -1 when missing
    int rows_ = 0;
};

} // namespace r08::ui
