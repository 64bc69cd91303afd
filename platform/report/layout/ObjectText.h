#pragma once

#include <string>

#include "platform/core/Variant.h"
#include "platform/report/model/Components.h"

namespace r08::report {

class ReportRun;

// The text a text object prints now: a label's caption, a field of its pipeline's current row, a
// total, a system variable for page `pageNumber`.
std::string objectText(const TextComponent &object, ReportRun &run, int pageNumber);

// A field value as a data text prints it: numbers and dates through the display format when there
// is one, otherwise as the dataset presents them; nothing for NULL, nor for 0 when blank when zero.
std::string valueText(const core::Variant &value, const std::string &presented, const TextComponent &object);

} // namespace r08::report
