/*
 * Registers connection map rules with the db layer that turn FmtBCD, BCD and DateTime columns,
 * each within the bounds its rule gives, into Double, SByte, Int16, Int32 or DateTimeStamp.
 */
#include "data/ConnectionTypeMapping.h"

#include "platform/db/TypeMapping.h"

namespace r08::data {

void registerConnectionTypeMapping() {
    using enum db::DataType;
    db::registerConnectionMapRules({
        {dtFmtBCD, 0, 38, 1, 38, dtDouble},
        {dtBCD, 0, 2, 0, 0, dtSByte},
        {dtBCD, 3, 4, 0, 0, dtInt16},
        {dtBCD, 5, 8, 0, 0, dtInt32},
        {dtDateTime, -1, -1, -1, -1, dtDateTimeStamp}, // any precision and scale
    });
}

} // namespace r08::data
