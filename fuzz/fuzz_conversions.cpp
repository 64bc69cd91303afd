// The platform's text conversions: display formats, text to whole and float numbers and back,
// short dates and date patterns, and the Oracle TO_CHAR / TO_DATE / TO_NUMBER formats.
//
// Input: a selector byte, eight bytes of a double, then two texts separated by a 0x01 byte.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/DateTime.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/dataset/DateText.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/embedded/runtime/OracleNumbers.h"
#include "platform/report/layout/DisplayFormat.h"

using namespace r08;

namespace {

// Years 1 to 9999, the range a date value of the platform takes.
constexpr double kFirstDay = -693593, kLastDay = 2958465;

// Checks that tryStrToInt and strToInt agree on every text. The optional is empty exactly when
// strToInt throws a clean refusal, both give the same number, and an accepted number written by
// intToStr reads back unchanged.
void integers(std::string_view a) {
    const auto tried = core::tryStrToInt(a);
    std::int32_t thrown = 0;
    // refusedCleanly returns true only when the body ran to its end, so `read` is true exactly
    // when strToInt accepted the text.
    const bool read = fuzz::refusedCleanly([&] { thrown = core::strToInt(a); });
    R08_CHECK(read == tried.has_value(), "tryStrToInt and strToInt disagree");
    if (tried) {
        R08_CHECK(*tried == thrown, "tryStrToInt and strToInt read other values");
        // This round trip is not wrapped in refusedCleanly, so if strToInt throws here the
        // exception leaves the target and the run ends as a crash.
        R08_CHECK(core::strToInt(core::intToStr(*tried)) == *tried, "a whole number does not read back");
    }
}

// Runs the same agreement check for floats under the chosen settings. It then requires a finite
// value and a floatToStr text that reads back and writes the same text again. Texts are compared,
// not doubles, so a value whose written form drops digits still passes when that form is stable.
void floats(std::string_view a, const core::FormatSettings &settings) {
    const std::optional<double> read0 = core::tryStrToFloat(a, settings);
    const bool ok = read0.has_value();
    // value_or(0) keeps `tried` defined on a refusal; it is used only after the early return
    // below.
    const double tried = read0.value_or(0);
    double thrown = 0;
    const bool read = fuzz::refusedCleanly([&] { thrown = core::strToFloat(a, settings); });
    R08_CHECK(ok == read, "tryStrToFloat and strToFloat disagree");
    if (!ok)
        return;
    // Digits beyond a double's range must be refused; they must not read as an infinity.
    R08_CHECK(std::isfinite(tried), "a text read as a number beyond range");
    R08_CHECK(tried == thrown, "tryStrToFloat and strToFloat read other values");
    // The general format reads back to itself.
    const std::string shown = core::floatToStr(tried, settings);
    const std::optional<double> again = core::tryStrToFloat(shown, settings);
    R08_CHECK(again.has_value(), "floatToStr wrote what strToFloat refuses: " + shown);
    R08_CHECK(core::floatToStr(*again, settings) == shown, "floatToStr is not stable: " + shown);
}

// A text accepted as a short date must fall in years 1 to 9999. Written with a four-digit year, it
// must read back as the same day, so the read-back does not depend on how the settings' own short
// format treats the year.
void shortDates(std::string_view a, const core::FormatSettings &settings) {
    const std::optional<core::TDateTime> read = dataset::tryReadShortDate(a, settings);
    if (!read)
        return;
    const core::TDateTime date = *read;
    // `< kLastDay + 1` admits any time of day on the last day; for example, kLastDay + 0.5 passes.
    R08_CHECK(std::isfinite(date) && date >= kFirstDay && date < kLastDay + 1, "a short date out of range");
    // Written with a four-digit year, the day reads back.
    core::FormatSettings fourDigits = settings;
    const std::string pattern =
        std::string("dd") + settings.dateSeparator + "mm" + settings.dateSeparator + "yyyy";
    fourDigits.shortDateFormat = pattern;
    // Only the read-back uses `fourDigits`. Both settings share the date separator, so the
    // separator written here is the one the reader expects.
    const std::string shown = core::formatDateTime(pattern, date, settings);
    const std::optional<core::TDateTime> again = dataset::tryReadShortDate(shown, fourDigits);
    R08_CHECK(again.has_value(), "a written date does not read: " + shown);
    // The day is the whole part toward zero: before 1899-12-30 the time of day is the fraction of a negative
    // value.
    R08_CHECK(std::trunc(*again) == std::trunc(date), "a written date reads as another day: " + shown);
}

// Text `b` is read with format `a`, and any refusal must be clean. A canonical date always writes
// 19 characters, the length of "YYYY-MM-DD HH24:MI:SS" (10 + 1 + 8).
void oracleDates(std::string_view a, std::string_view b, double value) {
    fuzz::refusedCleanly([&] { sql::parseOracleDate(b, a); });
    const auto canonical = sql::parseCanonicalDateText(b);
    if (canonical) {
        fuzz::refusedCleanly([&] { sql::formatOracleDate(*canonical, a); });
        R08_CHECK(sql::canonicalDateText(*canonical).size() == 19, "a canonical text of another form");
    }
    // The negated test also turns away NaN, since every comparison with NaN is false.
    if (!(value >= kFirstDay && value <= kLastDay))
        return;
    const std::string text = sql::canonicalDateText(value);
    const auto back = sql::parseCanonicalDateText(text);
    R08_CHECK(back && sql::canonicalDateText(*back) == text, "a canonical date does not read back: " + text);
    // This pattern lays out the same fields as the canonical text, so TO_CHAR with it must equal
    // that text, and TO_DATE must read it back.
    const char *format = "YYYY-MM-DD HH24:MI:SS";
    R08_CHECK(sql::formatOracleDate(*back, format) == text, "TO_CHAR differs from the canonical text");
    R08_CHECK(sql::canonicalDateText(sql::parseOracleDate(text, format)) == text,
              "TO_DATE does not read TO_CHAR");
}

// The first two characters of `b` choose the decimal and group characters, and `a` serves as the
// format. For fitOracleNumber the precision is 1 to 38 and the scale is -10 to 39; for example,
// selector 11 gives precision 12 and scale 1.
void oracleNumbers(std::string_view a, std::string_view b, double value, std::uint8_t selector) {
    const sql::NumericCharacters nls = sql::NumericCharacters::fromNls(b.substr(0, 2));
    fuzz::refusedCleanly([&] { sql::formatOracleNumber(value, a, nls); });
    fuzz::refusedCleanly([&] { sql::parseOracleNumber(b, a, nls); });
    // This call is outside refusedCleanly, so any exception from it ends the run.
    const auto plain = sql::parseOracleNumber(a, nls.decimal);
    if (plain)
        R08_CHECK(!std::isnan(*plain), "TO_NUMBER read NaN");
    fuzz::refusedCleanly(
        [&] { sql::fitOracleNumber(value, 1 + selector % 38, static_cast<int>(selector % 50) - 10); });
    // Only finite values are written; the text with '.' must read back and write the same text
    // again.
    if (std::isfinite(value)) {
        const std::string text = sql::oracleNumberText(value, '.');
        const auto back = sql::parseOracleNumber(text, '.');
        R08_CHECK(back.has_value(), "Oracle's number text does not read back: " + text);
        R08_CHECK(sql::oracleNumberText(*back, '.') == text, "Oracle's number text is not stable: " + text);
    }
}

} // namespace

