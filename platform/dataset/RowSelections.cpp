#include "platform/dataset/RowSelections.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace r08::dataset {

namespace {

using Rows = RowSelections::Rows;
using Order = RowSelections::Order;

constexpr std::size_t kFiltersKept = 16;

// Every row, as delivered or stably sorted.
std::vector<std::size_t> ordered(const Rows &rows, const std::optional<SortOrder> &sort) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (sort) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            const core::Variant &a = rows[x][sort->column];
            const core::Variant &b = rows[y][sort->column];
            int c = 0;
            if (a.isNull() || b.isNull())
                c = static_cast<int>(!a.isNull()) - static_cast<int>(!b.isNull()); // NULL is the least value
            else
                c = compareValues(sort->kind, a, b);
            return sort->ascending ? c < 0 : c > 0;
        });
    }
    return order;
}

// The rows of each value of `column` read as `kind` compares it, each list in the order of `shown`
// (a row's place among all rows is its place among those of its value). NULL has no rows: a
// comparison with NULL is false. Nothing when a value is NaN, which equals every value. The values
// are read in delivered order, so a value that cannot be read throws as testing row by row would.
std::optional<std::map<CompareKey, Order>>
indexByValue(const Rows &rows, const std::vector<std::size_t> &shown, std::size_t column, CompareKind kind) {
    std::vector<std::optional<CompareKey>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const core::Variant &value = rows[i].at(column);
        if (value.isNull())
            continue;
        keys[i] = compareKeyOf(kind, value);
        if (const double *number = std::get_if<double>(&*keys[i]); number && std::isnan(*number))
            return std::nullopt;
    }
    std::map<CompareKey, std::vector<std::size_t>> lists;
    for (std::size_t i : shown)
        if (keys[i])
            lists[std::move(*keys[i])].push_back(i);
    std::map<CompareKey, Order> index;
    for (auto &[key, list] : lists)
        index.emplace_hint(index.end(), key,
                           std::make_shared<const std::vector<std::size_t>>(std::move(list)));
    return index;
}

} // namespace

Order RowSelections::select(const Rows &rows, const FilterExpression *filter,
                            const std::optional<SortOrder> &sort) {
    if (!all_ || rows_ != rows.data() || rowCount_ != rows.size() || sort_ != sort ||
        settings_ != core::defaultFormatSettings())
        startOver(rows, sort);
    if (!filter)
        return all_;
    std::string key = filter->boundKey();
    const auto known =
        std::find_if(recent_.begin(), recent_.end(), [&](const auto &entry) { return entry.first == key; });
    if (known != recent_.end()) {
        std::rotate(recent_.begin(), known, known + 1);
        return recent_.front().second;
    }
    Order order;
    if (const std::optional<FilterExpression::Equality> equality = filter->equality())
        order = lookUp(rows, *equality);
    if (!order)
        order = evaluate(rows, *filter);
    remember(std::move(key), order);
    return order;
}

void RowSelections::reset() {
    rows_ = nullptr;
    rowCount_ = 0;
    sort_.reset();
    settings_.reset();
    all_.reset();
    recent_.clear();
    indexes_.clear();
}

void RowSelections::startOver(const Rows &rows, const std::optional<SortOrder> &sort) {
    reset();
    all_ = std::make_shared<const std::vector<std::size_t>>(ordered(rows, sort));
    rows_ = rows.data();
    rowCount_ = rows.size();
    sort_ = sort;
    settings_ = core::defaultFormatSettings();
}

Order RowSelections::evaluate(const Rows &rows, const FilterExpression &filter) const {
    // Tested in delivered order, so the first row that cannot be read is the one that throws.
    std::vector<char> passes(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        passes[i] = filter.matches(rows[i]);
    auto order = std::make_shared<std::vector<std::size_t>>();
    for (std::size_t i : *all_)
        if (passes[i])
            order->push_back(i);
    return order;
}

Order RowSelections::lookUp(const Rows &rows, const FilterExpression::Equality &equality) {
    static const Order kNoRow = std::make_shared<const std::vector<std::size_t>>();
    auto [entry, added] = indexes_.try_emplace({equality.column, equality.kind});
    if (added) {
        try {
            entry->second = indexByValue(rows, *all_, equality.column, equality.kind);
        } catch (...) {
            indexes_.erase(entry);
            throw;
        }
    }
    if (!entry->second)
        return nullptr;
    const auto found = entry->second->find(equality.value);
    return found == entry->second->end() ? kNoRow : found->second;
}

void RowSelections::remember(std::string key, Order order) {
    recent_.emplace(recent_.begin(), std::move(key), std::move(order));
    if (recent_.size() > kFiltersKept)
        recent_.pop_back();
}

} // namespace r08::dataset
