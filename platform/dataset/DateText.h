#pragma once

#include <optional>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"

namespace r08::dataset {

// Reads a date typed as the settings' short date shows it ("01/12/2008" under "dd/MM/yyyy"), in
// the day/month/year order of that pattern and with its date separator, optionally followed by a
// time "h:n" or "h:n:s". A two-digit year lies within 50 years of the current year. Nothing when
// the text is not such a date or names no real day.
std::optional<core::TDateTime> tryReadShortDate(std::string_view text, const core::FormatSettings &settings);

} // namespace r08::dataset
