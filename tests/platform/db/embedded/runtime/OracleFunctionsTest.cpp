/*
 * Tests the Oracle-style SQL functions that registerOracleFunctions installs on a SQLite
 * connection, running each expression as a one-column SELECT on an in-memory database and
 * comparing the result with the expected text. A fake SessionContext supplies the user, date
 * format, numeric characters and current time, and the fixture registers the functions against it
 * in SetUp. Table-driven cases run through the parameterized Evaluates suite. Cases that need
 * tables, aggregates, a bound parameter or a changed session are separate TEST_F cases. Errors are
 * compared through sqlite3_errmsg, so an ORA- message raised inside a function shows up as the
 * statement's error text.
 */
#include "platform/db/embedded/runtime/OracleFunctions.h"

#include <sqlite3.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

namespace r08::sql {
namespace {

// Keeps its values in public fields so a test can change them after the functions are registered.
// In `numeric`, the first character is the decimal character and the second the group separator:
// the ",." test prints 2.5 as '2,5' and 1234.5 as ' 1.234,50'.
class FakeSession : public SessionContext {
public:
    std::string user = "ANALISTA";
    std::string dateFormatText = "DD-MON-RR";
    std::string numeric = ".,";
    // ora_sysdate() returns this value as '2025-12-14 10:30:00' in the kDates cases.
    core::TDateTime now = core::encodeDateTime({2025, 12, 14, 10, 30, 0, 0});

    std::string userName() const override { return user; }
    std::string dateFormat() const override { return dateFormatText; }
    std::string numericCharacters() const override { return numeric; }
    core::TDateTime sysdate() const override { return now; }
};

// An in-memory database with the functions registered on a fake session.
class OracleFunctionsTest : public ::testing::Test {
protected:
    // Registration happens once per test, before the test body runs. The session tests rely on
    // changes made to session_ after this call still being seen by the functions.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        registerOracleFunctions(db_, session_);
    }
    // value() finalizes every statement it prepares, and RegistrationFailsLoudly finalizes its
    // own, so no statement is left open when the connection closes.
    void TearDown() override { sqlite3_close(db_); }

    // A failing ASSERT here only returns from exec, not from the test. The SQL is streamed into
    // the failure message so the failing statement can be identified.
    void exec(const char *sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The one value a statement gives: NULL, 12 (INTEGER), 12.0 (REAL), 'text', or the error message.
    std::string value(const std::string &sql, double parameter = 0) {
        // A prepare failure returns the message without stepping. SQLite reports a wrong argument
        // count at this point, so that ora_substr case ends here.
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db_);
        // Only the first parameter is bound, and always as a REAL. Statements without '?' ignore
        // `parameter`.
        if (sqlite3_bind_parameter_count(stmt) > 0)
            sqlite3_bind_double(stmt, 1, parameter);
        std::string out;
        // Only the first row and column are read. An error raised by a function during the step
        // makes sqlite3_errmsg the result.
        if (sqlite3_step(stmt) != SQLITE_ROW)
            out = sqlite3_errmsg(db_);
        else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            out = "NULL";
        else if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
            out = "'" + std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) + "'";
        else
            out = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }
    // The expression may carry its own FROM and WHERE, as the wm_concat tests do, because it is
    // simply appended after SELECT.
    std::string eval(const std::string &expression) { return value("SELECT " + expression); }

    // Declared before db_ and kept for the whole test. TearDown closes db_ while the session still
    // exists.
    FakeSession session_;
    sqlite3 *db_ = nullptr;
};

// `expected` is in value()'s notation: quoted text, a bare number, NULL, or an error message.
struct Case {
    const char *expression;
    const char *expected;
};

// Lets gtest name a failing parameter by its SQL expression instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.expression;
}

// Each Case array below is instantiated as its own prefix of this suite. Every case gets a fresh
// fixture, database and default session.
class Evaluates : public OracleFunctionsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Evaluates, AsOracleDoes) {
    EXPECT_EQ(eval(GetParam().expression), GetParam().expected);
}

const Case kConcat[] = {
    {"ora_concat('a', NULL)", "'a'"}, {"ora_concat(NULL, 'b')", "'b'"},  {"ora_concat(NULL, NULL)", "NULL"},
    {"ora_concat('', '')", "NULL"},   {"ora_concat('x', 0.5)", "'x.5'"}, {"ora_concat(-3, ' - ')", "'-3 - '"},
    {"ora_concat(12.0, '')", "'12'"},
};
INSTANTIATE_TEST_SUITE_P(Concat, Evaluates, ::testing::ValuesIn(kConcat));

