#include "platform/db/TypeMapping.h"

#include <algorithm>

namespace r08::db {

namespace {

bool matches(const MapRule &rule, const ColumnDescription &c) {
    if (rule.source != c.type)
        return false;
    if (c.precision > 0 && rule.precisionMin >= 0 && (c.precision < rule.precisionMin || c.precision > rule.precisionMax))
        return false;
    if (c.scale >= 0 && rule.scaleMin >= 0 && (c.scale < rule.scaleMin || c.scale > rule.scaleMax))
        return false;
    return true;
}

} // namespace

ColumnDescription mapColumn(const ColumnDescription &source, const std::vector<MapRule> &rules) {
    ColumnDescription out = source;
    if (out.type == DataType::dtBCD || out.type == DataType::dtFmtBCD)
        out.precision = std::min(out.precision, 32);
    for (const auto &rule : rules)
        if (matches(rule, source)) {
            out.type = rule.target;
            break;
        }
    return out;
}

} // namespace r08::db
