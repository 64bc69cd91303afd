#include "platform/core/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace r08::core {

namespace {

// Places and powers may be any int; the digit arithmetic runs wider so that nothing overflows.
using Wide = long long;

int clampToInt(Wide value) {
    return static_cast<int>(
        std::clamp<Wide>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

DecimalDigits DecimalDigits::fromDouble(double value) {
    DecimalDigits d;
    if (!std::isfinite(value) || value == 0)
        return d;
    char buf[64];
    const char *end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string_view text(buf, static_cast<std::size_t>(end - buf)); // "d.ddde+XX"
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits_ += c;
    int exp10 = 0;
    std::from_chars(text.data() + e + 2, end, exp10);
    if (text[e + 1] == '-')
        exp10 = -exp10;
    d.exponent_ = exp10 - static_cast<int>(d.digits_.size() - 1);
    d.negative_ = value < 0;
    d.dropTrailingZeros();
    return d;
}

void DecimalDigits::dropTrailingZeros() {
    while (!digits_.empty() && digits_.back() == '0') {
        digits_.pop_back();
        ++exponent_;
    }
    if (digits_.empty())
        *this = DecimalDigits{};
}

int DecimalDigits::integerDigitCount() const {
    return isZero() ? 0 : std::max(static_cast<int>(digits_.size()) + exponent_, 0);
}

DecimalDigits DecimalDigits::roundedTo(int places) const {
    const Wide dropped = -static_cast<Wide>(places) - exponent_;
    if (dropped <= 0)
        return *this;
    if (dropped > static_cast<Wide>(digits_.size()))
        return {};
    const auto kept = digits_.size() - static_cast<std::size_t>(dropped);
    DecimalDigits d;
    d.negative_ = negative_;
    d.digits_ = digits_.substr(0, kept);
    d.exponent_ = -places;
    if (digits_[kept] >= '5') {
        auto i = d.digits_.size();
        while (i > 0 && d.digits_[i - 1] == '9')
            d.digits_[--i] = '0';
        if (i > 0)
            ++d.digits_[i - 1];
        else
            d.digits_.insert(d.digits_.begin(), '1');
    }
    d.dropTrailingZeros();
    return d;
}

DecimalDigits DecimalDigits::roundedToSignificant(int count) const {
    if (isZero())
        return *this;
    const Wide point = static_cast<Wide>(digits_.size()) + exponent_;
    return roundedTo(clampToInt(std::max(count, 1) - point));
}

DecimalDigits DecimalDigits::truncatedTo(int places) const {
    const Wide dropped = -static_cast<Wide>(places) - exponent_;
    if (dropped <= 0)
        return *this;
    if (dropped >= static_cast<Wide>(digits_.size()))
        return {};
    DecimalDigits d;
    d.negative_ = negative_;
    d.digits_ = digits_.substr(0, digits_.size() - static_cast<std::size_t>(dropped));
    d.exponent_ = -places;
    d.dropTrailingZeros();
    return d;
}

char DecimalDigits::digitAt(int power) const {
    const Wide index = static_cast<Wide>(digits_.size()) - 1 - (static_cast<Wide>(power) - exponent_);
    return index >= 0 && index < static_cast<Wide>(digits_.size()) ? digits_[static_cast<std::size_t>(index)]
                                                                   : '0';
}

std::string DecimalDigits::integerDigits() const {
    std::string out;
    for (int power = integerDigitCount() - 1; power >= 0; --power)
        out += digitAt(power);
    return out;
}

std::string DecimalDigits::fractionDigits(int places) const {
    std::string out;
    for (int power = -1; power >= -places; --power)
        out += digitAt(power);
    return out;
}

std::string DecimalDigits::fixed(int places, char decimalSeparator, char groupSeparator) const {
    places = std::max(places, 0);
    const DecimalDigits rounded = roundedTo(places);
    std::string integer = rounded.integerDigits();
    if (integer.empty())
        integer = "0";
    std::string out = rounded.negative_ ? "-" : "";
    out += groupSeparator ? groupThousands(integer, groupSeparator) : integer;
    if (places > 0) {
        out += decimalSeparator;
        out += rounded.fractionDigits(places);
    }
    return out;
}

double DecimalDigits::toDouble() const {
    if (isZero())
        return 0.0;
    const std::string text = (negative_ ? "-" : "") + digits_ + "e" + std::to_string(exponent_);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const double magnitude = integerDigitCount() > 0 ? HUGE_VAL : 0.0;
        return negative_ ? -magnitude : magnitude;
    }
    return value;
}

std::string groupThousands(std::string_view integerDigits, char separator) {
    std::string out;
    for (std::size_t i = 0; i < integerDigits.size(); ++i) {
        if (i > 0 && (integerDigits.size() - i) % 3 == 0)
            out += separator;
        out += integerDigits[i];
    }
    return out;
}

} // namespace r08::core
