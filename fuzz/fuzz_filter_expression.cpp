// Dataset filter expressions as a user types them, bound to a dataset's columns and tested on rows.

#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/dataset/FilterExpression.h"

using namespace r08;

// The columns and rows are built once for the whole run. The rows cover a filled row, an all-null
// row, and a row with a negative id, a quote inside a string, a zero weight and date 0; one column
// name holds a space.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::vector<db::ColumnDescription> columns = [] {
        std::vector<db::ColumnDescription> c(4);
        c[0].name = "ID_CAMARA";
        c[0].type = db::DataType::dtInt32;
        c[1].name = "BANDA";
        c[1].type = db::DataType::dtWideString;
        c[2].name = "PESO";
        c[2].type = db::DataType::dtDouble;
        c[3].name = "DATA ABATE";
        c[3].type = db::DataType::dtDateTime;
        return c;
    }();
    static const std::vector<std::vector<core::Variant>> rows = {
        {core::Variant::fromInt32(12), core::Variant::fromUnicodeString("A"),
         core::Variant::fromDouble(250.5), core::Variant::fromDate(46000.5)},
        {core::Variant::null(), core::Variant::null(), core::Variant::null(), core::Variant::null()},
        {core::Variant::fromInt32(-1), core::Variant::fromUnicodeString("it's"),
         core::Variant::fromDouble(0.0), core::Variant::fromDate(0)},
    };
    const std::string_view text = fuzz::text(data, size);
    // The outer call covers construction and bind. Each row's test has its own refusedCleanly, so
    // a refusal on one row still lets the other rows be tested.
    fuzz::refusedCleanly([&] {
        dataset::FilterExpression filter(text);
        // The filter keeps its text exactly as given.
        R08_CHECK(filter.text() == text, "the filter text changed");
        filter.bind(columns);
        for (const auto &row : rows)
            fuzz::refusedCleanly([&] { filter.matches(row); });
        // A filter that accepts all must match every row, the all-null row included.
        if (filter.acceptsAll())
            for (const auto &row : rows)
                R08_CHECK(filter.matches(row), "an empty filter refused a row");
    });
    return 0;
}
