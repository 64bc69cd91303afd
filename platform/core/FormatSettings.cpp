#include "platform/core/FormatSettings.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <utility>

namespace r08::core {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII punctuation that can stand between the fields of a pattern as it is.
bool isPatternLiteral(char c) {
    return c > ' ' && c < 0x7F && !isAsciiAlnum(c) && c != '\'' && c != '"' && c != '%';
}

// Turns a strftime format into a pattern of our letters. The first punctuation mark between
// fields becomes the separator and is written as `placeholder` ('/' or ':'), so the pattern
// follows the settings' separator the way the platform's patterns do.
class PatternTranslator {
public:
    PatternTranslator(char placeholder, char &separator) : placeholder_(placeholder), separator_(separator) {}

    std::string translate(std::string_view format) {
        append(format);
        flushQuoted();
        // A dropped AM/PM marker leaves its blank behind.
        const auto first = out_.find_first_not_of(' ');
        if (first == std::string::npos)
            return {};
        return out_.substr(first, out_.find_last_not_of(' ') - first + 1);
    }

private:
    void append(std::string_view format) {
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%') {
                literal(format[i]);
                continue;
            }
            // Of the flags, width and E/O modifiers only "-" (no padding) changes what is shown.
            bool unpadded = false;
            ++i;
            for (; i < format.size() && std::strchr("_-0^#123456789EO", format[i]) != nullptr; ++i)
                unpadded = unpadded || format[i] == '-';
            if (i < format.size())
                conversion(format[i], unpadded);
        }
    }

    void conversion(char c, bool unpadded) {
        switch (c) {
        case 'd':
            field(unpadded ? "d" : "dd");
            break;
        case 'e':
            field("d");
            break;
        case 'm':
            field(unpadded ? "M" : "MM");
            break;
        case 'y':
            field("yy");
            break;
        case 'Y':
            field("yyyy");
            break;
        case 'H':
        case 'I':
            field(unpadded ? "h" : "hh");
            break;
        case 'k':
        case 'l':
            field("h");
            break;
        case 'M':
            field(unpadded ? "n" : "nn");
            break;
        case 'S':
            field(unpadded ? "s" : "ss");
            break;
        case 'D':
            append("%m/%d/%y");
            break;
        case 'F':
            append("%Y-%m-%d");
            break;
        case 'T':
            append("%H:%M:%S");
            break;
        case 'R':
            append("%H:%M");
            break;
        case 'r':
            append("%I:%M:%S %p");
            break;
        case '%':
            quoted('%');
            break;
        default:
            break; // names, AM/PM marker, time zone: our patterns have no letter for them
        }
    }

    void field(const char *letters) {
        flushQuoted();
        out_ += letters;
    }

    void literal(char c) {
        if (isPatternLiteral(c)) {
            if (separator_ == 0)
                separator_ = c;
            if (c == separator_) {
                field("");
                out_ += placeholder_;
                return;
            }
            if (c != '/' && c != ':') {
                field("");
                out_ += c;
                return;
            }
        }
        if (c == ' ') {
            field(" ");
            return;
        }
        // Letters, quotes, non-ASCII bytes and the other placeholder would be read as pattern codes.
        quoted(c);
    }

    void quoted(char c) { pending_ += c; }

    void flushQuoted() {
        if (pending_.empty())
            return;
        const char q = pending_.find('"') == std::string::npos ? '"' : '\'';
        out_ += q;
        out_ += pending_;
        out_ += q;
        pending_.clear();
    }

    char placeholder_;
    char &separator_;
    std::string out_;
    std::string pending_;
};

char singleByte(std::string_view item) {
    return item.size() == 1 ? item[0] : 0;
}

bool isCLocale(const char *name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

} // namespace

FormatSettings FormatSettings::brazilian() {
    FormatSettings s;
    s.decimalSeparator = ',';
    s.thousandSeparator = '.';
    s.dateSeparator = '/';
    s.timeSeparator = ':';
    s.shortDateFormat = "dd/MM/yyyy";
    s.longTimeFormat = "hh:mm:ss";
    return s;
}

FormatSettings FormatSettings::fromLocaleInfo(std::string_view decimalPoint,
                                              std::string_view thousandsSeparator,
                                              std::string_view dateFormat, std::string_view timeFormat) {
    FormatSettings s;
    if (const char d = singleByte(decimalPoint))
        s.decimalSeparator = d;
    const char t = singleByte(thousandsSeparator);
    // The "C" locale has no grouping character at all; numbers still need one to print with.
    s.thousandSeparator = t != 0 && t != s.decimalSeparator ? t : (s.decimalSeparator == ',' ? '.' : ',');

    if (!dateFormat.empty()) {
        char separator = 0;
        if (std::string pattern = PatternTranslator('/', separator).translate(dateFormat); !pattern.empty()) {
            s.shortDateFormat = std::move(pattern);
            s.dateSeparator = separator != 0 ? separator : '/';
        }
    }
    if (!timeFormat.empty()) {
        char separator = 0;
        if (std::string pattern = PatternTranslator(':', separator).translate(timeFormat); !pattern.empty()) {
            s.longTimeFormat = std::move(pattern);
            s.timeSeparator = separator != 0 ? separator : ':';
        }
    }
    return s;
}

FormatSettings FormatSettings::fromSystemLocale() {
    const std::lconv *numeric = std::localeconv();
    // The C locale's "%m/%d/%y" is no user's choice; keep the platform's defaults instead.
    const bool cTime = isCLocale(std::setlocale(LC_TIME, nullptr));
    return fromLocaleInfo(numeric->decimal_point, numeric->thousands_sep, cTime ? "" : nl_langinfo(D_FMT),
                          cTime ? "" : nl_langinfo(T_FMT));
}

namespace {

FormatSettings &processSettings() {
    static FormatSettings settings = FormatSettings::fromSystemLocale();
    return settings;
}

} // namespace

const FormatSettings &defaultFormatSettings() {
    return processSettings();
}

void setDefaultFormatSettings(const FormatSettings &settings) {
    processSettings() = settings;
}

} // namespace r08::core
