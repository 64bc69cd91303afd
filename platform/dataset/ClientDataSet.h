#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/RowSelections.h"
#include "platform/dataset/ValueCompare.h"
#include "platform/db/DataType.h"

namespace r08::dataset {

class Provider;

enum class DataSetState { dsInactive, dsBrowse, dsEdit };

// What changed in a dataset, for the controls that show it: the set of visible rows (open, close,
// filter, sort, a posted row leaving the filter), values of the current row (post, cancel), or
// only the current row (a move).
enum class DataChange { Rows, Values, Cursor };

// An in-memory copy of a query's result, filled through a provider. Rows are navigated with a
// cursor over the rows that the filter lets through, in the order the provider delivered them
// unless sorted. Edits change the in-memory rows only.
//
// Moving, filtering or sorting while a row is being edited posts the edit first; closing
// cancels it. Operations that need rows throw core::Exception "Cannot perform this operation on
// a closed dataset" while the dataset is closed.
class ClientDataSet {
public:
    ClientDataSet() = default;
    ClientDataSet(const ClientDataSet &) = delete;
    ClientDataSet &operator=(const ClientDataSet &) = delete;

    Provider *provider() const { return provider_; }
    void setProvider(Provider *provider) { provider_ = provider; }

    // Asks the provider for every row (the provider runs its statement with its parameters as
    // they are now), rebuilds the fields, applies the filter and moves to the first row. On an
    // error the dataset stays closed. Opening an open dataset does nothing.
    void open();
    // Drops the rows; the fields stay readable (as NULL) until the next open replaces them. The
    // filter expression and switch are kept.
    void close();
    bool active() const { return state_ != DataSetState::dsInactive; }
    DataSetState state() const { return state_; }

    void first();
    void next();
    void prior();
    void last();
    // True after next() found no further row, or when there is no row; likewise bof() after
    // first() or a prior() that found no row before.
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Rows that the filter lets through.
    int recordCount() const { return static_cast<int>(order_->size()); }
    // 1-based position of the current row among those; 0 when there is none.
    int recNo() const { return order_->empty() ? 0 : static_cast<int>(current_) + 1; }
    // Makes row `recNo` (1-based, as recNo() counts) current; other numbers are ignored.
    void setRecNo(int recNo);

    std::span<Field> fields() { return fields_; }
    std::span<const Field> fields() const { return fields_; }
    // By name without regard to case; throws core::Exception "Field 'NAME' not found".
    Field &fieldByName(std::string_view name);
    Field *findField(std::string_view name);

    // Edits the current row's values in memory. edit() throws on an empty dataset; post()
    // throws core::Exception "Field 'X' must have a value" for a required field left NULL. A row
    // that no longer passes the filter leaves the visible rows when posted.
    void edit();
    void post();
    void cancel();

    // The filter: expression and on/off switch are independent and survive close and open.
    // Changing either on an open dataset re-selects the visible rows and moves to the first.
    // While filtering is on, a new expression is checked at once: a syntax error, an unknown
    // field or a literal of the wrong kind throws and leaves the filter as it was. An empty
    // expression lets every row through.
    const std::string &filter() const { return filterText_; }
    void setFilter(std::string expression);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);

    // Orders the visible rows by one field (stable: equal values keep their order; NULL sorts
    // before every value) and moves to the first. clearSort() brings back the delivered order.
    // The order is forgotten when the dataset closes.
    void sortBy(std::string_view fieldName, bool ascending = true);
    void clearSort();

    // The stored values of visible row `i` (0-based, in the current order), for grids.
    const std::vector<core::Variant> &rowValues(std::size_t i) const;

    // Called after open, close, a filter or sort change, post, cancel and every move.
    void setOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

    // Listeners of the controls bound to the dataset (grids, lists), told what changed; the id
    // removes one again. A listener must not add or remove listeners while it is being called.
    int addChangeListener(std::function<void(DataChange)> listener);
    void removeChangeListener(int id);
    // Expires when the dataset is destroyed, so a control that may outlive it (a grid is a child
    // widget, destroyed after the members of the window that owns both) can tell.
    std::weak_ptr<void> lifetime() const { return lifetime_; }

private:
    friend class Field;

    const core::Variant &currentValue(std::size_t column) const;
    void checkEditState() const;
    void setCurrentValue(std::size_t column, core::Variant value);

    void checkActive() const;
    void checkBrowseMode();
    void applyFilter(std::string text, bool on);
    RowSelections::Order selectRows(const std::optional<FilterExpression> &filter,
                                    const std::optional<SortOrder> &sort);
    void showRows(RowSelections::Order order);
    void moveTo(std::size_t index, bool bof, bool eof, DataChange change = DataChange::Cursor);
    void notify(DataChange change);

    Provider *provider_ = nullptr;
    DataSetState state_ = DataSetState::dsInactive;

    std::vector<db::ColumnDescription> columns_;
    std::vector<Field> fields_;
    std::vector<std::vector<core::Variant>> rows_;

    // Indexes into rows_ of the visible rows, in display order; shared with selections_, which
    // keeps the lists of filters used on these rows.
    RowSelections::Order order_ = std::make_shared<const std::vector<std::size_t>>();
    RowSelections selections_;
    std::size_t current_ = 0; // index into order_
    bool bof_ = true;
    bool eof_ = true;
    std::vector<core::Variant> editBuffer_;

    std::string filterText_;
    bool filtered_ = false;
    std::optional<FilterExpression> filter_; // bound to columns_ while open and filtering
    std::optional<SortOrder> sort_;

    std::function<void()> onChange_;
    std::vector<std::pair<int, std::function<void(DataChange)>>> listeners_;
    int nextListenerId_ = 1;
    std::shared_ptr<void> lifetime_ = std::make_shared<char>();
};

} // namespace r08::dataset
