#pragma once

// Numbers rounded to decimal places, as every place that shows or rounds one must agree on them:
// half away from zero on the shortest decimal that reads back to the double, never on its binary
// value. The core type, the report's display formats, the numeric edit box and the embedded
// database's ROUND and TO_CHAR all run this table.

#include <vector>

namespace r08::testing {

struct RoundingCase {
    const char *name;
    double value;
    int places;       // negative: tens, hundreds, … (only where rounding to them exists)
    const char *text; // fixed notation, '.' before the decimals, no grouping
};

inline constexpr RoundingCase kRoundingCases[] = {
    {"WrittenDecimalNotBinaryValue", 1.005, 2, "1.01"}, // the double is 1.00499999999999989…
    {"TwoPointSixSevenFive", 2.675, 2, "2.68"},
    {"HalfUp", 0.5, 0, "1"},
    {"NegativeHalfAwayFromZero", -0.5, 0, "-1"},
    {"NegativeTwoAndAHalf", -2.5, 0, "-3"},
    {"CarryIntoANewDigit", 999.995, 2, "1000.00"},
    {"Zero", 0.0, 2, "0.00"},
    {"NegativeZeroHasNoSign", -0.0, 2, "0.00"},
    {"RoundsToZeroWithoutSign", -0.004, 2, "0.00"},
    {"BelowHalf", 1.0049, 2, "1.00"},
    {"TinyHalf", 0.000005, 5, "0.00001"}, // the double is 4.99999999999999977e-06
    {"HugeKeepsItsShortestDigits", 1e21, 2, "1000000000000000000000.00"},
    // The double is 123456789012345685803008.
    {"HugeWithoutBinaryNoise", 1.2345678901234569e23, 0, "123456789012345690000000"},
    {"ManyDecimalsPadTheShortestForm", 1.0 / 3, 20, "0.33333333333333330000"},
    {"ManyDecimalsDropTheNoise", 0.1 + 0.2, 15, "0.300000000000000"},
    {"HundredsRoundDown", 1234.5, -2, "1200"},
    {"HundredsRoundHalfUp", 1250, -2, "1300"},
    {"NegativeTens", -15, -1, "-20"},
    {"TensOfAHalfIsZero", 0.5, -1, "0"},
};

// The cases for the places that round only to decimals, not to tens.
inline std::vector<RoundingCase> decimalRoundingCases() {
    std::vector<RoundingCase> out;
    for (const RoundingCase &c : kRoundingCases)
        if (c.places >= 0)
            out.push_back(c);
    return out;
}

} // namespace r08::testing