// Inputs shorter than 9 bytes lack the selector and the double. The double is copied bit for bit,
// so it can be NaN or an infinity. Without a 0x01 byte, `a` is the whole rest and `b` is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 9)
        return 0;
    const std::uint8_t selector = data[0];
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    const std::string_view rest = fuzz::text(data + 9, size - 9);
    const std::size_t split = rest.find('\x01');
    const std::string_view a = rest.substr(0, split);
    const std::string_view b = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
    // The selector's high bit picks the Brazilian settings, and selector % 6 picks the case. For
    // example, 0x83 gives the Brazilian settings and case 5, the Oracle numbers.
    const core::FormatSettings settings =
        selector & 0x80 ? core::FormatSettings::brazilian() : core::FormatSettings();
    switch (selector % 6) {
    case 0:
        // Database values are numbers or infinities, never NaN.
        if (!std::isnan(value))
            fuzz::refusedCleanly([&] { report::formatFloat(a, value, settings); });
        break;
    case 1:
        integers(a);
        break;
    case 2:
        floats(a, settings);
        break;
    case 3:
        shortDates(a, settings);
        // The fuzzed pattern is applied only to values within years 1 to 9999.
        if (value >= kFirstDay && value <= kLastDay)
            fuzz::refusedCleanly([&] { core::formatDateTime(a, value, settings); });
        break;
    case 4:
        oracleDates(a, b, value);
        break;
    default:
        oracleNumbers(a, b, value, selector);
        break;
    }
    return 0;
}
