#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/ValueCompare.h"

namespace r08::dataset {

// The order of a sorted dataset: one column, compared as its type compares.
struct SortOrder {
    std::size_t column;
    bool ascending;
    CompareKind kind;

    bool operator==(const SortOrder &) const = default;
};

// The visible-row lists of a client dataset's filters, kept while its rows stand, so that a report
// that narrows a dataset to one key after another (a chamber per page) pays for the rows it shows,
// not for every row each time:
// - a filter used again, or filtering switched off and on, reuses the list it gave before;
// - a test "field = literal" reads its rows from an index by value, built once per field and kind
//   of comparison.
// The lists hold for the rows, the order and the process-wide format settings (text and number
// conversions read them) as they were when they were made: a new order or other settings start
// them over by themselves; whoever changes the rows calls reset().
class RowSelections {
public:
    using Rows = std::vector<std::vector<core::Variant>>;
    using Order =
        std::shared_ptr<const std::vector<std::size_t>>; // indexes into the rows, shown in this order

    // The rows that pass `filter` (every row when there is none), as delivered or ordered by
    // `sort` (stable: NULL first, equal values as delivered). Throws what the filter throws on a
    // row, from the same row as testing the rows one by one in delivered order would, and then
    // keeps nothing new.
    Order select(const Rows &rows, const FilterExpression *filter, const std::optional<SortOrder> &sort);

    // Forgets every list and index: the rows changed.
    void reset();

private:
    // The rows of one key: a field's values read as one kind of comparison reads them.
    using Index = std::map<CompareKey, Order>;

    void startOver(const Rows &rows, const std::optional<SortOrder> &sort);
    Order evaluate(const Rows &rows, const FilterExpression &filter) const;
    Order lookUp(const Rows &rows, const FilterExpression::Equality &equality);
    void remember(std::string key, Order order);

    // What the lists were made for: the rows by their elements, which stay in place when the
    // vector holding them is moved.
    const std::vector<core::Variant> *rows_ = nullptr;
    std::size_t rowCount_ = 0;
    std::optional<SortOrder> sort_;
    std::optional<core::FormatSettings> settings_;

    Order all_; // every row in the order shown; the others are parts of it
    std::vector<std::pair<std::string, Order>> recent_; // by the filter's bound key, latest first
    std::map<std::pair<std::size_t, CompareKind>, std::optional<Index>> indexes_; // nothing: cannot index
};

} // namespace r08::dataset