// Start 0 acts as 1, and a negative start counts from the end (-3 in 'abcdef' is 'd'). Fractions
// truncate: (2.9, 1.9) becomes (2, 1), giving 'b'. A length below 1 gives NULL. Positions count
// characters, not bytes, as 'ação' shows. Numeric text such as '2' is accepted, while 'x' raises
// ORA-01722.
const Case kSubstr[] = {
    {"ora_substr('abcdef', 0, 2)", "'ab'"},
    {"ora_substr('abcdef', 1, 2)", "'ab'"},
    {"ora_substr('abcdef', 3)", "'cdef'"},
    {"ora_substr('abcdef', -3, 2)", "'de'"},
    {"ora_substr('abcdef', -3)", "'def'"},
    {"ora_substr('abcdef', 5, 100)", "'ef'"},
    {"ora_substr('abcdef', 7)", "NULL"},
    {"ora_substr('abcdef', -7)", "NULL"},
    {"ora_substr('abcdef', 2, 0)", "NULL"},
    {"ora_substr('abcdef', 2, 0.9)", "NULL"},
    {"ora_substr('abcdef', 2.9, 1.9)", "'b'"},
    {"ora_substr('abcdef', -1.5)", "'f'"},
    {"ora_substr('abcdef', '2', '2')", "'bc'"},
    {"ora_substr('ação', 2, 2)", "'çã'"},
    {"ora_substr(12345, 2, 3)", "'234'"},
    {"ora_substr(0.25, 1, 2)", "'.2'"},
    {"ora_substr(NULL, 1)", "NULL"},
    {"ora_substr('abc', NULL)", "NULL"},
    {"ora_substr('abc', 1, NULL)", "NULL"},
    {"ora_substr('abc', 'x')", "ORA-01722: invalid number"},
    {"ora_substr('abc')", "wrong number of arguments to function ora_substr()"},
};
INSTANTIATE_TEST_SUITE_P(Substr, Evaluates, ::testing::ValuesIn(kSubstr));

