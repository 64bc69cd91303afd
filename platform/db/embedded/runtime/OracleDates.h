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

// Date arithmetic and calendar functions, to the second as a DATE keeps it; a result outside the
// years 1 to 9999 throws OracleError ORA-01841.
// DATE + days (days may be negative or hold a fraction of a day).
core::TDateTime addDays(core::TDateTime date, double days);
// DATE - DATE: the days between, with the fraction of a day.
double daysBetween(core::TDateTime a, core::TDateTime b);
// ADD_MONTHS: whole months (the fraction dropped); the last day of a month, or a day the target
// month lacks, gives the target month's last day; the time of day is kept.
core::TDateTime addMonths(core::TDateTime date, double months);
// LAST_DAY: the last day of the date's month, at the same time of day.
core::TDateTime lastDayOfMonth(core::TDateTime date);
// MONTHS_BETWEEN(a, b): whole months when both fall on the same day of the month or both on the
// last day of their months, else the months plus the difference of days and times over 31 days.
double monthsBetween(core::TDateTime a, core::TDateTime b);
// NEXT_DAY: the first later date on the named day of the week, at the same time of day. The names
// are English, as the session's date language: full ("MONDAY") or the first three letters, in any
// case. Throws OracleError ORA-01846 for any other text.
core::TDateTime nextDay(core::TDateTime date, std::string_view dayName);
// TRUNC(date, unit) and ROUND(date, unit) for the units CC SCC, SYYYY YYYY YEAR SYEAR YYY YY Y, Q,
// MONTH MON MM RM, WW IW W, DDD DD J, DAY DY D (weeks from Sunday), HH HH12 HH24 and MI, in any case.
// ROUND goes up from the 1st of July, the 16th of a month (of the quarter's second month), noon,
// half an hour, half a minute, and for weeks from half a week. Throws OracleError ORA-01898 for
// any other unit.
core::TDateTime truncateDate(core::TDateTime date, std::string_view unit);
core::TDateTime roundDate(core::TDateTime date, std::string_view unit);

} // namespace r08::sql
