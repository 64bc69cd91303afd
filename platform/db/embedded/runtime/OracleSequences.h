#pragma once

#include <vector>

#include "platform/db/embedded/SqliteHandles.h"
#include "platform/sql/Catalog.h"

namespace r08::sql {

// The sequences of an embedded database live in its table "R08$SEQUENCE", one row each: the
// stored name ("SCHEMA.NAME", or the name alone), the last value NEXTVAL gave (NULL before the
// first), start, increment, least and greatest value, and whether it starts over past them.
// Translated statements never name the table; ora_nextval and ora_currval read it.

// Adds a sequence (the table made when missing). Throws core::Exception when SQLite refuses,
// the name is taken, or the increment is 0 or the start lies outside the bounds.
void createSequence(sqlite3 *db, const SequenceInfo &sequence);

// The database's sequences, stored as the file stores them; none when it has no sequence table.
std::vector<SequenceInfo> readSequences(sqlite3 *db);

// The last value NEXTVAL gave each sequence of a database, whether or not this session read it
// (`kNotCalled` before the first): what a server sequence is set to so that it goes on from there.
inline constexpr std::int64_t kNotCalled = INT64_MIN;
struct SequenceState {
    SequenceInfo info;
    std::int64_t lastValue = kNotCalled;
};
std::vector<SequenceState> readSequenceStates(sqlite3 *db);

// Registers ora_nextval(name) and ora_currval(name) on `db`: NEXTVAL advances the stored sequence
// and becomes the connection's last value of it, which CURRVAL reads (ORA-08002 before the
// connection's first NEXTVAL); past its bound a sequence that does not cycle is ORA-08004, a
// read-only file ORA-16000, a name not stored ORA-02289. The connection keeps its last values
// until it closes. Throws core::Exception when SQLite refuses a registration.
void registerSequenceFunctions(sqlite3 *db);

} // namespace r08::sql
