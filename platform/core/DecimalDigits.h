#pragma once

#include <string>
#include <string_view>

namespace r08::core {

// A finite number as its decimal digits: ±digits × 10^exponent, the digits free of leading and
// trailing zeros (none for zero, which has no sign). A double becomes the shortest decimal that
// reads back to it, so 1.005 is the digits 1005 with exponent -3, and rounding on these digits
// treats it as the decimal it was written as: 1.005 to two places is 1.01, where rounding the
// binary value (1.00499999999999989…) would give 1.00.
//
// Every place that shows or rounds a number to decimal places goes through this type, so the
// edit box, the report's display formats and the database's ROUND and TO_CHAR agree.
class DecimalDigits {
public:
    DecimalDigits() = default; // zero

    // Finite values only: an infinity or NaN gives zero.
    static DecimalDigits fromDouble(double value);

    bool negative() const { return negative_; }
    const std::string &digits() const { return digits_; }
    int exponent() const { return exponent_; }
    bool isZero() const { return digits_.empty(); }
    // Digits before the decimal point: 0 when the magnitude is below 1.
    int integerDigitCount() const;

    // Half away from zero to `places` digits after the decimal point; negative places round to
    // tens, hundreds, … (1234.5 to -2 places is 1200).
    DecimalDigits roundedTo(int places) const;
    // Half away from zero to `count` (at least 1) significant digits.
    DecimalDigits roundedToSignificant(int count) const;
    // The digits past `places` dropped, toward zero.
    DecimalDigits truncatedTo(int places) const;

    // The digit that counts 10^power, '0' outside the digits.
    char digitAt(int power) const;
    // The digits before the decimal point, none when the magnitude is below 1.
    std::string integerDigits() const;
    // Exactly `places` digits after the decimal point, without rounding.
    std::string fractionDigits(int places) const;

    // Fixed notation rounded to `places` (0 or more) decimals: a minus sign when the rounded value
    // is not zero, at least one integer digit, grouped by thousands when `groupSeparator` is not 0.
    std::string fixed(int places, char decimalSeparator = '.', char groupSeparator = 0) const;

    // The nearest double; beyond the doubles' range an infinity or zero.
    double toDouble() const;

    bool operator==(const DecimalDigits &) const = default;

private:
    void dropTrailingZeros();

    bool negative_ = false;
    std::string digits_;
    int exponent_ = 0;
};

// Integer digits with `separator` between each group of three from the right: "1234567" gives
// "1.234.567" with '.'.
std::string groupThousands(std::string_view integerDigits, char separator);

} // namespace r08::core
