#pragma once

#include "platform/core/Variant.h"
#include "platform/db/DataType.h"

namespace r08::dataset {

// How two dataset values are ordered: as numbers, as day counts, or as text (byte by byte, so
// upper and lower case differ).
enum class CompareKind { Number, Date, Text };

CompareKind compareKindOf(db::DataType type);

// Negative, zero or positive as `a` sorts before, with or after `b`. Neither may be NULL; values
// are read with the platform's field conversions, which throw core::ConvertError.
int compareValues(CompareKind kind, const core::Variant &a, const core::Variant &b);

} // namespace r08::dataset
