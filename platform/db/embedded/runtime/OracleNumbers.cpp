/*
 * Converts between doubles and Oracle NUMBER text: plain output and input, rounding and
 * truncating, fitting to a column's precision and scale, and TO_CHAR/TO_NUMBER with a format
 * model. All rounding goes through DecimalDigits, so it happens on decimal digits rather than on
 * binary fractions. A format model is parsed into a NumberModel, which then drives both
 * formatOracleNumber and the formatted parseOracleNumber. Parsing rewrites the input to a plain
 * string with '.' as the decimal point and hands it to readDouble, which uses std::from_chars and
 * so no locale.
 */
#include "platform/db/embedded/runtime/OracleNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/DecimalDigits.h"
#include "platform/sql/OracleError.h"

namespace r08::sql {

namespace {

using core::DecimalDigits;

// Digits before the decimal point, negative for the zeros after it: 1.5 gives 1, 0.005 gives -2.
int pointOf(const DecimalDigits &d) {
    return static_cast<int>(d.digits().size()) + d.exponent();
}

// Called only for a non-zero value, so there is at least one digit: with digits "12345" and a
// point of 40 the text is "1.2345E+39".
std::string scientificText(const DecimalDigits &d, char decimalSeparator) {
    std::string out = d.negative() ? "-" : "";
    out += d.digits().front();
    if (d.digits().size() > 1) {
        out += decimalSeparator;
        out.append(d.digits(), 1);
    }
    const int exp10 = pointOf(d) - 1;
    char buf[16];
    // %02d pads the exponent to at least two digits, so 1E+40 but also 1E-05.
    std::snprintf(buf, sizeof buf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + buf;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives nullopt when from_chars fails (a value out of double's range, for instance) or leaves any
// character unread. Callers never pass a leading '+', which from_chars does not accept.
std::optional<double> readDouble(const std::string &normalized) {
    double value = 0;
    const char *first = normalized.data();
    const char *last = first + normalized.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

// A parsed number format model.
struct NumberModel {
    // LeadingS is taken only right after FM, TrailingS only as the last character, and TrailingMI
    // only as the final two.
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI };
    bool fillMode = false;
    Sign sign = Sign::Default;
    std::string integerPart;  // '9', '0', ',' and 'G', left to right
    char decimalElement = 0;  // '.' or 'D'; 0 when there is none
    std::string fractionPart; // '9' and '0'

    // Counts digit positions only, not separators: "9G999" gives 4.
    int integerPositions() const {
        int n = 0;
        for (char c : integerPart)
            n += c == '9' || c == '0';
        return n;
    }
    // Characters of the output without FM, the sign position included.
    std::size_t width() const {
        // For "99.99" this is 2 + 1 + 2 + 1 = 6, which is the number of '#' printed for a value
        // that does not fit.
        return integerPart.size() + (decimalElement ? 1 : 0) + fractionPart.size() + 1;
    }
};

[[noreturn]] void invalidNumberFormat() {
    throw OracleError(errors::kInvalidNumberFormat);
}

// Upper-cases first, so "fm990d00" reads the same as "FM990D00". A group separator after the
// decimal element, a second decimal element, a second sign, or a model with no '9' or '0' throws
// ORA invalid number format.
NumberModel parseNumberModel(std::string_view format) {
    std::string f;
    for (char c : format)
        f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    NumberModel m;
    std::size_t i = 0;
    if (f.compare(0, 2, "FM") == 0) {
        m.fillMode = true;
        i = 2;
    }
    if (i < f.size() && f[i] == 'S') {
        m.sign = NumberModel::Sign::LeadingS;
        ++i;
    }
    bool anyDigit = false;
    for (; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '9' || c == '0') {
            (m.decimalElement ? m.fractionPart : m.integerPart) += c;
            anyDigit = true;
        } else if ((c == ',' || c == 'G') && !m.decimalElement) {
            m.integerPart += c;
        } else if ((c == '.' || c == 'D') && !m.decimalElement) {
            m.decimalElement = c;
        } else if (c == 'S' && i + 1 == f.size() && m.sign == NumberModel::Sign::Default) {
            m.sign = NumberModel::Sign::TrailingS;
        } else if (c == 'M' && f.compare(i, std::string::npos, "MI") == 0 &&
                   m.sign == NumberModel::Sign::Default) {
            m.sign = NumberModel::Sign::TrailingMI;
            ++i;
        } else {
            invalidNumberFormat();
        }
    }
    if (!anyDigit)
        invalidNumberFormat();
    return m;
}

} // namespace

// The first character is the decimal separator and the second the group separator; a shorter text
// keeps the defaults for whatever it lacks.
NumericCharacters NumericCharacters::fromNls(std::string_view nls) {
    NumericCharacters n;
    if (nls.size() >= 1)
        n.decimal = nls[0];
    if (nls.size() >= 2)
        n.group = nls[1];
    return n;
}

std::string oracleNumberText(double value, char decimalSeparator) {
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    // A double holds 15 significant digits safely; the 16th and 17th are binary noise (0.1 + 0.2
    // would show as .30000000000000004). Whole numbers up to 2^53 are exact and keep every digit.
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    // 12345678901234567 is above 2^53, so it is rounded to 15 significant digits like any
    // fraction.
    const bool exactInteger = value == std::trunc(value) && std::fabs(value) <= kExactIntegers;
    DecimalDigits d = DecimalDigits::fromDouble(value);
    if (!exactInteger)
        d = d.roundedToSignificant(15);
    if (d.isZero())
        return "0";
    const int point = pointOf(d);
    // Numbers with more than 38 digits before the point switch to scientific notation: 1e40 has a
    // point of 41 and prints as "1E+40".
    if (point > 38)
        return scientificText(d, decimalSeparator);
    std::string out = d.negative() ? "-" : "";
    out += d.integerDigits(); // none before the separator: ".5"
    if (d.exponent() < 0) {
        out += decimalSeparator;
        out += d.fractionDigits(-d.exponent());
    }
    return out;
}

// Accepts blanks around the number, one optional sign, digits with at most one separator, and an
// exponent that must carry digits ("1e" is refused). The session's separator is rewritten as '.',
// so with ',' the text "3,5" reads as 3.5.
std::optional<double> parseOracleNumber(std::string_view text, char decimalSeparator) {
    const std::string_view t = trimBlanks(text);
    std::size_t i = 0;
    std::string normalized;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            normalized += '-';
        ++i;
    }
    bool mantissaDigit = false, separator = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            mantissaDigit = true;
            normalized += t[i];
        } else if (t[i] == decimalSeparator && !separator) {
            separator = true;
            normalized += '.';
        } else {
            break;
        }
    }
    // A text with no mantissa digit, such as "." or "-", is not a number.
    if (!mantissaDigit)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        normalized += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            normalized += t[i++];
        const std::size_t digitsFrom = i;
        while (i < t.size() && isDigit(t[i]))
            normalized += t[i++];
        if (i == digitsFrom)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return readDouble(normalized);
}

