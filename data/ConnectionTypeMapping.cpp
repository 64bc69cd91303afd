// The type mapping of the module's connections, which platform/db applies to every result column:
// wide decimals with decimal places arrive as doubles, packed decimals without decimal places of up
// to 8 digits as sized integers, date-times as timestamps.

#include "platform/db/TypeMapping.h"

namespace r08::db {

const std::vector<MapRule> &connectionMapRules() {
    using enum DataType;
    static const std::vector<MapRule> rules = {
        {dtFmtBCD, 0, 38, 1, 38, dtDouble},
        {dtBCD, 0, 2, 0, 0, dtSByte},
        {dtBCD, 3, 4, 0, 0, dtInt16},
        {dtBCD, 5, 8, 0, 0, dtInt32},
        {dtDateTime, -1, -1, -1, -1, dtDateTimeStamp}, // any precision and scale
    };
    return rules;
}

} // namespace r08::db
