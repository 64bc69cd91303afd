#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/dataset/ValueCompare.h"
#include "platform/db/DataType.h"

namespace r08::dataset {

// A dataset filter such as "ID_CAMARA = 12 AND NOT (BANDA = 'B' OR LOTE IS NULL)", parsed once
// and then tested against each row.
//
// Comparisons put a field on at least one side: field op literal, literal op field or field op
// field, with op one of = <> < > <= >=. Literals are numbers ("12", "-0.5") and quoted text
// ('it''s'); NULL is tested with IS NULL / IS NOT NULL. AND binds tighter than OR; NOT and
// parentheses as usual. Field names match without regard to case and may be written in
// [brackets] (needed for names with blanks or named like a keyword).
//
// A comparison with a date field reads a text literal as a short date of the default format
// settings; with a numeric field or a number literal both sides compare as numbers; otherwise
// as text, case-sensitively. A comparison with a NULL value is false.
class FilterExpression {
public:
    // Throws core::Exception "Filter expression error at position N: ..." (N counts characters
    // from 1). A blank text accepts every row.
    explicit FilterExpression(std::string_view text);
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    const std::string &text() const { return text_; }
    bool acceptsAll() const { return root_ == nullptr; }

    // Resolves the field names against the dataset's columns and converts the literals for the
    // comparisons they take part in. Throws core::Exception "Field 'X' not found", or
    // core::ConvertError for a literal that cannot be read as its field's type.
    void bind(const std::vector<db::ColumnDescription> &columns);

    // Whether a row (one value per bound column) passes. Requires bind(). Throws
    // core::ConvertError when a field value cannot be read as the comparison needs.
    bool matches(const std::vector<core::Variant> &row) const;

    // What the bound expression tests, as text: two expressions with the same key pass the same
    // rows, however they were spelt (case, brackets, blanks). The literals enter as bound, so a
    // date read under other format settings gives another key. Requires bind().
    std::string boundKey() const;

    // An expression that is one test "field = literal" (either way round), for looking its rows
    // up by value: the field's column, how the two compare and the literal's key. Nothing for any
    // other expression, or a literal that equals every value. Requires bind().
    struct Equality {
        std::size_t column;
        CompareKind kind;
        CompareKey value;
    };
    std::optional<Equality> equality() const;

    struct Node; // the parsed tree, defined with the parser

private:
    std::string text_;
    std::unique_ptr<Node> root_;
    bool bound_ = false;
};

} // namespace r08::dataset