// For NUMBER(5,2), 999.996 rounds to 1000.00, whose four integer digits exceed 5 - 2 = 3, so the
// result is nullopt; NaN and infinities are refused too.
std::optional<double> fitOracleNumber(double value, int precision, int scale) {
    if (!std::isfinite(value))
        return std::nullopt;
    const DecimalDigits d = DecimalDigits::fromDouble(value).roundedTo(scale);
    if (d.integerDigitCount() > precision - scale)
        return std::nullopt;
    return d.toDouble();
}

double roundOracleNumber(double value, int places) {
    // NaN and infinities pass through unchanged.
    if (!std::isfinite(value))
        return value;
    return DecimalDigits::fromDouble(value).roundedTo(places).toDouble();
}

double truncateOracleNumber(double value, int places) {
    if (!std::isfinite(value))
        return value;
    return DecimalDigits::fromDouble(value).truncatedTo(places).toDouble();
}

// Trace of 1234.5 with "9G990D00" and ',' as the group: the four digits fill the four positions, G
// prints ',' once a digit is out, and the result is " 1,234.50", nine characters as width() gives.
std::string formatOracleNumber(double value, std::string_view format, NumericCharacters nls) {
    const NumberModel m = parseNumberModel(format);
    // SQLite holds infinities (1e999); like any value too wide for the model they show as '#'.
    if (!std::isfinite(value))
        return std::string(m.width(), '#');
    const int places = static_cast<int>(m.fractionPart.size());
    const DecimalDigits d = DecimalDigits::fromDouble(value).roundedTo(places);

    const int positions = m.integerPositions();
    std::string integerDigits = d.integerDigits();
    // A zero integer part shows as "0" only when nothing follows the decimal point.
    if (integerDigits.empty() && places == 0)
        integerDigits.push_back('0');
    const int shown = static_cast<int>(integerDigits.size());
    if (shown > positions)
        return std::string(m.width(), '#');
    // From the first '0' of the model on, a position no digit reaches prints a zero: 5 with "0099"
    // gives " 0005".
    const std::size_t firstZero = std::min(m.integerPart.find('0'), m.integerPart.size());
    std::string body;
    bool started = false; // a digit is out, so group separators show
    int position = 0;
    for (std::size_t i = 0; i < m.integerPart.size(); ++i) {
        const char c = m.integerPart[i];
        if (c == ',' || c == 'G') {
            body += started ? (c == 'G' ? nls.group : ',') : ' ';
            continue;
        }
        // Digits are right-aligned: the first positions - shown positions get none.
        const int index = position++ - (positions - shown);
        if (index >= 0) {
            body += integerDigits[static_cast<std::size_t>(index)];
            started = true;
        } else if (i >= firstZero) {
            body += '0';
            started = true;
        } else {
            body += ' ';
        }
    }
    if (m.decimalElement) {
        body += m.decimalElement == 'D' ? nls.decimal : '.';
        std::string fraction = d.fractionDigits(places);
        // With fraction "50", "99" gives "5" but "90" keeps "50".
        if (m.fillMode) // FM drops trailing zeros that only '9' positions hold
            while (!fraction.empty() && fraction.back() == '0' && m.fractionPart[fraction.size() - 1] == '9')
                fraction.pop_back();
        body += fraction;
    }

    // The body always holds a digit or the decimal element, so lead is found. Without FM the
    // leading blanks move before the sign: -5 with "999" gives "  -5".
    const std::size_t lead = body.find_first_not_of(' ');
    const std::string blanks = m.fillMode ? "" : std::string(lead, ' ');
    const std::string digits = body.substr(lead);
    switch (m.sign) {
    case NumberModel::Sign::Default:
        // Without FM a blank keeps the sign's place for a value that is not negative.
        return blanks + (d.negative() ? "-" : m.fillMode ? "" : " ") + digits;
    case NumberModel::Sign::LeadingS:
        return blanks + (d.negative() ? '-' : '+') + digits;
    case NumberModel::Sign::TrailingS:
        return blanks + digits + (d.negative() ? '-' : '+');
    case NumberModel::Sign::TrailingMI:
        return blanks + digits + (d.negative() ? "-" : m.fillMode ? "" : " ");
    }
    return digits;
}

