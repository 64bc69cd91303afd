#include "platform/dataset/DateText.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/core/Text.h"

namespace r08::dataset {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }
    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Up to four decimal digits.
    bool number(int &out, int &digits) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && pos_ - start < 4 &&
               std::isdigit(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        digits = static_cast<int>(pos_ - start);
        return digits > 0 &&
               std::from_chars(text_.data() + start, text_.data() + pos_, out).ec == std::errc();
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The order of day, month and year in a short date pattern, as the letters 'd', 'm', 'y'.
std::string dateOrder(std::string_view pattern) {
    std::string order;
    for (char c : pattern) {
        const char lower = core::toLowerAscii(c);
        if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
            order += lower;
    }
    return order.size() == 3 ? order : "mdy";
}

int expandTwoDigitYear(int year) {
    const int window = 50;
    const int pivot = core::decodeDateTime(core::now()).year - window;
    year += pivot / 100 * 100;
    return year < pivot ? year + 100 : year;
}

} // namespace

std::optional<core::TDateTime> tryReadShortDate(std::string_view text, const core::FormatSettings &settings) {
    Reader in(text);
    in.skipBlanks();

    core::DateParts parts;
    const std::string order = dateOrder(settings.shortDateFormat);
    for (std::size_t i = 0; i < order.size(); ++i) {
        int value = 0, digits = 0;
        if ((i > 0 && !in.take(settings.dateSeparator)) || !in.number(value, digits))
            return std::nullopt;
        if (order[i] == 'd')
            parts.day = value;
        else if (order[i] == 'm')
            parts.month = value;
        else
            parts.year = digits <= 2 ? expandTwoDigitYear(value) : value;
    }

    in.skipBlanks();
    if (!in.atEnd()) {
        int digits = 0;
        if (!in.number(parts.hour, digits) || !in.take(settings.timeSeparator) ||
            !in.number(parts.minute, digits))
            return std::nullopt;
        if (in.take(settings.timeSeparator) && !in.number(parts.second, digits))
            return std::nullopt;
        in.skipBlanks();
        if (!in.atEnd())
            return std::nullopt;
    }
    return core::tryEncodeDateTime(parts);
}

} // namespace r08::dataset
