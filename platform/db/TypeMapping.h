#pragma once

#include <vector>

#include "platform/db/DataType.h"

namespace r08::db {

// One rule of the connection's type mapping: a source type with precision and scale bounds, and
// the type delivered instead. A bound applies only when the column's precision is known (> 0) or
// its scale is known (>= 0).
struct MapRule {
    DataType source;
    int precisionMin, precisionMax;
    int scaleMin, scaleMax;
    DataType target;
};

// The module connection's rules, tried in order, the first match winning.
const std::vector<MapRule> &moduleMapRules();

// The column as it is delivered: the first matching rule's type, else the driver's own; decimal
// columns wider than 32 digits are narrowed to 32 (in-memory datasets hold no more).
ColumnDescription mapColumn(const ColumnDescription &source, const std::vector<MapRule> &rules = moduleMapRules());

} // namespace r08::db