// Trimming removes spaces only, so the tab stays. An all-blank string trims to NULL. Padding
// repeats the fill and cuts it to length ('xy' gives 'xyx'). A longer input is cut from the right
// by both lpad and rpad. Length 3.9 acts as 3, and a zero length or empty fill gives NULL.
const Case kTrimAndPad[] = {
    {"ora_trim('  a b  ')", "'a b'"},
    {"ora_ltrim('  a b  ')", "'a b  '"},
    {"ora_rtrim('  a b  ')", "'  a b'"},
    {"ora_trim('   ')", "NULL"},
    {"ora_trim(char(9) || 'a ')", "'\ta'"}, // blanks only
    {"ora_trim(5)", "'5'"},
    {"ora_lpad(7, 3, 0)", "'007'"},
    {"ora_lpad('ab', 4)", "'  ab'"},
    {"ora_lpad('abc', 6, 'xy')", "'xyxabc'"},
    {"ora_rpad('abc', 6, 'xy')", "'abcxyx'"},
    {"ora_lpad('abcdef', 3)", "'abc'"},
    {"ora_rpad('abcdef', 3)", "'abc'"},
    {"ora_lpad('ab', 3.9, '*')", "'*ab'"},
    {"ora_lpad('ç', 3, 'ã')", "'ããç'"},
    {"ora_rpad(1.5, 4, 0)", "'1.50'"},
    {"ora_lpad('ab', 0)", "NULL"},
    {"ora_lpad('ab', 3, '')", "NULL"},
    {"ora_lpad(NULL, 3)", "NULL"},
    {"ora_lpad('ab', NULL)", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(TrimAndPad, Evaluates, ::testing::ValuesIn(kTrimAndPad));

// Case mapping covers non-ASCII letters such as 'ç'. An empty result is NULL, as elsewhere.
const Case kUpperLower[] = {
    {"ora_upper('ção')", "'ÇÃO'"},
    {"ora_lower('ÇÃO Ab')", "'ção ab'"},
    {"ora_upper(0.5)", "'.5'"},
    {"ora_upper('')", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(UpperLower, Evaluates, ::testing::ValuesIn(kUpperLower));

// The result is INTEGER 1 or 0, or NULL when any operand is NULL or the subject is empty. '_'
// matches one character, including the multibyte 'ç'. The escape must be one character, and it
// must be followed by %, _ or itself. Otherwise ORA-01424 is raised, both for 'a!b' and for a
// trailing '!'.
const Case kLike[] = {
    {"ora_like('abc', 'a%')", "1"},
    {"ora_like('abc', 'A%')", "0"}, // case-sensitive
    {"ora_like('abc', 'a_c')", "1"},
    {"ora_like('abc', 'a_')", "0"},
    {"ora_like('ação', 'a_ão')", "1"},
    {"ora_like('abc', '%')", "1"},
    {"ora_like('abcabd', '%abd')", "1"},
    {"ora_like('aaa', '%a%a%a%')", "1"},
    {"ora_like('aa', '%a%a%a%')", "0"},
    {"ora_like('a%b', 'a\\%b', '\\')", "1"},
    {"ora_like('axb', 'a\\%b', '\\')", "0"},
    {"ora_like('a_b', 'a!_b', '!')", "1"},
    {"ora_like('a!b', 'a!!b', '!')", "1"},
    {"ora_like(123, '1%')", "1"},
    {"ora_like('', '%')", "NULL"},
    {"ora_like(NULL, '%')", "NULL"},
    {"ora_like('abc', NULL)", "NULL"},
    {"ora_like('abc', 'a%', NULL)", "NULL"},
    {"ora_like('abc', 'a!', '!')", "ORA-01424: missing or illegal character following the escape character"},
    {"ora_like('abc', 'a!b', '!')", "ORA-01424: missing or illegal character following the escape character"},
    {"ora_like('abc', 'a%', '!!')", "ORA-01425: escape character must be character string of length 1"},
};
INSTANTIATE_TEST_SUITE_P(Like, Evaluates, ::testing::ValuesIn(kLike));

// With a format model, the first output position is reserved for the sign ('12' in '999' gives '
// 12'), and G and D follow the session. Without a format, to_number accepts exponents. A 20-digit
// value comes back as a REAL that SQLite prints as 1.0e+20, and a whole REAL such as 2.0 comes
// back as INTEGER 2. '1,5' fails because ',' is the session's group character.
const Case kToCharAndNumber[] = {
    {"ora_to_char(12)", "'12'"},
    {"ora_to_char(-0.5)", "'-.5'"},
    {"ora_to_char('x')", "'x'"},
    {"ora_to_char(NULL)", "NULL"},
    {"ora_to_char(1234.5, '9G999D99')", "' 1,234.50'"},
    {"ora_to_char('12', '999')", "'  12'"},
    {"ora_to_char(5, NULL)", "NULL"},
    {"ora_to_char('x', '999')", "ORA-01722: invalid number"},
    {"ora_to_char(5, 'X9')", "ORA-01481: invalid number format model"},
    {"ora_to_number('12')", "12"},
    {"ora_to_number(' -1.5 ')", "-1.5"},
    {"ora_to_number('1e3')", "1000"},
    {"ora_to_number('99999999999999999999')", "1.0e+20"},
    {"ora_to_number(7)", "7"},
    {"ora_to_number(2.0)", "2"},
    {"ora_to_number(2.5)", "2.5"},
    {"ora_to_number('')", "NULL"},
    {"ora_to_number(NULL)", "NULL"},
    {"ora_to_number('abc')", "ORA-01722: invalid number"},
    {"ora_to_number('1,5')", "ORA-01722: invalid number"},
    {"ora_to_number('1,234.5', '9G999D9')", "1234.5"},
    {"ora_to_number('12-', '99MI')", "-12"},
    {"ora_to_number('123', '99')", "ORA-01722: invalid number"},
    {"ora_to_number('12', NULL)", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(ToCharAndNumber, Evaluates, ::testing::ValuesIn(kToCharAndNumber));

// A whole quotient comes back as INTEGER, so 6/3 prints '2', not '2.0'. A zero divisor raises
// ORA-01476 whether it is INTEGER or REAL. NULL with a zero divisor gives NULL, so the NULL check
// comes before the zero check.
const Case kDivide[] = {
    {"ora_div(7, 2)", "3.5"},
    {"ora_div(6, 3)", "2"}, // whole results are INTEGER
    {"ora_div(-1, 4.0)", "-0.25"},
    {"ora_div('7', '2')", "3.5"},
    {"ora_div(1, 0)", "ORA-01476: divisor is equal to zero"},
    {"ora_div(1, 0.0)", "ORA-01476: divisor is equal to zero"},
    {"ora_div(NULL, 0)", "NULL"},
    {"ora_div(1, NULL)", "NULL"},
    {"ora_div('x', 2)", "ORA-01722: invalid number"},
};
INSTANTIATE_TEST_SUITE_P(Divide, Evaluates, ::testing::ValuesIn(kDivide));

// The session's date format is DD-MON-RR.
const Case kDates[] = {
    {"ora_date_to_char('2025-12-14 10:30:05')", "'14-DEC-25'"},
    {"ora_date_to_char('2025-12-14 10:30:05', 'DD/MM/YYYY HH24:MI')", "'14/12/2025 10:30'"},
    {"ora_date_to_char(46005.25, 'DD/MM/YYYY HH24:MI')", "'14/12/2025 06:00'"},
    {"ora_date_to_char('2025-12-14 10:30:05', NULL)", "NULL"},
    {"ora_date_to_char(NULL)", "NULL"},
    {"ora_date_to_char('14/12/2025', 'DD')", "ORA-01861: literal does not match format string"},
    {"ora_date_to_char('2025-12-14 10:30:05', 'DD/XX')", "ORA-01821: date format not recognized"},
    {"ora_to_date('14-DEC-25')", "'2025-12-14 00:00:00'"},
    {"ora_to_date('14/12/2025 10:30', 'DD/MM/YYYY HH24:MI')", "'2025-12-14 10:30:00'"},
    {"ora_to_date(20251214, 'YYYYMMDD')", "'2025-12-14 00:00:00'"},
    {"ora_to_date('14/12/2025')", "ORA-01843: not a valid month"},
    {"ora_to_date('14/12/2025 10:30', 'DD/MM/YYYY')",
     "ORA-01830: date format picture ends before converting entire input string"},
    {"ora_to_date('', 'DD/MM/YYYY')", "NULL"},
    {"ora_to_date('14/12/2025', NULL)", "NULL"},
    {"ora_as_date('14-DEC-25')", "'2025-12-14 00:00:00'"},
    {"ora_as_date(46005.25)", "'2025-12-14 06:00:00'"},
    {"ora_as_date(46005)", "'2025-12-14 00:00:00'"},
    {"ora_as_date('2025-12-14 10:30:05')", "'2025-12-14 10:30:05'"}, // already a DATE
    {"ora_as_date('14/12/2025')", "ORA-01843: not a valid month"},
    {"ora_as_date(1e12)", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"ora_as_date(NULL)", "NULL"},
    {"ora_sysdate()", "'2025-12-14 10:30:00'"},
    {"ora_user()", "'ANALISTA'"},
};
// DATE results are text in 'YYYY-MM-DD HH24:MI:SS' form. One-argument forms read and write with
// the session's DD-MON-RR, so '14-DEC-25' means 2025. In a REAL, the fraction is the time of day:
// .25 gives 06:00. ora_as_date leaves text already in stored form unchanged and reads other text
// with the session format. A value far out of range raises ORA-01841, and NULL or empty input, or
// a NULL format, gives NULL.
INSTANTIATE_TEST_SUITE_P(Dates, Evaluates, ::testing::ValuesIn(kDates));

TEST_F(OracleFunctionsTest, NumbersFollowTheSessionDecimalCharacter) {
    // ",." makes ',' the decimal and '.' the group character. Then '1,5' parses and '1.5' does
    // not. A text position is also read this way: '1,9' is 1.9, which truncates to 1, so the
    // substring is all of 'abc'.
    session_.numeric = ",.";
    EXPECT_EQ(eval("ora_concat('x', 0.5)"), "'x,5'");
    EXPECT_EQ(eval("ora_to_char(2.5)"), "'2,5'");
    EXPECT_EQ(eval("ora_to_char(1234.5, '9G999D99')"), "' 1.234,50'");
    EXPECT_EQ(eval("ora_to_number('1,5')"), "1.5");
    EXPECT_EQ(eval("ora_to_number('1.5')"), "ORA-01722: invalid number");
    EXPECT_EQ(eval("ora_substr('abc', '1,9')"), "'abc'");
}

TEST_F(OracleFunctionsTest, DatesFollowTheSessionDateFormat) {
    // The one-argument forms of all three functions switch to this format. '14-12-2025' still
    // parses, so '-' in the input is accepted where the format has '/'.
    session_.dateFormatText = "DD/MM/YYYY";
    EXPECT_EQ(eval("ora_as_date('14/12/2025')"), "'2025-12-14 00:00:00'");
    EXPECT_EQ(eval("ora_to_date('14-12-2025')"), "'2025-12-14 00:00:00'");
    EXPECT_EQ(eval("ora_date_to_char('2025-12-14 10:30:05')"), "'14/12/2025'");
}

// The functions were registered in SetUp, before these changes, yet the new user and time show up.
// So each call reads the session again.
TEST_F(OracleFunctionsTest, SessionValuesAreReadOnEveryCall) {
    EXPECT_EQ(eval("ora_user()"), "'ANALISTA'");
    session_.user = "OUTRO";
    session_.now = core::encodeDateTime({2026, 1, 2, 3, 4, 5, 0});
    EXPECT_EQ(eval("ora_user()"), "'OUTRO'");
    EXPECT_EQ(eval("ora_sysdate()"), "'2026-01-02 03:04:05'");
}

// The '?' is bound as a REAL day count. ora_as_date turns it into the stored text form, so the
// TEXT equality matches rows 2 and 3 and not the row of the 13th.
TEST_F(OracleFunctionsTest, ADateBoundAsADayCountComparesWithStoredDates) {
    exec("CREATE TABLE abate (id INTEGER, data TEXT);"
         "INSERT INTO abate VALUES (1, '2025-12-13 00:00:00'), (2, '2025-12-14 00:00:00'),"
         " (3, '2025-12-14 00:00:00');");
    const core::TDateTime day = core::encodeDateTime({2025, 12, 14, 0, 0, 0, 0});
    EXPECT_EQ(value("SELECT wm_concat(id) FROM abate WHERE data = ora_as_date(?)", day), "'2,3'");
}

// NULL and '' values are skipped, and numbers use their number text (2.5), joined by ','. A group
// with only NULLs gives NULL, and so does a filter matching no rows. GROUP BY still yields one row
// per group, including group 2, whose value is NULL.
TEST_F(OracleFunctionsTest, WmConcatJoinsTheValuesThatAreNotNull) {
    exec("CREATE TABLE t (g INTEGER, v);"
         "INSERT INTO t VALUES (1, 'a'), (1, NULL), (1, 2.5), (1, ''), (1, 3), (2, NULL);");
    EXPECT_EQ(eval("wm_concat(v) FROM t WHERE g = 1"), "'a,2.5,3'");
    EXPECT_EQ(eval("wm_concat(v) FROM t WHERE g = 2"), "NULL");
    EXPECT_EQ(eval("wm_concat(v) FROM t WHERE g = 3"), "NULL");
    EXPECT_EQ(eval("count(*) FROM (SELECT g, wm_concat(v) FROM t GROUP BY g)"), "2");
}

// The partial text of a group must be released when a later row fails (the sanitizer build checks).
TEST_F(OracleFunctionsTest, WmConcatStopsCleanlyOnAnError) {
    // The first two rows convert before 'x' raises ORA-01722. The statement then fails with that
    // message instead of returning the partial '1,2'.
    exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('1'), ('2'), ('x'), ('4');");
    EXPECT_EQ(eval("wm_concat(ora_to_number(v)) FROM t"), "ORA-01722: invalid number");
}

// A statement that has stepped is still running, so SQLite refuses to redefine the functions.
// registerOracleFunctions must turn that refusal into a core::Exception. EXPECT_THROW does not end
// the test, so the finalize still runs and TearDown can close the connection.
TEST_F(OracleFunctionsTest, RegistrationFailsLoudly) {
    sqlite3_stmt *running = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT 1", -1, &running, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
    // SQLite refuses to replace a function while a statement runs.
    EXPECT_THROW(registerOracleFunctions(db_, session_), core::Exception);
    sqlite3_finalize(running);
}

} // namespace
} // namespace r08::sql
