#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace r08::sql {

// The text a DATE is kept as inside SQLite: "YYYY-MM-DD HH:MM:SS", rounded to the second.
// Throws OracleError ORA-01841 for a value outside the years 1 to 9999.
std::string canonicalDateText(core::TDateTime value);

// Reads the canonical text back; a fraction of a second ("10:30:00.6") is rounded.
// nullopt when the text is not in that form or is not a real date and time.
std::optional<core::TDateTime> parseCanonicalDateText(std::string_view text);

// TO_CHAR(date, format) for the datetime format elements DD D DY DAY MM MON MONTH YYYY YY RR RRRR
// HH HH12 HH24 MI SS AM PM A.M. P.M. J (Julian day) FM, punctuation and "quoted text", with
// American English names.
// Throws OracleError ORA-01821 for an element it does not know.
std::string formatOracleDate(core::TDateTime value, std::string_view format);

// TO_DATE(text, format) with the same elements and Oracle's leniencies: any punctuation matches
// punctuation, MM/MON/MONTH and YY/YYYY, RR/RRRR stand in for each other, time elements at
// the end may be missing (00:00:00). Throws OracleError with the ORA message on a mismatch.
core::TDateTime parseOracleDate(std::string_view text, std::string_view format);

} // namespace r08::sql
