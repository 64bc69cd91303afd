#include "platform/report/layout/DisplayFormat.h"

#include <cmath>
#include <vector>

#include "platform/core/DecimalDigits.h"
#include "platform/core/FloatConvert.h"

namespace r08::report {

namespace {

std::vector<std::string_view> sections(std::string_view format) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(format.substr(start));
    return out;
}

bool isPlaceholder(char c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}

// Copies a literal part, dropping the quotes around quoted text.
void appendLiteral(std::string &out, std::string_view text) {
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else {
            out += c;
        }
    }
}

std::string formatSection(std::string_view section, double value, const core::FormatSettings &settings) {
    // The number runs from the first placeholder to the last one outside quotes.
    std::size_t first = std::string_view::npos, last = 0;
    char quote = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (first == std::string_view::npos)
                first = i;
            last = i;
        }
    }
    std::string out;
    if (first == std::string_view::npos) {
        appendLiteral(out, section);
        return out;
    }
    const std::string_view number = section.substr(first, last - first + 1);
    const std::size_t point = number.find('.');
    const std::string_view integerPart = number.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);

    int minInteger = 0;
    bool grouping = false;
    for (char c : integerPart) {
        if (c == '0')
            ++minInteger;
        else if (c == ',')
            grouping = true;
    }
    int minFraction = 0, maxFraction = 0;
    for (char c : fractionPart) {
        if (c == '0') {
            ++maxFraction;
            minFraction = maxFraction;
        } else if (c == '#') {
            ++maxFraction;
        }
    }

    const core::DecimalDigits rounded =
        core::DecimalDigits::fromDouble(std::fabs(value)).roundedTo(maxFraction);
    std::string intDigits = rounded.integerDigits();
    std::string fracDigits = rounded.fractionDigits(maxFraction);
    while (static_cast<int>(fracDigits.size()) > minFraction && fracDigits.back() == '0')
        fracDigits.pop_back();
    if (static_cast<int>(intDigits.size()) < minInteger)
        intDigits.insert(0, static_cast<std::size_t>(minInteger) - intDigits.size(), '0');
    if (grouping)
        intDigits = core::groupThousands(intDigits, settings.thousandSeparator);

    appendLiteral(out, section.substr(0, first));
    out += intDigits;
    if (!fracDigits.empty()) {
        out += settings.decimalSeparator;
        out += fracDigits;
    }
    appendLiteral(out, section.substr(last + 1));
    return out;
}

} // namespace

std::string formatFloat(std::string_view format, double value, const core::FormatSettings &settings) {
    if (!std::isfinite(value))
        return core::floatToStr(value, settings);
    const std::vector<std::string_view> parts = sections(format);
    if (value == 0 && parts.size() > 2 && !parts[2].empty())
        return formatSection(parts[2], 0, settings);
    if (value < 0 && parts.size() > 1 && !parts[1].empty())
        return formatSection(parts[1], value, settings);
    std::string text = formatSection(parts[0], value, settings);
    if (value < 0 && text.find_first_of("123456789") != std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace r08::report
