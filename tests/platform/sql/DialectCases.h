/*
 * Supplies the data for parameterised tests: a table of Oracle statements, each paired with the
 * outcome the enterprise database gives, and the sequences those statements read. Each DialectCase
 * pairs a label with a statement and its expected text, and PrintTo lets googletest name a failing
 * case by that label. Two macros splice repeated fragments, a very long column alias and a
 * three-row table, into statements at compile time. Any case using NEXTVAL or CURRVAL needs the
 * entries of kDialectSequences created in its database first, and dialectSequence builds those
 * entries one a line. Both tables are inline variables, so every file that includes the header
 * shares one definition of each.
 */
#pragma once

// The Oracle constructs beyond the module's own statements, each with the rows the enterprise
// database gives (its documented results where it documents them), or the error it raises. The
// translator's tests run them on the embedded back end, the differential test on both back ends.
// Rows are written one a line, values joined by " | ": numbers at 15 significant digits, dates as
// "YYYY-MM-DD HH:MM:SS", NULL as "null". An expected text starting "ORA-" or "not supported" is a
// refusal, matched by its start. The session reads dates as DD/MM/YYYY and numbers with a decimal
// comma, as the module's sessions do.

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/sql/Catalog.h"

namespace r08::sql::testing {

// One construct to check, kept as plain C strings so the whole table can be a constant array.
struct DialectCase {
    // The label googletest prints for the case, naming the construct under test.
    const char *construct;
    // The Oracle statement, often built by splicing the macros below in front of or inside it.
    const char *sql;
    // Expected rows in the text form described above, or the leading text of a refusal.
    const char *expected;
};

// Found by argument-dependent lookup in this namespace, so googletest shows the construct's label
// for a failing parameter instead of the struct's raw bytes.
inline void PrintTo(const DialectCase &c, std::ostream *out) {
    *out << c.construct;
}

// A name past PostgreSQL's 63 bytes, read from an enclosing select.
#define R08_LONG_ALIAS                                                                                       \
    "A_ALIAS_OF_A_HUNDRED_CHARACTERS_ALIAS_OF_A_HUNDRED_CHARACTERS_ALIAS_OF_A_HUNDRED_CHARACTERS_XXXXXXXX"
// A WITH clause naming T, whose column N holds 1, 2 and 3 on three rows; it ends in a space so a
// case can append its SELECT directly, and a case that defines more names after T starts its own
// fragment with a comma.
#define R08_THREE_ROWS                                                                                       \
    "WITH T AS (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL) "

// Worked results: a day counts as 1, so DATE '2025-03-01' + 1.5 is 2025-03-02 12:00:00, and 18:00
// less midnight of the same day is 0.75. MONTHS_BETWEEN adds the leftover days over 31, so
// 1995-02-02 less 1995-01-01 is 1 + 1/31, written 1.03225806451613, while two month-ends,
// 2025-03-31 and 2025-02-28, give exactly 1. ADD_MONTHS keeps a month-end a month-end, so
// 2025-02-28 plus one month is 2025-03-31.
inline const DialectCase kDialectCases[] = {
    {"DATE - n, DATE + n, n + DATE, DATE - DATE in days with the fraction",
     "SELECT DATE '2025-03-01' - 1, DATE '2025-03-01' + 1.5, 1 + DATE '2024-02-28', DATE '2025-03-01' - DATE "
     "'2025-02-27', TO_DATE('14/12/2025 18:00', 'DD/MM/YYYY HH24:MI') - DATE '2025-12-14', DATE '2025-12-14' "
     "+ 1/24 "
     "FROM DUAL",
     "2025-02-28 00:00:00 | 2025-03-02 12:00:00 | 2024-02-29 00:00:00 | 2 | 0.75 | 2025-12-14 01:00:00"},
    {"SYSDATE - 1",
     "SELECT CASE WHEN SYSDATE - 1 < SYSDATE THEN 'earlier' END, SYSDATE - (SYSDATE - 1.5) FROM DUAL",
     "earlier | 1.5"},
    {"date arithmetic before 1899-12-30, the day a day count starts from",
     "SELECT DATE '1899-12-29' + 0.25, DATE '1899-12-30' - 0.25, DATE '1800-01-02' - DATE '1800-01-01' FROM "
     "DUAL",
     "1899-12-29 06:00:00 | 1899-12-29 18:00:00 | 1"},
    {"a date past the year 9999", "SELECT DATE '9999-12-31' + 1 FROM DUAL", "ORA-01841"},
    {"ADD_MONTHS past the year 9999", "SELECT ADD_MONTHS(DATE '9999-12-01', 1) FROM DUAL", "ORA-01841"},
    {"DATE + DATE", "SELECT DATE '2025-03-01' + DATE '2025-03-01' FROM DUAL",
     "ORA-00975: date + date not allowed"},
    {"n - DATE", "SELECT 1 - DATE '2025-03-01' FROM DUAL", "ORA-00932"},
    {"TRUNC of a date, by day, month, year and quarter",
     "SELECT TRUNC(TO_DATE('14/12/2025 18:30:45', 'DD/MM/YYYY HH24:MI:SS')), TRUNC(DATE '2025-12-14', 'MM'), "
     "TRUNC(DATE '2025-12-14', 'YYYY'), TRUNC(DATE '2025-08-14', 'q') FROM DUAL",
     "2025-12-14 00:00:00 | 2025-12-01 00:00:00 | 2025-01-01 00:00:00 | 2025-07-01 00:00:00"},
    {"TRUNC of a date by week and hour, ROUND by minute",
     "SELECT TRUNC(DATE '2025-12-17', 'IW'), TRUNC(DATE '2025-12-17', 'DAY'), TRUNC(TO_DATE('14/12/2025 "
     "18:30:45', "
     "'DD/MM/YYYY HH24:MI:SS'), 'HH24'), ROUND(TO_DATE('14/12/2025 18:30:45', 'DD/MM/YYYY HH24:MI:SS'), "
     "'MI') FROM DUAL",
     "2025-12-15 00:00:00 | 2025-12-14 00:00:00 | 2025-12-14 18:00:00 | 2025-12-14 18:31:00"},
    {"ROUND of a date: noon, the 16th, the 1st of July",
     "SELECT ROUND(TO_DATE('14/12/2025 12:00', 'DD/MM/YYYY HH24:MI')), ROUND(DATE '2025-12-16', 'MM'), "
     "ROUND(DATE '2025-12-15', 'MONTH'), ROUND(DATE '2025-07-01', 'YYYY'), ROUND(DATE '2025-06-30', 'YEAR') "
     "FROM DUAL",
     "2025-12-15 00:00:00 | 2026-01-01 00:00:00 | 2025-12-01 00:00:00 | 2026-01-01 00:00:00 | 2025-01-01 "
     "00:00:00"},
    {"TRUNC of a number", "SELECT TRUNC(15.79), TRUNC(15.79, 1), TRUNC(-15.79), TRUNC(15.79, -1) FROM DUAL",
     "15 | 15.7 | -15 | 10"},
    {"TRUNC of a date by an unknown unit", "SELECT TRUNC(DATE '2025-12-14', 'XX') FROM DUAL",
     "ORA-01898: too many precision specifiers"},
    {"ADD_MONTHS and the last day of a month",
     "SELECT ADD_MONTHS(DATE '2025-01-31', 1), ADD_MONTHS(DATE '2024-02-29', 12), ADD_MONTHS(DATE "
     "'2025-02-28', 1), "
     "ADD_MONTHS(DATE '2025-03-15', -2.7), ADD_MONTHS(TO_DATE('30/04/2025 10:00', 'DD/MM/YYYY HH24:MI'), 1) "
     "FROM DUAL",
     "2025-02-28 00:00:00 | 2025-02-28 00:00:00 | 2025-03-31 00:00:00 | 2025-01-15 00:00:00 | 2025-05-31 "
     "10:00:00"},
    {"LAST_DAY keeps the time",
     "SELECT LAST_DAY(DATE '2024-02-10'), LAST_DAY(TO_DATE('10/12/2025 13:14:15', 'DD/MM/YYYY HH24:MI:SS')), "
     "LAST_DAY('14/02/2025') FROM DUAL",
     "2024-02-29 00:00:00 | 2025-12-31 13:14:15 | 2025-02-28 00:00:00"},
    {"MONTHS_BETWEEN and the 31-day rule",
     "SELECT MONTHS_BETWEEN(DATE '1995-02-02', DATE '1995-01-01'), MONTHS_BETWEEN(DATE '2025-03-31', DATE "
     "'2025-02-28'), MONTHS_BETWEEN(DATE '2025-01-15', DATE '2025-03-15'), MONTHS_BETWEEN(DATE '2025-03-30', "
     "DATE "
     "'2025-02-28'), MONTHS_BETWEEN(TO_DATE('02/01/2025 12:00', 'DD/MM/YYYY HH24:MI'), DATE '2025-01-01') "
     "FROM DUAL",
     "1.03225806451613 | 1 | -2 | 1.06451612903226 | 0.0483870967741935"},
    {"NEXT_DAY with English names, full or abbreviated",
     "SELECT NEXT_DAY(DATE '2025-12-14', 'SUNDAY'), NEXT_DAY(DATE '2025-12-14', 'mon'), "
     "NEXT_DAY(TO_DATE('14/12/2025 08:00', 'DD/MM/YYYY HH24:MI'), 'Friday') FROM DUAL",
     "2025-12-21 00:00:00 | 2025-12-15 00:00:00 | 2025-12-19 08:00:00"},
    {"NEXT_DAY with another language's name", "SELECT NEXT_DAY(DATE '2025-12-14', 'DOMINGO') FROM DUAL",
     "ORA-01846: not a valid day of the week"},
    {"INSTR with a position and an occurrence, backwards from a negative position",
     "SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2), INSTR('CORPORATE FLOOR', 'OR', -3, 2), INSTR('banana', "
     "'a', 0), "
     "INSTR('banana', 'an', -1), INSTR('banana', 'x', 1), INSTR('banana', 'a', 3) FROM DUAL",
     "14 | 2 | 0 | 4 | 0 | 4"},
    {"INSTR of the 0th occurrence", "SELECT INSTR('banana', 'a', 1, 0) FROM DUAL",
     "ORA-01428: argument '0' is out of range"},
    {"LTRIM and RTRIM with a set",
     "SELECT LTRIM('xxyyabcxy', 'xy'), RTRIM('<=5.8=>', '=>'), LTRIM('   a'), RTRIM('xx', 'x') FROM DUAL",
     "abcxy | <=5.8 | a | null"},
    {"TRIM(LEADING | TRAILING | BOTH c FROM s)",
     "SELECT TRIM(LEADING '0' FROM '00120'), TRIM(TRAILING '0' FROM '00120'), TRIM(BOTH 'x' FROM 'xaxx'), "
     "TRIM('x' FROM 'xx'), TRIM(BOTH FROM '  a  '), TRIM(LEADING FROM '  a '), TRIM(TRAILING 0 FROM 1200), "
     "RTRIM(1200, 0) FROM DUAL",
     "120 | 0012 | a | null | a | a  | 12 | 12"},
    {"TRIM of more than one character", "SELECT TRIM(LEADING 'ab' FROM 'abc') FROM DUAL",
     "ORA-30001: trim set should have only one character"},
    {"TO_NUMBER with a format, under the session's decimal comma",
     "SELECT TO_NUMBER('1.234,5', '9G999D9'), TO_NUMBER('-12', 'S99'), TO_NUMBER('1,234.50', '9,999.99'), "
     "TO_NUMBER('7-', '9MI') FROM DUAL",
     "1234.5 | -12 | 1234.5 | -7"},
    {"TO_NUMBER of a text that does not fit its format", "SELECT TO_NUMBER('123', '99') FROM DUAL",
     "ORA-01722: invalid number"},
    {"TO_NUMBER with an unknown format", "SELECT TO_NUMBER('12', '99X') FROM DUAL",
     "ORA-01481: invalid number format model"},
    {"CAST to NUMBER, NUMBER(p,s), INTEGER, DATE and VARCHAR2",
     "SELECT CAST('12,5' AS NUMBER), CAST(3.14159 AS NUMBER(5,2)), CAST(2.5 AS INTEGER), CAST('14/12/2025' "
     "AS DATE), "
     "CAST(12.5 AS VARCHAR2(10)), CAST('abcdef' AS VARCHAR2(3)) FROM DUAL",
     "12.5 | 3.14 | 3 | 2025-12-14 00:00:00 | 12,5 | abc"},
    {"CAST past the precision", "SELECT CAST(123.4 AS NUMBER(3,1)) FROM DUAL",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"CAST of a DATE to NUMBER", "SELECT CAST(DATE '2025-12-14' AS NUMBER) FROM DUAL", "ORA-00932"},
    {"WITH: names read by later names and the query, a column list",
     R08_THREE_ROWS ", U (M) AS (SELECT N * 10 FROM T WHERE N < 3) SELECT SUM(M), COUNT(*), "
                    "(SELECT MAX(N) FROM T) FROM U",
     "30 | 2 | 3"},
    {"WITH inside a sub-select", "SELECT X FROM (WITH T AS (SELECT 'a' X FROM DUAL) SELECT X FROM T)", "a"},
    {"WITH and a column list of another length", "WITH T (A, B) AS (SELECT 1 FROM DUAL) SELECT A FROM T",
     "ORA-32038"},
    {"ROWNUM <= n and ROWNUM in the select list, over a sorted sub-select",
     R08_THREE_ROWS "SELECT ROWNUM, N FROM (SELECT N FROM T ORDER BY N DESC) WHERE ROWNUM <= 2",
     "1 | 3\n2 | 2"},
    {"ROWNUM < n, ROWNUM = 1, and n >= ROWNUM",
     R08_THREE_ROWS "SELECT (SELECT COUNT(*) FROM (SELECT N FROM T WHERE ROWNUM < 3)), "
                    "(SELECT COUNT(*) FROM (SELECT N FROM T WHERE ROWNUM = 1 AND N > 1)), "
                    "(SELECT COUNT(*) FROM (SELECT N FROM T WHERE 2 >= ROWNUM)) FROM DUAL",
     "2 | 1 | 2"},
    {"the first row as a scalar sub-select",
     R08_THREE_ROWS "SELECT (SELECT N FROM (SELECT N FROM T ORDER BY N DESC) WHERE ROWNUM = 1), "
                    "(SELECT N FROM T ORDER BY N FETCH FIRST 1 ROW ONLY) FROM DUAL",
     "3 | 1"},
    {"ROWNUM = 2 finds no first row", R08_THREE_ROWS "SELECT N FROM T WHERE ROWNUM = 2", ""},
    {"ROWNUM > n", R08_THREE_ROWS "SELECT N FROM T WHERE ROWNUM > 1", "not supported"},
    {"ROWNUM <= n beside ORDER BY", R08_THREE_ROWS "SELECT N FROM T WHERE ROWNUM <= 2 ORDER BY N",
     "not supported"},
    {"FETCH FIRST n ROWS ONLY after ORDER BY",
     R08_THREE_ROWS "SELECT N FROM T ORDER BY N DESC FETCH FIRST 2 ROWS ONLY", "3\n2"},
    {"RR years (00-49 this century, 50-99 the last) and the whitelisted elements",
     "SELECT TO_CHAR(TO_DATE('10/03/49', 'DD/MM/RR'), 'YYYY'), TO_CHAR(TO_DATE('10/03/50', 'DD/MM/RR'), "
     "'YYYY'), "
     "TO_CHAR(DATE '2025-03-10', 'DD/MM/RR'), TO_CHAR(DATE '2025-03-10', 'fmDay, DD Month YYYY'), "
     "TO_CHAR(TO_DATE('14/12/2025 18:05', 'DD/MM/YYYY HH24:MI'), 'DY HH:MI PM') FROM DUAL",
     "2049 | 1950 | 10/03/25 | Monday, 10 March 2025 | SUN 06:05 PM"},
    {"the Julian day and A.M./P.M.",
     "SELECT TO_CHAR(DATE '2025-03-10', 'J'), TO_CHAR(TO_DATE('14/12/2025 18:05', 'DD/MM/YYYY HH24:MI'), "
     "'HH12:MI A.M.'), TO_DATE('2460745', 'J'), TO_DATE('10/03/2025 06:05 P.M.', 'DD/MM/YYYY HH:MI A.M.') "
     "FROM DUAL",
     "2460745 | 06:05 P.M. | 2025-03-10 00:00:00 | 2025-03-10 18:05:00"},
    {"a format element outside the whitelist", "SELECT TO_CHAR(DATE '2025-03-10', 'Q') FROM DUAL",
     "ORA-01821: date format not recognized"},
    {"an unknown element reading a date", "SELECT TO_DATE('10/03/2025', 'DD/MM/YYYY XX') FROM DUAL",
     "ORA-01821: date format not recognized"},
    {"a name past 63 bytes, read from an enclosing select",
     "SELECT X." R08_LONG_ALIAS " + 1 FROM (SELECT 1 AS " R08_LONG_ALIAS " FROM DUAL) X", "2"},
    // Each case reads sequences of its own (kDialectSequences), so that its rows never depend on
    // the cases run before it in the same database.
    {"NEXTVAL once per row, however often the row names it; CURRVAL the row's value",
     R08_THREE_ROWS "SELECT TALVO_PEC.SEQ_ROWS.NEXTVAL, N, TALVO_PEC.SEQ_ROWS.CURRVAL, "
                    "TALVO_PEC.SEQ_ROWS.NEXTVAL * 10 + N FROM T",
     "1 | 1 | 1 | 11\n2 | 2 | 2 | 22\n3 | 3 | 3 | 33"},
    {"a sequence named without a schema, its start and increment",
     R08_THREE_ROWS "SELECT SEQ_STEP.CURRVAL + 0, SEQ_STEP.NEXTVAL FROM T WHERE N > 1", "10 | 10\n15 | 15"},
    {"two sequences in one row", "SELECT TALVO_PEC.SEQ_CYCLE.NEXTVAL, TALVO_PEC.SEQ_DOWN.NEXTVAL FROM DUAL",
     "2 | 5"},
    {"a cycling sequence starts over at its least value",
     R08_THREE_ROWS "SELECT TALVO_PEC.SEQ_CYCLE2.NEXTVAL FROM T", "2\n3\n1"},
    {"a descending sequence", R08_THREE_ROWS "SELECT TALVO_PEC.SEQ_DOWN2.NEXTVAL FROM T", "5\n3\n1"},
    {"a sequence past its greatest value", R08_THREE_ROWS "SELECT TALVO_PEC.SEQ_LIMIT.NEXTVAL FROM T",
     "ORA-08004: sequence SEQ_LIMIT.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {"CURRVAL before the session's first NEXTVAL", "SELECT TALVO_PEC.SEQ_ROWS.CURRVAL FROM DUAL",
     "ORA-08002: sequence SEQ_ROWS.CURRVAL is not yet defined in this session"},
    {"an unknown sequence", "SELECT TALVO_PEC.NO_SUCH_SEQ.NEXTVAL FROM DUAL",
     "ORA-02289: sequence does not exist"},
    {"NEXTVAL in WHERE", "SELECT 1 FROM DUAL WHERE SEQ_STEP.NEXTVAL > 0", "ORA-02287"},
    {"NEXTVAL in a sub-select", "SELECT (SELECT SEQ_STEP.NEXTVAL FROM DUAL) FROM DUAL", "ORA-02287"},
    {"NEXTVAL in a sub-select in FROM", "SELECT X FROM (SELECT SEQ_STEP.NEXTVAL X FROM DUAL)", "ORA-02287"},
    {"NEXTVAL in a sorted query", R08_THREE_ROWS "SELECT SEQ_STEP.NEXTVAL, N FROM T ORDER BY N", "ORA-02287"},
    {"NEXTVAL in a DISTINCT query", "SELECT DISTINCT SEQ_STEP.NEXTVAL FROM DUAL", "ORA-02287"},
    {"NEXTVAL in a grouped query", "SELECT COUNT(*), SEQ_STEP.NEXTVAL FROM DUAL", "ORA-02287"},
    {"NEXTVAL in a branch of a UNION", "SELECT SEQ_STEP.NEXTVAL FROM DUAL UNION ALL SELECT 1 FROM DUAL",
     "ORA-02287"},
};

// Builds a SequenceInfo from positional arguments so the table below reads one sequence a line;
// least and greatest fill minValue and maxValue.
inline SequenceInfo dialectSequence(const char *schema, const char *name, std::int64_t start,
                                    std::int64_t increment, std::int64_t least, std::int64_t greatest,
                                    bool cycle) {
    SequenceInfo s;
    s.schema = schema;
    // Each sequence serves one case: SEQ_CYCLE and SEQ_CYCLE2 share their settings but feed
    // different cases, so each starts at 2 however many cases ran before it.
    s.name = name;
    // The first NEXTVAL returns start: SEQ_STEP starts at 10 with increment 5, so its two rows
    // give 10 then 15, and CURRVAL in the same row repeats that row's value; SEQ_CYCLE and
    // SEQ_DOWN read once in one row give their starts, 2 and 5.
    s.start = start;
    // A negative increment descends: SEQ_DOWN2 (start 5, step -2, bounds 1 to 5) gives 5, 3 and 1
    // over three rows.
    s.increment = increment;
    // The bounds stop a sequence that does not cycle: SEQ_LIMIT (bounds 1 to 2) gives 1 and 2, and
    // the third row of a three-row query raises ORA-08004.
    s.minValue = least;
    s.maxValue = greatest;
    // A cycling sequence restarts at its least value once past its greatest: SEQ_CYCLE2 (start 2,
    // bounds 1 to 3) gives 2, 3, then 1.
    s.cycle = cycle;
    return s;
}

// The sequences the cases read, made in every database the cases run on.
inline const SequenceInfo kDialectSequences[] = {
    dialectSequence("TALVO_PEC", "SEQ_ROWS", 1, 1, 1, 1000, false),
    dialectSequence("", "SEQ_STEP", 10, 5, 1, 1000, false),
    dialectSequence("TALVO_PEC", "SEQ_CYCLE", 2, 1, 1, 3, true),
    dialectSequence("TALVO_PEC", "SEQ_CYCLE2", 2, 1, 1, 3, true),
    dialectSequence("TALVO_PEC", "SEQ_DOWN", 5, -2, 1, 5, false),
    dialectSequence("TALVO_PEC", "SEQ_DOWN2", 5, -2, 1, 5, false),
    dialectSequence("TALVO_PEC", "SEQ_LIMIT", 1, 1, 1, 2, false),
};

} // namespace r08::sql::testing
