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
// platform holds none of its own: the application registers them at start-up, as it registers its
// drivers (the module's data layer: data/ConnectionTypeMapping). Registering again replaces them; an
// empty list registered means every column keeps the driver's type.
void registerConnectionMapRules(std::vector<MapRule> rules);
// The registered rules; throws core::Exception when the application registered none, so a program
// that forgot says so on its first result set rather than delivering the driver's types.
std::vector<MapRule> connectionMapRules();

// The column as it is delivered: the first matching rule's type, else the driver's own; decimal
// columns wider than 32 digits are narrowed to 32 (in-memory datasets hold no more).
ColumnDescription mapColumn(const ColumnDescription &source, const std::vector<MapRule> &rules);

} // namespace r08::db
