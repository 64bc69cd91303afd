#include "platform/core/FloatConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/DecimalDigits.h"
#include "platform/core/Exception.h"

namespace r08::core {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Checks the shape [sign] digits [sep digits] [e [sign] digits] and rewrites it for from_chars,
// which wants '.' and no '+'. Empty when the shape is wrong.
std::string normalize(std::string_view text, char decimalSeparator) {
    std::string out;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        out += text[i];
    if (i < text.size() && text[i] == decimalSeparator) {
        out += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits)
            out += text[i];
    }
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            out += text[i++];
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits)
            out += text[i];
        if (exponentDigits == 0)
            return {};
    }
    return i == text.size() ? out : std::string();
}

} // namespace

std::optional<double> tryStrToFloat(std::string_view text, const FormatSettings &settings) {
    const std::string normalized = normalize(trimBlanks(text), settings.decimalSeparator);
    if (normalized.empty())
        return std::nullopt;
    double value = 0;
    const char *end = normalized.data() + normalized.size();
    const auto [ptr, ec] = std::from_chars(normalized.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

double strToFloat(std::string_view text, const FormatSettings &settings) {
    const std::optional<double> value = tryStrToFloat(text, settings);
    if (!value)
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return *value;
}

std::string floatToStr(double value, const FormatSettings &settings) {
    return floatToStr(value, settings, 15);
}

std::string floatToStr(double value, const FormatSettings &settings, int significantDigits) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // Rounded half away from zero on the shortest decimal form, as every number the system shows.
    significantDigits = std::clamp(significantDigits, 1, 17);
    const DecimalDigits d = DecimalDigits::fromDouble(value).roundedToSignificant(significantDigits);
    const std::string &digits = d.digits();
    const int exponent = static_cast<int>(digits.size()) + d.exponent() - 1; // of the first digit

    std::string out = value < 0 ? "-" : "";
    if (exponent >= significantDigits || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += settings.decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += settings.decimalSeparator;
            out.append(digits, integerDigits);
        }
    } else {
        out += '0';
        out += settings.decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

} // namespace r08::core
