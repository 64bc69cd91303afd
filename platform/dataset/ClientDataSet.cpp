#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/dataset/Provider.h"

namespace r08::dataset {

namespace {

// The filter as it applies to rows with `columns`: nothing when filtering is off or the
// expression is empty. Throws for a bad expression.
std::optional<FilterExpression> compileFilter(const std::string &text, bool on,
                                              const std::vector<db::ColumnDescription> &columns) {
    if (!on)
        return std::nullopt;
    FilterExpression expression(text);
    if (expression.acceptsAll())
        return std::nullopt;
    expression.bind(columns);
    return expression;
}

} // namespace

void ClientDataSet::open() {
    if (active())
        return;
    if (!provider_)
        throw core::Exception("Missing data provider or data packet");
    ProviderData data = provider_->getData();
    // Everything that can fail happens before the dataset changes, so a failed open leaves it closed.
    std::optional<FilterExpression> filter = compileFilter(filterText_, filtered_, data.columns);
    RowSelections selections;
    RowSelections::Order order = selections.select(data.rows, filter ? &*filter : nullptr, std::nullopt);

    fields_.clear();
    fields_.reserve(data.columns.size());
    for (std::size_t i = 0; i < data.columns.size(); ++i)
        fields_.emplace_back(*this, i, data.columns[i]);
    columns_ = std::move(data.columns);
    rows_ = std::move(data.rows); // the same elements, so the lists just made hold for them
    selections_ = std::move(selections);
    filter_ = std::move(filter);
    sort_.reset();
    state_ = DataSetState::dsBrowse;
    showRows(std::move(order));
}

void ClientDataSet::close() {
    if (!active())
        return;
    state_ = DataSetState::dsInactive;
    editBuffer_.clear();
    rows_.clear();
    selections_.reset();
    order_ = std::make_shared<const std::vector<std::size_t>>();
    filter_.reset();
    sort_.reset();
    current_ = 0;
    bof_ = eof_ = true;
    notify(DataChange::Rows);
}

void ClientDataSet::first() {
    checkActive();
    checkBrowseMode();
    moveTo(0, true, order_->empty());
}

void ClientDataSet::last() {
    checkActive();
    checkBrowseMode();
    moveTo(order_->empty() ? 0 : order_->size() - 1, order_->empty(), true);
}

void ClientDataSet::next() {
    checkActive();
    checkBrowseMode();
    if (eof_)
        return;
    if (current_ + 1 < order_->size())
        moveTo(current_ + 1, false, false);
    else
        moveTo(current_, false, true);
}

void ClientDataSet::prior() {
    checkActive();
    checkBrowseMode();
    if (bof_)
        return;
    if (current_ > 0)
        moveTo(current_ - 1, false, false);
    else
        moveTo(current_, true, false);
}

void ClientDataSet::setRecNo(int recNo) {
    checkActive();
    checkBrowseMode();
    if (recNo >= 1 && recNo <= recordCount())
        moveTo(static_cast<std::size_t>(recNo - 1), false, false);
}

Field *ClientDataSet::findField(std::string_view name) {
    for (Field &f : fields_)
        if (core::equalsIgnoringCase(f.fieldName(), name))
            return &f;
    return nullptr;
}

Field &ClientDataSet::fieldByName(std::string_view name) {
    if (Field *f = findField(name))
        return *f;
    throw core::Exception("Field '" + std::string(name) + "' not found");
}

void ClientDataSet::edit() {
    checkActive();
    if (state_ == DataSetState::dsEdit)
        return;
    if (order_->empty())
        throw core::Exception("Cannot perform this operation on an empty dataset");
    editBuffer_ = rows_[(*order_)[current_]];
    state_ = DataSetState::dsEdit;
}

void ClientDataSet::post() {
    checkEditState();
    for (const Field &f : fields_)
        if (f.required() && editBuffer_[f.index()].isNull())
            throw core::Exception("Field '" + f.fieldName() + "' must have a value");
    const bool stillVisible = !filter_ || filter_->matches(editBuffer_);

    rows_[(*order_)[current_]] = std::move(editBuffer_);
    selections_.reset(); // a filter may now pass other rows
    editBuffer_.clear();
    state_ = DataSetState::dsBrowse;
    if (!stillVisible) {
        // The next row takes the place of the one that left.
        auto order = std::make_shared<std::vector<std::size_t>>(*order_);
        order->erase(order->begin() + static_cast<std::ptrdiff_t>(current_));
        order_ = std::move(order);
        if (order_->empty()) {
            current_ = 0;
            bof_ = eof_ = true;
        } else {
            current_ = std::min(current_, order_->size() - 1);
        }
    }
    notify(stillVisible ? DataChange::Values : DataChange::Rows);
}

void ClientDataSet::cancel() {
    if (state_ != DataSetState::dsEdit)
        return;
    editBuffer_.clear();
    state_ = DataSetState::dsBrowse;
    notify(DataChange::Values);
}

void ClientDataSet::setFilter(std::string expression) {
    checkBrowseMode();
    applyFilter(std::move(expression), filtered_);
}

void ClientDataSet::setFiltered(bool on) {
    checkBrowseMode();
    applyFilter(filterText_, on);
}

void ClientDataSet::applyFilter(std::string text, bool on) {
    if (!active()) {
        // Only the syntax can be checked without fields; the names are resolved on open.
        if (on) {
            [[maybe_unused]] const FilterExpression syntaxCheck(text);
        }
        filterText_ = std::move(text);
        filtered_ = on;
        return;
    }
    std::optional<FilterExpression> filter = compileFilter(text, on, columns_);
    RowSelections::Order order = selectRows(filter, sort_);
    filterText_ = std::move(text);
    filtered_ = on;
    filter_ = std::move(filter);
    showRows(std::move(order));
}

void ClientDataSet::sortBy(std::string_view fieldName, bool ascending) {
    checkActive();
    checkBrowseMode();
    const Field &field = fieldByName(fieldName);
    const SortOrder sort{field.index(), ascending, compareKindOf(field.dataType())};
    RowSelections::Order order = selectRows(filter_, sort);
    sort_ = sort;
    showRows(std::move(order));
}

void ClientDataSet::clearSort() {
    checkActive();
    checkBrowseMode();
    RowSelections::Order order = selectRows(filter_, std::nullopt);
    sort_.reset();
    showRows(std::move(order));
}

const std::vector<core::Variant> &ClientDataSet::rowValues(std::size_t i) const {
    return rows_.at(order_->at(i));
}

const core::Variant &ClientDataSet::currentValue(std::size_t column) const {
    static const core::Variant kNull = core::Variant::null();
    if (state_ == DataSetState::dsEdit)
        return editBuffer_[column];
    if (order_->empty())
        return kNull;
    return rows_[(*order_)[current_]][column];
}

void ClientDataSet::checkEditState() const {
    if (state_ != DataSetState::dsEdit)
        throw core::Exception("Dataset not in edit or insert mode");
}

void ClientDataSet::setCurrentValue(std::size_t column, core::Variant value) {
    checkEditState();
    editBuffer_[column] = std::move(value);
}

void ClientDataSet::checkActive() const {
    if (!active())
        throw core::Exception("Cannot perform this operation on a closed dataset");
}

void ClientDataSet::checkBrowseMode() {
    if (state_ == DataSetState::dsEdit)
        post();
}

RowSelections::Order ClientDataSet::selectRows(const std::optional<FilterExpression> &filter,
                                               const std::optional<SortOrder> &sort) {
    return selections_.select(rows_, filter ? &*filter : nullptr, sort);
}

void ClientDataSet::showRows(RowSelections::Order order) {
    order_ = std::move(order);
    moveTo(0, true, order_->empty(), DataChange::Rows);
}

void ClientDataSet::moveTo(std::size_t index, bool bof, bool eof, DataChange change) {
    current_ = index;
    bof_ = bof;
    eof_ = eof;
    notify(change);
}

int ClientDataSet::addChangeListener(std::function<void(DataChange)> listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ClientDataSet::removeChangeListener(int id) {
    std::erase_if(listeners_, [id](const auto &entry) { return entry.first == id; });
}

void ClientDataSet::notify(DataChange change) {
    if (onChange_)
        onChange_();
    for (const auto &[id, listener] : listeners_)
        listener(change);
}

} // namespace r08::dataset
