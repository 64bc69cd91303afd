#pragma once

#include <QColor>
#include <QTableView>

#include <functional>
#include <vector>

#include "platform/ui/DataSetModel.h"

namespace r08::ui {

// One cell about to be painted: the handler may change the colours; the grid then fills the cell
// with `background` and paints its content in `textColor`.
struct CustomDrawCell {
    int row;       // 0-based model row
    int column;    // 0-based grid column
    bool selected; // the grid shows the row as selected (the current row)
    QColor textColor;
    QColor background;
};

// A data grid over a data source: one row per visible row of the client dataset, the grid's current
// row following the dataset's current row both ways (a click moves the dataset; a move of the dataset
// moves the grid). Read-only by default. The selected column is the current cell's column.
class TDBGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);

    dataset::DataSource *DataSource() const { return model_->dataSource(); }
    void setDataSource(dataset::DataSource *source);
    void setColumns(std::vector<GridColumn> columns);
    DataSetModel *dataModel() const { return model_; }

    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Called for every cell before it is painted.
    std::function<void(CustomDrawCell &)> OnCustomDrawCell;

    // Toggles the check box of `row` in check-box column `column`, as a click of the user does.
    void toggleCheck(int row, int column);

    // 0-based index of the selected column among the shown columns.
    int SelectedIndex() const;
    void setSelectedIndex(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followDataSet(int row);
    void applyColumnWidths();
    int shownColumn(int column) const;

    DataSetModel *model_;
    bool readOnly_ = true;
    bool syncing_ = false;
    int selectedColumn_ = 0;
};

} // namespace r08::ui
