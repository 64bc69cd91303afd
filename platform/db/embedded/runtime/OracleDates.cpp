/*
 * Converts TDateTime values (day counts from 1899-12-30 whose fraction is the time of day) to and
 * from Oracle-style date text, and provides Oracle date arithmetic on them. parseFormat first
 * splits a format model into Elements: keywords, quoted literals and punctuation runs.
 * formatOracleDate then writes each element from the value's parts rounded to whole seconds, while
 * parseOracleDate has a DateReader fill a Fields record that assemble turns into a TDateTime,
 * filling in fields the text left out. A fixed "YYYY-MM-DD HH:MM:SS" canonical text has its own
 * writer and reader that report failure as an empty optional instead of throwing. The arithmetic
 * functions work either on linear seconds or on decoded parts, and throw OracleError for any
 * result outside the years 1 to 9999.
 */
#include "platform/db/embedded/runtime/OracleDates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "platform/sql/OracleError.h"

namespace r08::sql {

namespace {

using core::DateParts;
using core::TDateTime;

// Index plus one is the month number; writing uses these names and their three-letter prefixes,
// and reading searches them with readName.
constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Sunday first: D numbers the days of the week from Sunday = 1.
constexpr std::array<std::string_view, 7> kDayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                       "THURSDAY", "FRIDAY", "SATURDAY"};
// MONTH and DAY are padded to the longest name unless FM is on.
constexpr std::size_t kNameWidth = 9;
// English abbreviations are the first three letters of the names.
constexpr std::size_t kAbbreviation = 3;

// ---------------------------------------------------------------------------------------------
// Canonical text

// Adds one second to whole-second parts, carrying into minutes, hours and the next day.
DateParts nextSecond(DateParts p) {
    // Expects parts already cut to whole seconds. The carry only reaches the date once the time
    // has wrapped past 23:59:59.
    if (++p.second < 60)
        return p;
    p.second = 0;
    if (++p.minute < 60)
        return p;
    p.minute = 0;
    if (++p.hour < 24)
        return p;
    p.hour = 0;
    // Moving the date through a day count lets the calendar code handle month and year ends, e.g.
    // 1999-12-31 plus one day decodes as 2000-01-01; a carry past 9999-12-31 is left for the
    // caller to catch.
    const DateParts next = core::decodeDateTime(core::encodeDate(p.year, p.month, p.day) + 1);
    p.year = next.year;
    p.month = next.month;
    p.day = next.day;
    return p;
}

// Shared by decoding, parsing and all the arithmetic so every out-of-range year raises the same
// error.
[[noreturn]] void yearOutOfRange() {
    throw OracleError(errors::kYearOutOfRange);
}

// Whole seconds of a day count that lies between the years 1 and 9999.
DateParts decodeToSecond(TDateTime value) {
    // Function-local statics, so the bounds are encoded once on first use.
    static const double firstDay = core::encodeDate(1, 1, 1);
    static const double lastDay = core::encodeDate(9999, 12, 31);
    // NaN and infinities are rejected before decoding. The bound is checked on the unrounded
    // value, so 9999-12-31 23:59:59.5 passes here but rounds into year 10000, which the later
    // check rejects.
    if (!std::isfinite(value) || std::trunc(value) < firstDay || std::trunc(value) > lastDay)
        yearOutOfRange();
    DateParts p = core::decodeDateTime(value);
    // Half a second or more rounds up: 12:00:00.500 becomes 12:00:01, while 12:00:00.499 stays at
    // 12:00:00.
    const bool roundUp = p.millisecond >= 500;
    p.millisecond = 0;
    if (roundUp)
        p = nextSecond(p);
    if (p.year > 9999)
        yearOutOfRange();
    return p;
}

// The day of the week, Sunday = 1.
int weekday(const DateParts &p) {
    // Worked through: day 0 gives (0+6)%7+1 = 7, Saturday; day 1 gives 1, Sunday; day -1 gives
    // ((5)%7+7)%7+1 = 6, Friday. The second modulo keeps days before 1899 in range.
    const auto day = static_cast<long long>(core::encodeDate(p.year, p.month, p.day));
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

// ---------------------------------------------------------------------------------------------
// Format models

enum class Kind {
    Literal,     // "quoted text"
    Punctuation, // a run of - / , . ; : and blanks
    // Carries no text. On output each FM toggles padding, and on input it is skipped.
    FillMode,
    Day,
    Weekday,
    WeekdayAbbreviation,
    WeekdayName,
    Month,
    MonthAbbreviation,
    MonthName,
    Year4,
    Year2,
    RoundYear2,
    RoundYear4,
    Hour12,
    Hour24,
    Minute,
    Second,
    Meridian,     // AM, PM
    MeridianDots, // A.M., P.M.
    Julian,       // J: days since 1 January 4712 BC
    // Recognised in the keyword table only so that DDD is not read as DD followed by D;
    // parseFormat rejects it.
    Unsupported,
};

// How a name is written, following the letters of its element: MON, Mon, mon.
enum class LetterCase { Upper, Capital, Lower };

// One piece of a parsed format model. literal holds the text of a Literal or Punctuation element
// and is empty otherwise. letterCase matters only for names and meridians.
struct Element {
    Kind kind;
    LetterCase letterCase = LetterCase::Upper;
    std::string literal;
};

// A keyword's spelling in upper case and the element it produces; parseFormat compares
// case-insensitively.
struct Keyword {
    std::string_view name;
    Kind kind;
};

// Longest first, so that MONTH wins over MON and MM, HH24 over HH.
constexpr Keyword kKeywords[] = {
    {"MONTH", Kind::MonthName},
    {"A.M.", Kind::MeridianDots},
    {"P.M.", Kind::MeridianDots},
    {"HH24", Kind::Hour24},
    {"HH12", Kind::Hour12},
    {"YYYY", Kind::Year4},
    {"RRRR", Kind::RoundYear4},
    {"DDD", Kind::Unsupported},
    {"DAY", Kind::WeekdayName},
    {"MON", Kind::MonthAbbreviation},
    {"DY", Kind::WeekdayAbbreviation},
    {"DD", Kind::Day},
    {"MM", Kind::Month},
    {"YY", Kind::Year2},
    {"RR", Kind::RoundYear2},
    {"HH", Kind::Hour12},
    {"MI", Kind::Minute},
    {"SS", Kind::Second},
    {"AM", Kind::Meridian},
    {"PM", Kind::Meridian},
    {"FM", Kind::FillMode},
    {"D", Kind::Weekday},
    {"J", Kind::Julian},
};

// The Julian day of 30 December 1899, day 0 of a TDateTime, and the last Julian day a DATE holds
// (31 December 9999).
constexpr long long kJulianDayOfDayZero = 2415019;
// Upper bound for J on input; Julian days below year 1 pass that check but then fail the year
// range when decoded.
constexpr long long kLastJulianDay = 5373484;

// Only these characters are merged into Punctuation elements of a format; any other character
// outside quotes must start a keyword.
bool isFormatPunctuation(char c) {
    return c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' ';
}

// Goes through unsigned char because passing a negative char to toupper/tolower is undefined.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool isLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Case-insensitive (ASCII) prefix test.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    return true;
}

[[noreturn]] void formatNotRecognized() {
    throw OracleError(errors::kDateFormatNotRecognized);
}

// Walks the format once, left to right, so no text is read twice. Example: "DD-Mon-YYYY" gives
// Day, Punctuation "-", MonthAbbreviation in Capital case, Punctuation "-", Year4. Unknown text,
// DDD and an unclosed quote throw the date-format error.
std::vector<Element> parseFormat(std::string_view format) {
    std::vector<Element> elements;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '"') {
            // Searches only from after the opening quote, so quoted text cannot contain a quote;
            // "" yields an empty literal.
            const std::size_t close = format.find('"', i + 1);
            if (close == std::string_view::npos)
                formatNotRecognized();
            elements.push_back(
                {Kind::Literal, LetterCase::Upper, std::string(format.substr(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        if (isFormatPunctuation(c)) {
            // Adjacent punctuation characters, e.g. ", ", join one element so they are written
            // back exactly and skipped as one run when reading.
            if (elements.empty() || elements.back().kind != Kind::Punctuation)
                elements.push_back({Kind::Punctuation, LetterCase::Upper, {}});
            elements.back().literal += c;
            ++i;
            continue;
        }
        const std::string_view rest = format.substr(i);
        const Keyword *match = nullptr;
        // The first table entry that prefixes the rest wins, so the table's order decides ties,
        // e.g. "DDD" hits Unsupported before "DD" can match.
        for (const Keyword &k : kKeywords)
            if (startsWithNoCase(rest, k.name)) {
                match = &k;
                break;
            }
        if (!match || match->kind == Kind::Unsupported)
            formatNotRecognized();
        // Case is taken from the first two letters: "mon" is Lower, "Mon" and "Month" are Capital,
        // "MON" and "MOn" are Upper; a one-letter keyword cannot be Capital.
        const LetterCase letterCase = isLower(rest[0])                             ? LetterCase::Lower
                                      : match->name.size() > 1 && isLower(rest[1]) ? LetterCase::Capital
                                                                                   : LetterCase::Upper;
        elements.push_back({match->kind, letterCase, {}});
        i += match->name.size();
    }
    return elements;
}

// Names are stored in upper case, so Upper leaves them as they are; Capital lowers all but the
// first letter ("MONDAY" becomes "Monday").
std::string applyCase(std::string_view name, LetterCase letterCase) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (letterCase == LetterCase::Lower || (letterCase == LetterCase::Capital && i > 0))
            out[i] = lower(out[i]);
    return out;
}

// "MAY" with fill on becomes "MAY" plus six blanks, nine characters in all; names of nine letters
// or more are not changed.
std::string padName(std::string_view name, bool fill) {
    std::string out(name);
    if (fill && out.size() < kNameWidth)
        out.append(kNameWidth - out.size(), ' ');
    return out;
}

// With fill off the width is 1, so no leading zeros are added: 5 at width 2 gives "05", or "5"
// under FM.
std::string number(int value, int width, bool fill) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", fill ? width : 1, value);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Reading a text under a format model

bool isDateElement(Kind kind) {
    switch (kind) {
    case Kind::Day:
    case Kind::Weekday:
    case Kind::WeekdayAbbreviation:
    case Kind::WeekdayName:
    case Kind::Month:
    case Kind::MonthAbbreviation:
    case Kind::MonthName:
    case Kind::Year4:
    case Kind::Year2:
    case Kind::RoundYear2:
    case Kind::RoundYear4:
        return true;
    default:
        return false;
    }
}

// Gives YY its century when the text has only two digits.
int currentYear() {
    return core::decodeDateTime(core::now()).year;
}

// What the text gave for each field; a field it did not give keeps its default.
struct Fields {
    std::optional<int> year, month, day, hour, minute, second, weekday;
    std::optional<long long> julianDay;
    std::optional<bool> pm;
    // Set only by HH and HH12, so AM/PM adjusts the hour only for a 12-hour element.
    bool twelveHour = false;
};

// Holds a view of the text and a cursor that only moves forward; the text must outlive the reader.
class DateReader {
public:
    explicit DateReader(std::string_view text) : text_(text) {}

    // Consumes the elements in order; each reads from where the previous one stopped.
    Fields read(const std::vector<Element> &elements) {
        Fields f;
        for (const Element &e : elements) {
            if (e.kind == Kind::FillMode)
                continue;
            if (e.kind == Kind::Punctuation) {
                // Any punctuation matches, and none is needed where the digits are complete.
                while (pos_ < text_.size() && std::ispunct(static_cast<unsigned char>(text_[pos_])))
                    ++pos_;
                skipBlanks();
                continue;
            }
            // Quoted literals do not skip leading blanks, so blanks in the text must match blanks
            // inside the quotes.
            if (e.kind != Kind::Literal)
                skipBlanks();
            if (atEnd()) {
                // Only the time may be left out at the end.
                if (isDateElement(e.kind))
                    throw OracleError(errors::kInputTooShortForFormat);
                continue;
            }
            readElement(e, f);
        }
        // Trailing blanks are allowed; any other leftover text is an error.
        skipBlanks();
        if (!atEnd())
            throw OracleError(errors::kFormatEndsBeforeInput);
        return f;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    std::string_view rest() const { return text_.substr(pos_); }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    std::size_t digitRun() const {
        std::size_t n = 0;
        while (pos_ + n < text_.size() && isDigit(text_[pos_ + n]))
            ++n;
        return n;
    }

    // Up to `width` digits; returns the value and how many digits it took.
    std::pair<int, std::size_t> readNumber(std::size_t width) {
        // Reads at most width digits and leaves any further digits for the next element.
        const std::size_t n = std::min(digitRun(), width);
        if (n == 0)
            throw OracleError(errors::kNonNumericCharacter);
        int value = 0;
        for (std::size_t i = 0; i < n; ++i)
            value = value * 10 + (text_[pos_ + i] - '0');
        pos_ += n;
        return {value, n};
    }

    // The caller passes the specific Oracle error for its field.
    int readInRange(std::size_t width, int low, int high, const DatabaseError &outOfRange) {
        const int value = readNumber(width).first;
        if (value < low || value > high)
            throw OracleError(outOfRange);
        return value;
    }

    // Full names first, so that "DECEMBER" is not read as "DEC" followed by "EMBER".
    template <std::size_t N> std::optional<int> readName(const std::array<std::string_view, N> &names) {
        // Length 0 means the full name (the test at the next line treats 0 as false);
        // abbreviations are tried only after no full name matched.
        for (std::size_t length : {std::size_t{0}, kAbbreviation})
            for (std::size_t i = 0; i < N; ++i) {
                const std::string_view name = length ? names[i].substr(0, length) : names[i];
                if (startsWithNoCase(rest(), name)) {
                    pos_ += name.size();
                    return static_cast<int>(i) + 1;
                }
            }
        return std::nullopt;
    }

    int readMonthName() {
        // Accepts both full names and three-letter abbreviations, case-insensitively, whatever the
        // element was.
        if (const auto month = readName(kMonthNames))
            return *month;
        throw OracleError(errors::kNotValidMonth);
    }

    // Four-digit elements read up to 4 digits. Two-digit elements take a 3- or 4-digit run whole,
    // otherwise 2 digits, so with a longer run the rest is left over. RR/RRRR with up to 2 digits:
    // 49 gives 2049, 50 gives 1950. YY with 2 digits in 2025 gives 2000+24 = 2024 for "24". Year 0
    // (e.g. YYYY "0000") throws.
    int readYear(Kind kind) {
        // Two-digit elements take a full year when the text has one (YY as YYYY, RR as RRRR).
        const std::size_t run = digitRun();
        const bool twoDigitElement = kind == Kind::Year2 || kind == Kind::RoundYear2;
        const std::size_t width = !twoDigitElement ? 4 : run == 3 || run == 4 ? run : 2;
        const auto [value, digits] = readNumber(width);
        int year = value;
        if (digits <= 2 && (kind == Kind::RoundYear2 || kind == Kind::RoundYear4))
            year = value < 50 ? 2000 + value : 1900 + value;
        else if (digits <= 2 && kind == Kind::Year2)
            year = currentYear() / 100 * 100 + value;
        if (year == 0)
            yearOutOfRange();
        return year;
    }

    void readElement(const Element &e, Fields &f) {
        switch (e.kind) {
        case Kind::Literal:
            if (!startsWithNoCase(rest(), e.literal))
                throw OracleError(errors::kLiteralDoesNotMatchFormat);
            pos_ += e.literal.size();
            break;
        case Kind::Day:
            f.day = readInRange(2, 1, 31, errors::kDayOfMonthOutOfRange);
            break;
        case Kind::Weekday:
            f.weekday = readInRange(1, 1, 7, errors::kNotValidWeekday);
            break;
        case Kind::WeekdayAbbreviation:
        case Kind::WeekdayName:
            f.weekday = readName(kDayNames);
            if (!f.weekday)
                throw OracleError(errors::kNotValidWeekday);
            break;
        case Kind::Month:
            // text_[pos_] is in range because read checks atEnd before calling readElement. A
            // leading digit means a number, anything else a month name.
            f.month = isDigit(text_[pos_]) ? readInRange(2, 1, 12, errors::kNotValidMonth) : readMonthName();
            break;
        case Kind::MonthAbbreviation:
        case Kind::MonthName:
            f.month = readMonthName();
            break;
        case Kind::Year4:
        case Kind::Year2:
        case Kind::RoundYear2:
        case Kind::RoundYear4:
            f.year = readYear(e.kind);
            break;
        case Kind::Hour12:
            f.hour = readInRange(2, 1, 12, errors::kHour12OutOfRange);
            f.twelveHour = true;
            break;
        case Kind::Hour24:
            f.hour = readInRange(2, 0, 23, errors::kHour24OutOfRange);
            break;
        case Kind::Minute:
            f.minute = readInRange(2, 0, 59, errors::kMinutesOutOfRange);
            break;
        case Kind::Second:
            f.second = readInRange(2, 0, 59, errors::kSecondsOutOfRange);
            break;
        case Kind::Julian:
            // Up to seven digits; the range is checked in applyJulianDay, not here.
            f.julianDay = readNumber(7).first;
            break;
        case Kind::Meridian:
        case Kind::MeridianDots:
            // Dotted markers are tried first so "A.M." is consumed whole. AM and A.M. elements
            // each accept all four spellings, in any letter case.
            for (std::string_view marker : {"A.M.", "P.M.", "AM", "PM"})
                if (startsWithNoCase(rest(), marker)) {
                    f.pm = upper(marker[0]) == 'P';
                    pos_ += marker.size();
                    return;
                }
            throw OracleError(errors::kMeridianRequired);
        case Kind::Punctuation:
        case Kind::FillMode:
        case Kind::Unsupported:
            break;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// J gives the date; a year, month or day given beside it must agree with it.
void applyJulianDay(long long julianDay, Fields &f) {
    if (julianDay < 1 || julianDay > kLastJulianDay)
        throw OracleError(errors::kJulianDateOutOfRange);
    const DateParts p = decodeToSecond(static_cast<double>(julianDay - kJulianDayOfDayZero));
    if (f.year && *f.year != p.year)
        throw OracleError(errors::kYearConflictsWithJulianDate);
    if (f.month && *f.month != p.month)
        throw OracleError(errors::kMonthConflictsWithJulianDate);
    if (f.day && *f.day != p.day)
        throw OracleError(errors::kDayConflictsWithJulianDate);
    f.year = p.year;
    f.month = p.month;
    f.day = p.day;
}

// The Julian day is applied first so its date counts as given before any defaults are filled in.
TDateTime assemble(Fields f) {
    if (f.julianDay)
        applyJulianDay(*f.julianDay, f);
    DateParts p;
    // If either year or month is missing, both defaults come from today; given values then replace
    // them. E.g. "13:05" under "HH24:MI" yields day 1 of the current month at 13:05.
    if (!f.year || !f.month) {
        // A format without the year or month takes them from today, the day defaults to the 1st.
        const DateParts today = core::decodeDateTime(core::now());
        p.year = today.year;
        p.month = today.month;
    }
    p.year = f.year.value_or(p.year);
    p.month = f.month.value_or(p.month);
    p.day = f.day.value_or(1);
    int hour = f.hour.value_or(0);
    // Only with both a 12-hour element and a marker: 12 AM gives 0, 12 PM gives 12, 3 PM gives 15.
    // Without a marker HH 3 stays hour 3.
    if (f.twelveHour && f.pm)
        hour = hour % 12 + (*f.pm ? 12 : 0);
    p.hour = hour;
    p.minute = f.minute.value_or(0);
    p.second = f.second.value_or(0);
    // Day was only checked against 1..31 while reading, so 31 April or 29 February of a non-leap
    // year are rejected here.
    if (!core::isValidDate(p.year, p.month, p.day))
        throw OracleError(errors::kDateNotValidForMonth);
    if (f.weekday && *f.weekday != weekday(p))
        throw OracleError(errors::kWeekdayConflictsWithDate);
    return core::encodeDateTime(p);
}

// Requires exactly `digits` digit characters. pos moves only on success; out may hold a partial
// value on failure.
bool readFixed(std::string_view text, std::size_t &pos, std::size_t digits, int &out) {
    if (pos + digits > text.size())
        return false;
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (!isDigit(text[pos + i]))
            return false;
        out = out * 10 + (text[pos + i] - '0');
    }
    pos += digits;
    return true;
}

bool readChar(std::string_view text, std::size_t &pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

// Rounds to the nearest second first, so the text may show the next second or day; years are
// zero-padded to four digits, e.g. "0005-01-01 00:00:00".
std::string canonicalDateText(TDateTime value) {
    const DateParts p = decodeToSecond(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

// Rejects malformed text with an empty optional instead of throwing. The optional fraction may
// have any number of digits, but only its first digit decides rounding: ".5" rounds up, ".49" does
// not.
std::optional<TDateTime> parseCanonicalDateText(std::string_view text) {
    DateParts p;
    std::size_t pos = 0;
    if (!readFixed(text, pos, 4, p.year) || !readChar(text, pos, '-') || !readFixed(text, pos, 2, p.month) ||
        !readChar(text, pos, '-') || !readFixed(text, pos, 2, p.day) || !readChar(text, pos, ' ') ||
        !readFixed(text, pos, 2, p.hour) || !readChar(text, pos, ':') || !readFixed(text, pos, 2, p.minute) ||
        !readChar(text, pos, ':') || !readFixed(text, pos, 2, p.second))
        return std::nullopt;
    bool roundUp = false;
    if (readChar(text, pos, '.')) {
        const std::size_t from = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        if (pos == from)
            return std::nullopt;
        roundUp = text[from] >= '5';
    }
    // The text's own second must be a real one before it is rounded up.
    if (pos != text.size() || !core::tryEncodeDateTime(p))
        return std::nullopt;
    // Rounding can carry into the next day: "2024-12-31 23:59:59.7" gives 2025-01-01 00:00:00.
    return roundUp ? core::tryEncodeDateTime(nextSecond(p)) : core::tryEncodeDateTime(p);
}

// The format is parsed before the value is decoded, so a bad format raises its error even for an
// out-of-range date.
std::string formatOracleDate(TDateTime value, std::string_view format) {
    const std::vector<Element> elements = parseFormat(format);
    const DateParts p = decodeToSecond(value);
    // 0 becomes 12, 13 becomes 1, 12 stays 12.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    std::string out;
    bool fill = true; // FM switches the padding off, and a second FM back on
    for (const Element &e : elements) {
        switch (e.kind) {
        case Kind::Literal:
        case Kind::Punctuation:
            out += e.literal;
            break;
        case Kind::FillMode:
            fill = !fill;
            break;
        case Kind::Day:
            out += number(p.day, 2, fill);
            break;
        case Kind::Weekday:
            out += number(weekday(p), 1, fill);
            break;
        case Kind::WeekdayAbbreviation:
            // Abbreviations are never padded; only full names follow FM.
            out += applyCase(kDayNames[static_cast<std::size_t>(weekday(p) - 1)].substr(0, kAbbreviation),
                             e.letterCase);
            break;
        case Kind::WeekdayName:
            out +=
                applyCase(padName(kDayNames[static_cast<std::size_t>(weekday(p) - 1)], fill), e.letterCase);
            break;
        case Kind::Month:
            out += number(p.month, 2, fill);
            break;
        case Kind::MonthAbbreviation:
            out += applyCase(kMonthNames[static_cast<std::size_t>(p.month - 1)].substr(0, kAbbreviation),
                             e.letterCase);
            break;
        case Kind::MonthName:
            out += applyCase(padName(kMonthNames[static_cast<std::size_t>(p.month - 1)], fill), e.letterCase);
            break;
        case Kind::Year4:
        case Kind::RoundYear4:
            // RRRR writes the same as YYYY and RR the same as YY; rounding matters only when
            // reading.
            out += number(p.year, 4, fill);
            break;
        case Kind::Year2:
        case Kind::RoundYear2:
            out += number(p.year % 100, 2, fill);
            break;
        case Kind::Hour12:
            out += number(hour12, 2, fill);
            break;
        case Kind::Hour24:
            out += number(p.hour, 2, fill);
            break;
        case Kind::Minute:
            out += number(p.minute, 2, fill);
            break;
        case Kind::Second:
            out += number(p.second, 2, fill);
            break;
        case Kind::Meridian:
            // Hours 0 to 11 are AM. The element's own spelling (AM or PM) does not matter, only
            // its letter case.
            out += applyCase(p.hour < 12 ? "AM" : "PM", e.letterCase);
            break;
        case Kind::MeridianDots:
            out += applyCase(p.hour < 12 ? "A.M." : "P.M.", e.letterCase);
            break;
        case Kind::Julian:
            // Julian day is the day count plus 2415019, e.g. 1899-12-31 gives 2415020.
            out += std::to_string(static_cast<long long>(core::encodeDate(p.year, p.month, p.day)) +
                                  kJulianDayOfDayZero);
            break;
        case Kind::Unsupported:
            break;
        }
    }
    return out;
}

TDateTime parseOracleDate(std::string_view text, std::string_view format) {
    const std::vector<Element> elements = parseFormat(format);
    return assemble(DateReader(text).read(elements));
}

} // namespace r08::sql

namespace r08::sql {

namespace {

using core::DateParts;
using core::TDateTime;

constexpr long long kSecondsPerDay = 86400;

// A date as seconds counted from 1899-12-30 00:00:00, negative before it: unlike a TDateTime,
// whose fraction is the time of day on either side of day 0, it adds and subtracts linearly.
long long linearSeconds(TDateTime value) {
    // The value is rounded to the second first. Example: 1899-12-29 06:00 decodes to day -1 at
    // 06:00, giving -86400 + 21600 = -64800.
    const DateParts p = decodeToSecond(value);
    const auto day = static_cast<long long>(core::encodeDate(p.year, p.month, p.day));
    return day * kSecondsPerDay + p.hour * 3600LL + p.minute * 60LL + p.second;
}

// Floor division so negative counts map back correctly: -64800 truncates to day 0 with rest
// -64800, which is corrected to day -1 with 21600 s (06:00).
TDateTime fromLinearSeconds(long long seconds) {
    long long day = seconds / kSecondsPerDay;
    long long rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --day;
    }
    static const auto firstDay = static_cast<long long>(core::encodeDate(1, 1, 1));
    static const auto lastDay = static_cast<long long>(core::encodeDate(9999, 12, 31));
    // Every arithmetic result passes through here or encodeParts, which enforce the years 1 to
    // 9999.
    if (day < firstDay || day > lastDay)
        yearOutOfRange();
    DateParts p = core::decodeDateTime(static_cast<double>(day));
    p.hour = static_cast<int>(rest / 3600);
    p.minute = static_cast<int>(rest / 60 % 60);
    p.second = static_cast<int>(rest % 60);
    p.millisecond = 0;
    return core::encodeDateTime(p);
}

// Counts down from 31 until the calendar accepts the date: February 2024 tries 31 and 30 and then
// returns 29.
int daysInMonth(int year, int month) {
    int day = 31;
    while (!core::isValidDate(year, month, day))
        --day;
    return day;
}

// Checks the year before encoding, since the parts may come from arithmetic that overshot.
TDateTime encodeParts(const DateParts &p) {
    if (p.year < 1 || p.year > 9999)
        yearOutOfRange();
    return core::encodeDateTime(p);
}

// A date's day at midnight, moved by whole days.
TDateTime dayOf(const DateParts &p, long long days = 0) {
    const auto day = static_cast<long long>(core::encodeDate(p.year, p.month, p.day));
    return fromLinearSeconds((day + days) * kSecondsPerDay);
}

DateParts firstOfMonth(int year, int month) {
    DateParts p;
    p.year = year;
    p.month = month;
    p.day = 1;
    return p;
}

// The start of a century or year past 9999.
const TDateTime kNoDate = std::numeric_limits<double>::quiet_NaN();

// The units of TRUNC and ROUND.
enum class Unit { Century, Year, Quarter, Month, WeekOfYear, IsoWeek, WeekOfMonth, Day, Week, Hour, Minute };

// Blanks are removed and letters upper-cased, so " mon " matches MON. An empty or unknown unit
// throws.
Unit unitOf(std::string_view text) {
    std::string u;
    for (char c : text)
        if (c != ' ')
            u += upper(c);
    static const std::pair<std::string_view, Unit> kUnits[] = {
        {"CC", Unit::Century},    {"SCC", Unit::Century}, {"SYYYY", Unit::Year},    {"YYYY", Unit::Year},
        {"YEAR", Unit::Year},     {"SYEAR", Unit::Year},  {"YYY", Unit::Year},      {"YY", Unit::Year},
        {"Y", Unit::Year},        {"Q", Unit::Quarter},   {"MONTH", Unit::Month},   {"MON", Unit::Month},
        {"MM", Unit::Month},      {"RM", Unit::Month},    {"WW", Unit::WeekOfYear}, {"IW", Unit::IsoWeek},
        {"W", Unit::WeekOfMonth}, {"DDD", Unit::Day},     {"DD", Unit::Day},        {"J", Unit::Day},
        {"DAY", Unit::Week},      {"DY", Unit::Week},     {"D", Unit::Week},        {"HH", Unit::Hour},
        {"HH12", Unit::Hour},     {"HH24", Unit::Hour},   {"MI", Unit::Minute},
    };
    for (const auto &[name, unit] : kUnits)
        if (u == name)
            return unit;
    throw OracleError(errors::kTooManyPrecisionSpecifiers);
}

// Where the unit holding `p` starts, and where the next one starts.
std::pair<TDateTime, TDateTime> unitBounds(const DateParts &p, Unit unit) {
    switch (unit) {
    case Unit::Century: {
        // Centuries begin in years ending in 01: 1999 and 2000 give 1901, 2001 gives 2001. For
        // 9901 the next start would be 10001, so it is kNoDate.
        const int first = (p.year - 1) / 100 * 100 + 1;
        return {encodeParts(firstOfMonth(first, 1)),
                first + 100 > 9999 ? kNoDate : encodeParts(firstOfMonth(first + 100, 1))};
    }
    case Unit::Year:
        return {encodeParts(firstOfMonth(p.year, 1)),
                p.year == 9999 ? kNoDate : encodeParts(firstOfMonth(p.year + 1, 1))};
    case Unit::Quarter: {
        // Month 5 gives (4)/3*3+1 = 4, so the quarter starts in April; the end is three calendar
        // months later via addMonths.
        const int first = (p.month - 1) / 3 * 3 + 1;
        const TDateTime start = encodeParts(firstOfMonth(p.year, first));
        return {start, addMonths(start, 3)};
    }
    case Unit::Month: {
        const TDateTime start = encodeParts(firstOfMonth(p.year, p.month));
        return {start, addMonths(start, 1)};
    }
    case Unit::WeekOfYear:
    case Unit::WeekOfMonth: {
        // Weeks that start on the weekday of the year's (the month's) first day.
        const DateParts first = firstOfMonth(p.year, unit == Unit::WeekOfYear ? 1 : p.month);
        const auto since = static_cast<long long>(core::encodeDate(p.year, p.month, p.day) -
                                                  core::encodeDate(first.year, first.month, first.day));
        return {dayOf(first, since / 7 * 7), dayOf(first, since / 7 * 7 + 7)};
    }
    case Unit::IsoWeek:
    case Unit::Week: {
        // From Monday (ISO) or from Sunday.
        const int back = unit == Unit::IsoWeek ? (weekday(p) + 5) % 7 : weekday(p) - 1;
        return {dayOf(p, -back), dayOf(p, 7 - back)};
    }
    case Unit::Day:
        return {dayOf(p), dayOf(p, 1)};
    case Unit::Hour:
    case Unit::Minute: {
        DateParts start = p;
        start.second = 0;
        if (unit == Unit::Hour)
            start.minute = 0;
        const TDateTime s = encodeParts(start);
        // The end is the start plus one hour or one minute of linear seconds, so it carries into
        // the next day where needed.
        return {s, fromLinearSeconds(linearSeconds(s) + (unit == Unit::Hour ? 3600 : 60))};
    }
    }
    // Every enumerator returns above; this return only ends the function for the compiler.
    return {};
}

} // namespace

TDateTime addDays(TDateTime date, double days) {
    // Whole seconds after rounding, so 0.5 days adds 43200 s. The clamp keeps the product within
    // long long, and results past the date range still fail the year check.
    const double seconds = std::round(std::clamp(days, -1e7, 1e7) * static_cast<double>(kSecondsPerDay));
    return fromLinearSeconds(linearSeconds(date) + static_cast<long long>(seconds));
}

// Resolution is one second; a minus b, e.g. 1.5 for 36 hours later.
double daysBetween(TDateTime a, TDateTime b) {
    return static_cast<double>(linearSeconds(a) - linearSeconds(b)) / static_cast<double>(kSecondsPerDay);
}

// Fractional months are cut toward zero (1.9 adds 1, -1.9 subtracts 1). Time of day is kept.
TDateTime addMonths(TDateTime date, double months) {
    DateParts p = decodeToSecond(date);
    const long long total =
        p.year * 12LL + (p.month - 1) + static_cast<long long>(std::trunc(std::clamp(months, -1e6, 1e6)));
    // Floor division for negative totals, e.g. total -1 gives year -1, which the range check
    // rejects.
    const long long year = total >= 0 ? total / 12 : (total - 11) / 12;
    if (year < 1 || year > 9999)
        yearOutOfRange();
    const int month = static_cast<int>(total - year * 12) + 1;
    const int last = daysInMonth(static_cast<int>(year), month);
    // A last day of a month maps to the target's last day: 31 January 2024 plus 1 gives 29
    // February, and 29 February 2024 plus 1 gives 31 March. Any other day is capped, e.g. 30
    // January gives 29 February.
    p.day = p.day == daysInMonth(p.year, p.month) ? last : std::min(p.day, last);
    p.year = static_cast<int>(year);
    p.month = month;
    return encodeParts(p);
}

// Keeps the time of day.
TDateTime lastDayOfMonth(TDateTime date) {
    DateParts p = decodeToSecond(date);
    p.day = daysInMonth(p.year, p.month);
    return encodeParts(p);
}

// Whole months when the days match or both are month ends. Otherwise the day and time difference
// counts in 31-day months: 15 March minus 1 February 2024 at equal times is 1 + 14/31, about
// 1.4516.
double monthsBetween(TDateTime a, TDateTime b) {
    const DateParts pa = decodeToSecond(a), pb = decodeToSecond(b);
    const int months = (pa.year - pb.year) * 12 + pa.month - pb.month;
    const bool bothLast =
        pa.day == daysInMonth(pa.year, pa.month) && pb.day == daysInMonth(pb.year, pb.month);
    if (pa.day == pb.day || bothLast)
        return months;
    const int secondsA = pa.hour * 3600 + pa.minute * 60 + pa.second;
    const int secondsB = pb.hour * 3600 + pb.minute * 60 + pb.second;
    return months + ((pa.day - pb.day) * static_cast<double>(kSecondsPerDay) + (secondsA - secondsB)) /
                        (31.0 * static_cast<double>(kSecondsPerDay));
}

// Full or three-letter English name, in any letter case, with trailing blanks ignored. The result
// is strictly later: the same weekday moves 7 days. From a Wednesday (4), "MON" (i = 1) moves
// (2-4+7)%7 = 5 days, keeping the time.
TDateTime nextDay(TDateTime date, std::string_view dayName) {
    std::string name;
    for (char c : dayName)
        name += upper(c);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (std::size_t i = 0; i < kDayNames.size(); ++i) {
        if (name != kDayNames[i] && name != kDayNames[i].substr(0, kAbbreviation))
            continue;
        const DateParts p = decodeToSecond(date);
        int ahead = (static_cast<int>(i) + 1 - weekday(p) + 7) % 7;
        return addDays(date, ahead == 0 ? 7 : ahead);
    }
    throw OracleError(errors::kNotValidWeekday);
}

// Unit start at midnight (or the hour or minute start for those units), after rounding the input
// to whole seconds.
TDateTime truncateDate(TDateTime date, std::string_view unit) {
    return unitBounds(decodeToSecond(date), unitOf(unit)).first;
}

// Each unit has its own halfway point. Year rounds up from 1 July; Month and Quarter from the 16th
// of the middle month; Century when (year-1)%100 >= 50, so 1951 becomes 2001. Weeks round up once
// 3.5 days, time included, have passed since their start.
TDateTime roundDate(TDateTime date, std::string_view unit) {
    const DateParts p = decodeToSecond(date);
    const Unit u = unitOf(unit);
    const auto [start, next] = unitBounds(p, u);
    bool up = false;
    switch (u) {
    case Unit::Century:
        up = (p.year - 1) % 100 >= 50;
        break;
    case Unit::Year:
        up = p.month >= 7;
        break;
    case Unit::Quarter: {
        const int inQuarter = (p.month - 1) % 3;
        up = inQuarter == 2 || (inQuarter == 1 && p.day >= 16);
        break;
    }
    case Unit::Month:
        up = p.day >= 16;
        break;
    case Unit::Day:
        up = p.hour >= 12;
        break;
    case Unit::Hour:
        up = p.minute >= 30;
        break;
    case Unit::Minute:
        up = p.second >= 30;
        break;
    default:
        up = daysBetween(date, start) >= 3.5;
        break; // weeks
    }
    // Rounding up where the next unit lies past 9999 is out of range, while rounding down still
    // succeeds.
    if (up && std::isnan(next))
        yearOutOfRange();
    return up ? next : start;
}

} // namespace r08::sql
