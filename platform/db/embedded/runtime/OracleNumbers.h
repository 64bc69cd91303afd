#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace r08::sql {

// A session's NLS_NUMERIC_CHARACTERS: the decimal character, then the group separator.
struct NumericCharacters {
    char decimal = '.';
    char group = ',';

    // From the two-character NLS text, e.g. ".," or ",."; missing characters keep the defaults.
    static NumericCharacters fromNls(std::string_view nls);
};

// Oracle's default number-to-text: "12", "-3", ".5", "-.25", "1234.5"; at most 15 significant
// digits (0.1 + 0.2 gives ".3"), whole numbers up to 2^53 exactly; scientific ("1.5E+40") from
// 1e38 in magnitude.
std::string oracleNumberText(double value, char decimalSeparator);

// Integers print plainly. A template so that int and sqlite3_int64 arguments pick this one
// rather than converting to double.
template <std::integral T> std::string oracleNumberText(T value, char /*decimalSeparator*/ = '.') {
    char buf[24];
    const char *end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, static_cast<std::size_t>(end - buf));
}

// Text to number as TO_NUMBER reads it without a format: blanks around, a sign, digits with
// at most one decimal separator, an optional exponent. nullopt when the text is not a number.
std::optional<double> parseOracleNumber(std::string_view text, char decimalSeparator);

// The value a NUMBER(precision, scale) column stores: rounded half away from zero to `scale`
// decimals, on the value's shortest decimal form (2.675 gives 2.68); nullopt when the rounded value
// has more than precision - scale digits before the decimal point.
std::optional<double> fitOracleNumber(double value, int precision, int scale);

// ROUND(value, places): half away from zero on the value's shortest decimal form, to `places`
// digits after the decimal point, or to tens, hundreds, … when `places` is negative
// (ROUND(15.193, -1) is 20).
double roundOracleNumber(double value, int places);

// TRUNC(value, places): the digits past `places` dropped (toward zero), on the value's shortest
// decimal form; negative places drop tens, hundreds, …
double truncateOracleNumber(double value, int places);

// TO_CHAR(number, format) for the elements 9 0 . , D G, a leading FM, S first or last, MI last.
// Throws OracleError ORA-01481 for any other format.
std::string formatOracleNumber(double value, std::string_view format, NumericCharacters nls);

// TO_NUMBER(text, format) with the same elements: nullopt when the text does not fit the format.
// Throws OracleError ORA-01481 for a format it does not know.
std::optional<double> parseOracleNumber(std::string_view text, std::string_view format,
                                        NumericCharacters nls);

} // namespace r08::sql
