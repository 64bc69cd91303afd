#pragma once

#include <string>
#include <vector>

namespace r08::report {

struct Band;
class ReportRun;

// A data-bound value as a band printed it: the field's own typed value, not its formatted text, so
// that a spreadsheet made from the document sorts and sums it.
struct PrintedValue {
    enum class Kind { Null, Number, Date, Text };
    std::string field;
    Kind kind = Kind::Null;
    double number = 0; // Number; Date as a day count (the fraction is the time of day)
    std::string text;  // Text, UTF-8

    bool operator==(const PrintedValue &) const = default;
};

// One printed detail band of one report body (the main report or a child report): the values of its
// visible data-bound objects, after those of the group headers open around it, outermost first
// (`context`, a chamber's header values for a carcass line, say). `inSummary` marks the rows
// printed inside the main report's summary band.
struct PrintedRow {
    std::string body;
    bool inSummary = false;
    std::vector<PrintedValue> context;
    std::vector<PrintedValue> values;

    bool operator==(const PrintedRow &) const = default;
};

// The values of the visible data-bound objects of `band` (data texts and memos, in drawing order)
// on the current rows of their pipelines; an object in a hidden region is not printed and is left
// out.
std::vector<PrintedValue> boundValues(const Band &band, ReportRun &run);

} // namespace r08::report
