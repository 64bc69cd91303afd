#pragma once

#include <string>
#include <variant>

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

// A value read once as `kind` compares it (a number or day count, or text), for looking rows up by
// an equal value: two values compare equal exactly when their keys are equal, except that NaN,
// which compares equal to everything, has no key that behaves so. Same errors as compareValues.
using CompareKey = std::variant<double, std::string>;
CompareKey compareKeyOf(CompareKind kind, const core::Variant &value);

} // namespace r08::dataset
