#include "platform/db/TypeMapping.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/core/Exception.h"

namespace r08::db {

namespace {

std::mutex registryMutex;
std::optional<std::vector<MapRule>> registered;

bool matches(const MapRule &rule, const ColumnDescription &c) {
    if (rule.source != c.type)
        return false;
    if (c.precision > 0 && rule.precisionMin >= 0 &&
        (c.precision < rule.precisionMin || c.precision > rule.precisionMax))
        return false;
    if (c.scale >= 0 && rule.scaleMin >= 0 && (c.scale < rule.scaleMin || c.scale > rule.scaleMax))
        return false;
    return true;
}

} // namespace

void registerConnectionMapRules(std::vector<MapRule> rules) {
    std::lock_guard lock(registryMutex);
    registered = std::move(rules);
}

std::vector<MapRule> connectionMapRules() {
    std::lock_guard lock(registryMutex);
    if (!registered)
        throw core::Exception("No type mapping is registered for the connections");
    return *registered;
}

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
