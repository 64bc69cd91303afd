/*
 * Keeps Oracle-style sequences as rows of one SQLite table and serves them to SQL through
 * ora_nextval and ora_currval. createSequence checks the bounds and inserts a row, creating the
 * table first when needed. nextval reads a row, works out the following value with its overflow
 * and cycle rules, writes it back, and records it in a per-connection map that currval reads.
 * registerSequenceFunctions allocates that map and hands it to both functions, attaching its
 * deleter to ora_nextval only. readSequenceStates and readSequences list the stored rows,
 * splitting each stored name at its first dot.
 */
#include "platform/db/embedded/runtime/OracleSequences.h"

#include <sqlite3.h>

#include <map>
#include <new>
#include <string>

#include "platform/core/Exception.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/sql/OracleError.h"

namespace r08::sql {

using db::embedded::SqliteStatement;

namespace {

// nextval and readSequenceStates read these columns by position, so their order matters.
// LAST_VALUE is the only nullable column: NULL marks a sequence that NEXTVAL has not yet advanced.
constexpr const char *kTableDdl =
    "CREATE TABLE IF NOT EXISTS \"R08$SEQUENCE\" (NAME TEXT PRIMARY KEY, LAST_VALUE "
    "INTEGER, START_VALUE INTEGER NOT NULL, INCREMENT INTEGER NOT NULL, MIN_VALUE "
    "INTEGER NOT NULL, MAX_VALUE INTEGER NOT NULL, CYCLE INTEGER NOT NULL)";

// A matching row in sqlite_master means the table exists, so the readers return an empty list for
// a database that never had a sequence rather than failing on a missing table.
bool hasSequenceTable(sqlite3 *db) {
    SqliteStatement exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'R08$SEQUENCE'");
    return exists.step();
}

// Messages name a sequence without its schema, as the enterprise database does.
std::string shortName(const std::string &stored) {
    // With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept;
    // "HR.ORDERS_SEQ" gives "ORDERS_SEQ".
    return stored.substr(stored.rfind('.') + 1);
}

// The value after `last`, or the start for the first call.
std::int64_t following(const SequenceInfo &s, std::int64_t last) {
    if (last == kNotCalled)
        return s.start;
    const bool ascending = s.increment > 0;
    std::int64_t next = 0;
    // An int64 overflow counts the same as leaving [minValue, maxValue]. Example: last 9,
    // increment 5, max 10 gives 14, which is past the bound, so a non-cycling sequence throws
    // ORA-08004 and a cycling one restarts at minValue (ascending) or maxValue (descending).
    const bool overflow = __builtin_add_overflow(last, s.increment, &next);
    if (!overflow && next >= s.minValue && next <= s.maxValue)
        return next;
    if (!s.cycle)
        throw OracleError::withMessage(8004, sequencePastLimit(shortName(s.storedName), ascending));
    return ascending ? s.minValue : s.maxValue;
}

using LastValues = std::map<std::string, std::int64_t>; // by stored name, of the connection

// A NULL argument is looked up as the empty string.
std::string nameArgument(sqlite3_value *v) {
    const unsigned char *text = sqlite3_value_text(v);
    return text ? reinterpret_cast<const char *>(text) : "";
}

// The read-only check comes before any read, so a read-only file always reports ORA-16000.
// Exceptions must not leave this SQLite callback: each one becomes an SQL error carrying its
// message, and bad_alloc becomes SQLite's out-of-memory error.
void nextval(sqlite3_context *context, int, sqlite3_value **argv) {
    try {
        sqlite3 *db = sqlite3_context_db_handle(context);
        const std::string name = nameArgument(argv[0]);
        if (sqlite3_db_readonly(db, "main") == 1)
            throw OracleError(errors::kReadOnly);
        SqliteStatement read(db,
                             "SELECT LAST_VALUE, START_VALUE, INCREMENT, MIN_VALUE, MAX_VALUE, CYCLE FROM "
                             "\"R08$SEQUENCE\" WHERE NAME = ?");
        read.bind(1, name);
        if (!read.step())
            throw OracleError(errors::kSequenceNotFound);
        sqlite3_stmt *row = read.handle();
        SequenceInfo s;
        s.storedName = name;
        s.start = sqlite3_column_int64(row, 1);
        s.increment = sqlite3_column_int64(row, 2);
        s.minValue = sqlite3_column_int64(row, 3);
        s.maxValue = sqlite3_column_int64(row, 4);
        s.cycle = sqlite3_column_int(row, 5) != 0;
        const std::int64_t value = following(
            s, sqlite3_column_type(row, 0) == SQLITE_NULL ? kNotCalled : sqlite3_column_int64(row, 0));
        // Ends the read of the row before the same table is updated.
        read.reset();
        SqliteStatement store(db, "UPDATE \"R08$SEQUENCE\" SET LAST_VALUE = ? WHERE NAME = ?");
        store.bindInteger(1, value).bind(2, name);
        store.step();
        (*static_cast<LastValues *>(sqlite3_user_data(context)))[name] = value;
        sqlite3_result_int64(context, value);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// Reads only the connection's map, never the table, so it raises ORA-08002 for a stored sequence
// until this connection has called NEXTVAL on it.
void currval(sqlite3_context *context, int, sqlite3_value **argv) {
    try {
        const std::string name = nameArgument(argv[0]);
        const LastValues &last = *static_cast<LastValues *>(sqlite3_user_data(context));
        const auto it = last.find(name);
        if (it == last.end())
            throw OracleError::withMessage(8002, currvalNotYetDefined(shortName(name)));
        sqlite3_result_int64(context, it->second);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// Splits at the first dot, whereas shortName uses the last. "HR.SEQ" gives schema "HR" and name
// "SEQ"; a name without a dot gets an empty schema.
SequenceInfo fromStoredName(const std::string &stored) {
    SequenceInfo s;
    const auto dot = stored.find('.');
    s.schema = dot == std::string::npos ? "" : stored.substr(0, dot);
    s.name = dot == std::string::npos ? stored : stored.substr(dot + 1);
    s.storedName = stored;
    return s;
}

} // namespace

void createSequence(sqlite3 *db, const SequenceInfo &s) {
    // Example: min 1, max 10, start 0 is refused, and so is any increment of 0.
    if (s.increment == 0 || s.minValue > s.maxValue || s.start < s.minValue || s.start > s.maxValue)
        throw core::Exception("Sequence " + s.name +
                              ": the increment must not be 0 and the start must lie within "
                              "the least and the greatest value");
    db::embedded::execSqlite(db, kTableDdl);
    SqliteStatement insert(
        db, "INSERT INTO \"R08$SEQUENCE\" (NAME, START_VALUE, INCREMENT, MIN_VALUE, MAX_VALUE, "
            "CYCLE) VALUES (?, ?, ?, ?, ?, ?)");
    // The stored name is "SCHEMA.NAME", or the name alone when the schema is empty, which is the
    // form fromStoredName splits. A duplicate name breaks the PRIMARY KEY, so the insert fails.
    insert.bind(1, s.schema.empty() ? s.name : s.schema + "." + s.name)
        .bindInteger(2, s.start)
        .bindInteger(3, s.increment)
        .bindInteger(4, s.minValue)
        .bindInteger(5, s.maxValue)
        .bindInteger(6, s.cycle ? 1 : 0);
    insert.step();
}

std::vector<SequenceState> readSequenceStates(sqlite3 *db) {
    std::vector<SequenceState> out;
    if (!hasSequenceTable(db))
        return out;
    SqliteStatement rows(db,
                         "SELECT NAME, LAST_VALUE, START_VALUE, INCREMENT, MIN_VALUE, MAX_VALUE, CYCLE FROM "
                         "\"R08$SEQUENCE\" ORDER BY NAME");
    while (rows.step()) {
        sqlite3_stmt *row = rows.handle();
        SequenceState s{fromStoredName(rows.text(0))};
        // A NULL LAST_VALUE leaves lastValue at kNotCalled.
        if (sqlite3_column_type(row, 1) != SQLITE_NULL)
            s.lastValue = sqlite3_column_int64(row, 1);
        s.info.start = sqlite3_column_int64(row, 2);
        s.info.increment = sqlite3_column_int64(row, 3);
        s.info.minValue = sqlite3_column_int64(row, 4);
        s.info.maxValue = sqlite3_column_int64(row, 5);
        s.info.cycle = sqlite3_column_int(row, 6) != 0;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<SequenceInfo> readSequences(sqlite3 *db) {
    std::vector<SequenceInfo> out;
    for (auto &s : readSequenceStates(db))
        out.push_back(std::move(s.info));
    return out;
}

void registerSequenceFunctions(sqlite3 *db) {
    // Not deterministic: SQLite must call NEXTVAL for every row, never once for the statement.
    auto *last = new LastValues;
    // Only ora_nextval gets this deleter, so the shared map is deleted once; ora_currval borrows
    // it and passes no destructor. Neither function is registered with SQLITE_DETERMINISTIC.
    const auto release = [](void *p) { delete static_cast<LastValues *>(p); };
    int rc = sqlite3_create_function_v2(db, "ora_nextval", 1, SQLITE_UTF8, last, nextval, nullptr, nullptr,
                                        release);
    if (rc == SQLITE_OK) // the connection now owns the values; ora_currval shares them
        rc = sqlite3_create_function_v2(db, "ora_currval", 1, SQLITE_UTF8, last, currval, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK)
        throw core::Exception(std::string("Cannot register the SQL sequence functions: ") +
                              sqlite3_errmsg(db));
}

} // namespace r08::sql