// Digit counts are checked against the model, but group separators are accepted anywhere in the
// integer part: "1,234.5" with "9G999D99" reads as 1234.5. A text left empty after the sign is
// removed has no digits and gives nullopt.
std::optional<double> parseOracleNumber(std::string_view text, std::string_view format,
                                        NumericCharacters nls) {
    const NumberModel m = parseNumberModel(format);
    std::string_view t = trimBlanks(text);
    if (t.empty())
        return std::nullopt;
    bool negative = false;
    switch (m.sign) {
    case NumberModel::Sign::Default:
        negative = t.front() == '-';
        if (negative)
            t.remove_prefix(1);
        break;
    case NumberModel::Sign::LeadingS:
        if (t.front() != '-' && t.front() != '+')
            return std::nullopt;
        negative = t.front() == '-';
        t.remove_prefix(1);
        break;
    case NumberModel::Sign::TrailingS:
        if (t.back() != '-' && t.back() != '+')
            return std::nullopt;
        negative = t.back() == '-';
        t.remove_suffix(1);
        break;
    case NumberModel::Sign::TrailingMI:
        negative = t.back() == '-';
        if (negative)
            t.remove_suffix(1);
        break;
    }

    // 0 stands for no separator in the model; the `&& group` and `&& decimal` tests then make
    // every such character a mismatch.
    const char group = m.integerPart.find('G') != std::string::npos   ? nls.group
                       : m.integerPart.find(',') != std::string::npos ? ','
                                                                      : 0;
    const char decimal = m.decimalElement == 'D' ? nls.decimal : m.decimalElement;
    std::string normalized = negative ? "-" : "";
    int integerDigits = 0, fractionDigits = 0;
    bool inFraction = false;
    for (char c : t) {
        if (isDigit(c)) {
            normalized += c;
            ++(inFraction ? fractionDigits : integerDigits);
        } else if (c == group && group && !inFraction) {
            continue;
        } else if (c == decimal && decimal && !inFraction) {
            inFraction = true;
            normalized += '.';
        } else {
            return std::nullopt;
        }
    }
    // "12345" against "9999" has five integer digits for four positions, so it gives nullopt.
    if (integerDigits + fractionDigits == 0 || integerDigits > m.integerPositions() ||
        fractionDigits > static_cast<int>(m.fractionPart.size()))
        return std::nullopt;
    return readDouble(normalized);
}

} // namespace r08::sql
