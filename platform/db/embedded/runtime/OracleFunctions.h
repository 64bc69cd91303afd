#pragma once

#include "platform/db/embedded/SqliteHandles.h"
#include "platform/db/embedded/runtime/SessionContext.h"

namespace r08::sql {

// Registers on `db` the functions that translated Oracle SQL calls where SQLite lacks the
// function or behaves differently: ora_concat (ora_concat_clob without the 4,000-character limit
// of a text), ora_substr, ora_trim, ora_ltrim, ora_rtrim (with a set), ora_trim_leading,
// ora_trim_trailing, ora_trim_both (one character), instr with three and four arguments,
// ora_trunc (of a number), the dates' ora_date_add, ora_date_diff, ora_add_months, ora_last_day,
// ora_next_day, ora_months_between, ora_trunc_date, ora_round_date,
// ora_lpad, ora_rpad, ora_upper, ora_lower, ora_like, ora_to_char, ora_date_to_char,
// ora_to_date, ora_as_date, ora_to_number, ora_div, ora_sysdate, ora_user, the checks of a value
// stored into a sized column (ora_fit_number: rounded to the scale, ORA-01438 past the precision;
// ora_fit_text: ORA-12899 past the length), ora_one_row (a scalar sub-select's value, ORA-01427
// past one row), the aggregate wm_concat, and the sequences' ora_nextval and ora_currval
// (OracleSequences.h).
// Dates go in and out as "YYYY-MM-DD HH:MM:SS"; an empty text result is NULL; errors carry
// the ORA message. `session` must outlive the connection. Throws core::Exception when SQLite
// refuses a registration.
void registerOracleFunctions(sqlite3 *db, const SessionContext &session);

} // namespace r08::sql
