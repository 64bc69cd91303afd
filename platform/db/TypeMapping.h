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

// The rules every connection of the process applies, tried in order, the first match winning. The
// platform holds none: the application defines this function (the module's data layer does, in
// data/ConnectionTypeMapping.cpp), and a program without it does not link.
const std::vector<MapRule> &connectionMapRules();

// The column as it is delivered: the first matching rule's type, else the driver's own; decimal
// columns wider than 32 digits are narrowed to 32 (in-memory datasets hold no more).
ColumnDescription mapColumn(const ColumnDescription &source,
                            const std::vector<MapRule> &rules = connectionMapRules());

} // namespace r08::db
