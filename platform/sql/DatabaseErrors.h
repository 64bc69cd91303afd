#pragma once

#include <string>
#include <string_view>

namespace r08::sql {

// The enterprise database's errors that this platform raises, by code and text, so that the
// translator, the registered functions and the embedded driver word each one the same way.
// A message reads "ORA-nnnnn: text"; the user sees it as it is, so the texts never change.
struct DatabaseError {
    int code;
    std::string_view text;
};

// "ORA-00942: table or view does not exist"
std::string databaseMessage(int code, std::string_view text);
inline std::string databaseMessage(const DatabaseError &error) {
    return databaseMessage(error.code, error.text);
}

namespace errors {

// Statements and names
inline constexpr DatabaseError kUniqueConstraint{1, "unique constraint violated"};
inline constexpr DatabaseError kResourceBusy{
    54, "resource busy and acquire with NOWAIT specified or timeout expired"};
inline constexpr DatabaseError kInternalError{600, "internal error"};
inline constexpr DatabaseError kInvalidIdentifier{904, "invalid identifier"};
inline constexpr DatabaseError kInvalidArgumentCount{909, "invalid number of arguments"};
inline constexpr DatabaseError kTooManyValues{913, "too many values"};
inline constexpr DatabaseError kColumnAmbiguous{918, "column ambiguously defined"};
inline constexpr DatabaseError kGroupFunctionNotAllowed{934, "group function is not allowed here"};
inline constexpr DatabaseError kGroupFunctionTooDeep{935, "group function is nested too deeply"};
inline constexpr DatabaseError kNotSingleGroup{937, "not a single-group group function"};
inline constexpr DatabaseError kTableNotFound{942, "table or view does not exist"};
inline constexpr DatabaseError kNotEnoughValues{947, "not enough values"};
inline constexpr DatabaseError kNestedGroupWithoutGroupBy{978, "nested group function without GROUP BY"};
inline constexpr DatabaseError kNotGroupByExpression{979, "not a GROUP BY expression"};
inline constexpr DatabaseError kInsufficientPrivileges{1031, "insufficient privileges"};
inline constexpr DatabaseError kOuterJoinedToEachOther{1416,
                                                       "two tables cannot be outer-joined to each other"};
inline constexpr DatabaseError kOneOuterJoinedTable{1468,
                                                    "a predicate may reference only one outer-joined table"};
inline constexpr DatabaseError kConcatenationTooLong{1489, "result of string concatenation is too long"};
inline constexpr DatabaseError kOuterJoinOnCorrelation{
    1705, "an outer join cannot be specified on a correlation column"};
inline constexpr DatabaseError kOuterJoinUnderOr{
    1719, "outer join operator (+) not allowed in operand of OR or IN"};
inline constexpr DatabaseError kOrderByNotPosition{
    1785, "ORDER BY item must be the number of a SELECT-list expression"};
inline constexpr DatabaseError kBranchColumnCount{1789, "query block has incorrect number of result columns"};
inline constexpr DatabaseError kNotSelected{1791, "not a SELECTed expression"};
inline constexpr DatabaseError kSequenceNotAllowed{2287, "sequence number not allowed here"};
inline constexpr DatabaseError kSequenceNotFound{2289, "sequence does not exist"};
// Followed by the maximum: "expression level is too deep, maximum 200"
inline constexpr DatabaseError kExpressionTooDeep{3095, "expression level is too deep"};
inline constexpr DatabaseError kReadOnly{16000, "database open for read-only access"};
inline constexpr DatabaseError kAnsiWithOldOuterJoin{
    25156, "old style outer join (+) cannot be used with ANSI joins"};
inline constexpr DatabaseError kDistinctNotAllowed{30482, "DISTINCT option not allowed for this function"};
inline constexpr DatabaseError kMissingWindow{30484, "missing window specification for this function"};
inline constexpr DatabaseError kWithColumnCount{
    32038, "number of WITH clause column names does not match number of elements in select list"};

// Conversions and functions
inline constexpr DatabaseError kMissingEscapedCharacter{
    1424, "missing or illegal character following the escape character"};
inline constexpr DatabaseError kEscapeNotOneCharacter{
    1425, "escape character must be character string of length 1"};
inline constexpr DatabaseError kSubqueryManyRows{1427, "single-row subquery returns more than one row"};
inline constexpr DatabaseError kPrecisionExceeded{
    1438, "value larger than specified precision allowed for this column"};
inline constexpr DatabaseError kDivisorIsZero{1476, "divisor is equal to zero"};
inline constexpr DatabaseError kInvalidNumberFormat{1481, "invalid number format model"};
inline constexpr DatabaseError kInvalidNumber{1722, "invalid number"};
inline constexpr DatabaseError kTrimSetOneCharacter{30001, "trim set should have only one character"};
// Followed by the column and the lengths: "value too large for column "T"."C" (actual: 5, maximum: 4)"
inline constexpr DatabaseError kValueTooLarge{12899, "value too large for column"};

// Dates and literals
inline constexpr DatabaseError kDateFormatNotRecognized{1821, "date format not recognized"};
inline constexpr DatabaseError kTooManyPrecisionSpecifiers{1898, "too many precision specifiers"};
inline constexpr DatabaseError kDateAddDate{975, "date + date not allowed"};
inline constexpr DatabaseError kFormatEndsBeforeInput{
    1830, "date format picture ends before converting entire input string"};
inline constexpr DatabaseError kYearConflictsWithJulianDate{1831, "year conflicts with Julian date"};
inline constexpr DatabaseError kMonthConflictsWithJulianDate{1833, "month conflicts with Julian date"};
inline constexpr DatabaseError kDayConflictsWithJulianDate{1834, "day of month conflicts with Julian date"};
inline constexpr DatabaseError kWeekdayConflictsWithDate{1835, "day of week conflicts with Julian date"};
inline constexpr DatabaseError kDateNotValidForMonth{1839, "date not valid for month specified"};
inline constexpr DatabaseError kInputTooShortForFormat{1840, "input value not long enough for date format"};
inline constexpr DatabaseError kYearOutOfRange{1841,
                                               "(full) year must be between -4713 and +9999, and not be 0"};
inline constexpr DatabaseError kNotValidMonth{1843, "not a valid month"};
inline constexpr DatabaseError kNotValidWeekday{1846, "not a valid day of the week"};
inline constexpr DatabaseError kDayOfMonthOutOfRange{1847,
                                                     "day of month must be between 1 and last day of month"};
inline constexpr DatabaseError kHour12OutOfRange{1849, "hour must be between 1 and 12"};
inline constexpr DatabaseError kHour24OutOfRange{1850, "hour must be between 0 and 23"};
inline constexpr DatabaseError kMinutesOutOfRange{1851, "minutes must be between 0 and 59"};
inline constexpr DatabaseError kSecondsOutOfRange{1852, "seconds must be between 0 and 59"};
inline constexpr DatabaseError kJulianDateOutOfRange{1854, "julian date must be between 1 and 5373484"};
inline constexpr DatabaseError kMeridianRequired{1855, "AM/A.M. or PM/P.M. required"};
inline constexpr DatabaseError kNonNumericCharacter{
    1858, "a non-numeric character was found where a numeric was expected"};
inline constexpr DatabaseError kLiteralDoesNotMatchFormat{1861, "literal does not match format string"};

// Sessions
inline constexpr DatabaseError kNotAllVariablesBound{1008, "not all variables bound"};
inline constexpr DatabaseError kLogonDenied{1017, "invalid username/password; logon denied"};
inline constexpr DatabaseError kNotConnected{3114, "not connected to ORACLE"};
inline constexpr DatabaseError kUnknownConnectIdentifier{
    12154, "TNS:could not resolve the connect identifier specified"};

} // namespace errors

// The database's messages that name something.
std::string invalidIdentifier(std::string_view quotedName); // ORA-00904: "X": invalid identifier
// ORA-00932: inconsistent datatypes: expected DATE got NUMBER
std::string inconsistentDatatypes(std::string_view expected, std::string_view got);
std::string wrongFunctionArguments(std::string_view function);   // ORA-06553: PLS-306: ... in call to 'F'
std::string undeclaredProcedure(std::string_view procedure);     // ORA-06550: PLS-00201: identifier 'P' ...
std::string wrongProcedureArguments(std::string_view procedure); // ORA-06550: PLS-00306: ... in call to 'P'
std::string cannotInsertNull(std::string_view column);           // ORA-01400: cannot insert NULL into (col)
std::string cannotUpdateToNull(std::string_view column);         // ORA-01407: cannot update (col) to NULL
// ORA-06550: line 1, column 7:\nPLS-00201: identifier 'P' must be declared (a call the session refuses)
std::string undeclaredInBlock(std::string_view routine);
std::string argumentOutOfRange(std::string_view value);      // ORA-01428: argument '0' is out of range
std::string roleNotGranted(std::string_view role);           // ORA-01924: role 'R' not granted or ...
std::string missingRolePassword(std::string_view role);      // ORA-01979: missing or invalid password ...
std::string currvalNotYetDefined(std::string_view sequence); // ORA-08002: sequence S.CURRVAL is not yet ...
// ORA-08004: sequence S.NEXTVAL exceeds MAXVALUE (or goes below MINVALUE) and cannot be instantiated
std::string sequencePastLimit(std::string_view sequence, bool ascending);

} // namespace r08::sql
