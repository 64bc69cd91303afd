#include "platform/db/embedded/runtime/OracleNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/sql/OracleError.h"

namespace r08::sql {

namespace {

// A double as a decimal: value = 0.digits × 10^exponent.
// Working on these digits, not on the binary value, makes rounding behave as on decimal
// NUMBERs (2.675 rounds to 2.68).
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

// `significantDigits` 0: the shortest decimal that reads back to the double.
Decimal decimalOf(double value, int significantDigits = 0) {
    char buf[64];
    const char *end =
        significantDigits > 0
            ? std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                            significantDigits - 1)
                  .ptr
            : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string_view text(buf, static_cast<std::size_t>(end - buf)); // "d.ddde+XX"
    const std::size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    int exp10 = 0;
    std::from_chars(text.data() + e + 2, end, exp10);
    if (text[e + 1] == '-')
        exp10 = -exp10;
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.negative = value < 0 && !d.isZero();
    return d;
}

// Rounds half away from zero to `places` digits after the decimal point.
void roundDecimal(Decimal &d, int places) {
    const int keep = d.exponent + places;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.isZero())
        d = Decimal{};
}

// The digit at `index` counted from the first significant digit ('0' outside them).
char digitAt(const Decimal &d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                   : '0';
}

std::string scientificText(const Decimal &d, char decimalSeparator) {
    std::string out = d.negative ? "-" : "";
    out += d.digits.front();
    if (d.digits.size() > 1) {
        out += decimalSeparator;
        out.append(d.digits, 1);
    }
    const int exp10 = d.exponent - 1;
    char buf[16];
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
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI };
    bool fillMode = false;
    Sign sign = Sign::Default;
    std::string integerPart;  // '9', '0', ',' and 'G', left to right
    char decimalElement = 0;  // '.' or 'D'; 0 when there is none
    std::string fractionPart; // '9' and '0'

    int integerPositions() const {
        int n = 0;
        for (char c : integerPart)
            n += c == '9' || c == '0';
        return n;
    }
    // Characters of the output without FM, the sign position included.
    std::size_t width() const {
        return integerPart.size() + (decimalElement ? 1 : 0) + fractionPart.size() + 1;
    }
};

[[noreturn]] void invalidNumberFormat() {
    throw OracleError(errors::kInvalidNumberFormat);
}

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
    const bool exactInteger = value == std::trunc(value) && std::fabs(value) <= kExactIntegers;
    const Decimal d = decimalOf(value, exactInteger ? 0 : 15);
    if (d.isZero())
        return "0";
    if (d.exponent > 38)
        return scientificText(d, decimalSeparator);
    std::string out = d.negative ? "-" : "";
    const int size = static_cast<int>(d.digits.size());
    if (d.exponent <= 0) {
        out += decimalSeparator; // no zero before the separator: ".5"
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
    } else if (d.exponent >= size) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.exponent - size), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent));
        out += decimalSeparator;
        out.append(d.digits, static_cast<std::size_t>(d.exponent));
    }
    return out;
}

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

namespace {

// The double nearest a decimal; beyond the doubles, an infinity or zero.
double valueOf(const Decimal &d) {
    if (d.isZero())
        return 0.0;
    if (const auto value =
            readDouble((d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent)))
        return *value;
    const double magnitude = d.exponent > 0 ? HUGE_VAL : 0.0;
    return d.negative ? -magnitude : magnitude;
}

} // namespace

std::optional<double> fitOracleNumber(double value, int precision, int scale) {
    if (!std::isfinite(value))
        return std::nullopt;
    Decimal d = decimalOf(value);
    roundDecimal(d, scale);
    if (!d.isZero() && d.exponent > precision - scale)
        return std::nullopt;
    return valueOf(d);
}

double roundOracleNumber(double value, int places) {
    if (!std::isfinite(value))
        return value;
    // A double has at most 17 significant digits between 1e-324 and 1e308: beyond these bounds
    // the places change nothing (or leave zero), and keep the digit arithmetic within int.
    Decimal d = decimalOf(value);
    roundDecimal(d, std::clamp(places, -400, 400));
    return valueOf(d);
}

double truncateOracleNumber(double value, int places) {
    if (!std::isfinite(value))
        return value;
    Decimal d = decimalOf(value);
    const int keep = d.exponent + std::clamp(places, -400, 400);
    if (keep >= static_cast<int>(d.digits.size()))
        return value;
    if (keep <= 0)
        return 0;
    d.digits.resize(static_cast<std::size_t>(keep));
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d.isZero() ? 0 : valueOf(d);
}

std::string formatOracleNumber(double value, std::string_view format, NumericCharacters nls) {
    const NumberModel m = parseNumberModel(format);
    // SQLite holds infinities (1e999); like any value too wide for the model they show as '#'.
    if (!std::isfinite(value))
        return std::string(m.width(), '#');
    const int places = static_cast<int>(m.fractionPart.size());
    Decimal d = decimalOf(value);
    roundDecimal(d, places);

    const int positions = m.integerPositions();
    const int integerDigits = std::max(d.exponent, 0);
    if (integerDigits > positions)
        return std::string(m.width(), '#');

    // A zero integer part shows as "0" only when nothing follows the decimal point.
    const int shown = integerDigits == 0 && places == 0 ? 1 : integerDigits;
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
        const int index = position++ - (positions - shown);
        if (index >= 0) {
            body += digitAt(d, index - (shown - integerDigits));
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
        std::string fraction;
        for (int j = 0; j < places; ++j)
            fraction += digitAt(d, d.exponent + j);
        if (m.fillMode) // FM drops trailing zeros that only '9' positions hold
            while (!fraction.empty() && fraction.back() == '0' && m.fractionPart[fraction.size() - 1] == '9')
                fraction.pop_back();
        body += fraction;
    }

    const std::size_t lead = body.find_first_not_of(' ');
    const std::string blanks = m.fillMode ? "" : std::string(lead, ' ');
    const std::string digits = body.substr(lead);
    switch (m.sign) {
    case NumberModel::Sign::Default:
        return blanks + (d.negative ? "-" : m.fillMode ? "" : " ") + digits;
    case NumberModel::Sign::LeadingS:
        return blanks + (d.negative ? '-' : '+') + digits;
    case NumberModel::Sign::TrailingS:
        return blanks + digits + (d.negative ? '-' : '+');
    case NumberModel::Sign::TrailingMI:
        return blanks + digits + (d.negative ? "-" : m.fillMode ? "" : " ");
    }
    return digits;
}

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
    if (integerDigits + fractionDigits == 0 || integerDigits > m.integerPositions() ||
        fractionDigits > static_cast<int>(m.fractionPart.size()))
        return std::nullopt;
    return readDouble(normalized);
}

} // namespace r08::sql
