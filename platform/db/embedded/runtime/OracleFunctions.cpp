#include "platform/db/embedded/runtime/OracleFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/core/Exception.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/embedded/runtime/OracleNumbers.h"
#include "platform/db/embedded/runtime/OracleSequences.h"
#include "platform/sql/OracleError.h"

namespace r08::sql {

namespace {

// Positions and lengths far beyond any text; clamping keeps the cast to an integer defined.
constexpr double kIntegerLimit = 1e15;

// A text value in SQL holds at most this many characters, as VARCHAR2 does in the enterprise database.
constexpr std::size_t kMaxTextLength = 4000;

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

long long truncateToInteger(double value) {
    return static_cast<long long>(std::trunc(std::clamp(value, -kIntegerLimit, kIntegerLimit)));
}

// Lengths and positions count characters, so texts are cut as code points.
std::u32string toCharacters(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU32String();
}

std::string toUtf8(const std::u32string &characters) {
    return QString::fromStdU32String(characters).toStdString();
}

[[noreturn]] void invalidNumber() {
    throw OracleError(errors::kInvalidNumber);
}

// One call of a registered function: its arguments read with Oracle's rules, and its result.
class Call {
public:
    Call(sqlite3_context *context, int argc, sqlite3_value **argv)
        : context_(context), argv_(argv, static_cast<std::size_t>(argc)) {}

    const SessionContext &session() const {
        return *static_cast<const SessionContext *>(sqlite3_user_data(context_));
    }
    NumericCharacters numericCharacters() const {
        return NumericCharacters::fromNls(session().numericCharacters());
    }

    std::size_t count() const { return argv_.size(); }
    int type(std::size_t i) const { return sqlite3_value_type(argv_[i]); }

    // The argument as text: numbers the way Oracle writes them; NULL and '' give nullopt.
    std::optional<std::string> text(std::size_t i) const {
        switch (type(i)) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            return oracleNumberText(sqlite3_value_int64(argv_[i]));
        case SQLITE_FLOAT:
            return oracleNumberText(sqlite3_value_double(argv_[i]), numericCharacters().decimal);
        default: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(argv_[i]));
            const int size = sqlite3_value_bytes(argv_[i]);
            if (!data || size == 0)
                return std::nullopt;
            return std::string(data, static_cast<std::size_t>(size));
        }
        }
    }

    // The argument as a number; a text must read as one (ORA-01722). NULL and '' give nullopt.
    std::optional<double> number(std::size_t i) const {
        switch (type(i)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_value_double(argv_[i]);
        default: {
            const auto t = text(i);
            if (!t)
                return std::nullopt;
            const auto value = parseOracleNumber(*t, numericCharacters().decimal);
            if (!value)
                invalidNumber();
            return value;
        }
        }
    }

    // A DATE argument: canonical text, or a day count when it was bound as a parameter.
    std::optional<core::TDateTime> date(std::size_t i) const {
        if (type(i) == SQLITE_INTEGER || type(i) == SQLITE_FLOAT)
            return sqlite3_value_double(argv_[i]);
        const auto t = text(i);
        if (!t)
            return std::nullopt;
        const auto value = parseCanonicalDateText(*t);
        if (!value)
            throw OracleError(errors::kLiteralDoesNotMatchFormat);
        return value;
    }

    // The format argument `i` when present, else the session's date format.
    std::optional<std::string> dateFormat(std::size_t i) const {
        return count() > i ? text(i) : std::optional<std::string>(session().dateFormat());
    }

    void setNull() { sqlite3_result_null(context_); }
    // Oracle has no empty text: '' is NULL.
    void setText(const std::string &value) {
        if (value.empty())
            setNull();
        else
            sqlite3_result_text64(context_, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void setText(const std::optional<std::string> &value) {
        if (value)
            setText(*value);
        else
            setNull();
    }
    void setBool(bool value) { sqlite3_result_int(context_, value ? 1 : 0); }
    // NUMBER has one type; integral values go out as INTEGER so that they compare and print as such.
    void setNumber(double value) {
        if (value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
            sqlite3_result_int64(context_, static_cast<sqlite3_int64>(value));
        else
            sqlite3_result_double(context_, value);
    }
    void setArgument(std::size_t i) { sqlite3_result_value(context_, argv_[i]); }

private:
    sqlite3_context *context_;
    std::span<sqlite3_value *> argv_;
};

void fail(sqlite3_context *context, const std::exception &e) {
    sqlite3_result_error(context, e.what(), -1);
}

// Adapts a function body to SQLite's C callback: no exception may cross into SQLite.
template <void (*Body)(Call &)> void scalar(sqlite3_context *context, int argc, sqlite3_value **argv) {
    try {
        Call call(context, argc, argv);
        Body(call);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &e) {
        fail(context, e);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

// Any number of operands: a chain a || b || c is one call.
template <bool Limited> void concat(Call &c) {
    std::string joined;
    for (int i = 0; i < static_cast<int>(c.count()); ++i)
        joined += c.text(i).value_or("");
    // Bytes bound the characters: only a long text needs counting.
    if (Limited && joined.size() > kMaxTextLength && characterCount(joined) > kMaxTextLength)
        throw OracleError(errors::kConcatenationTooLong);
    c.setText(joined);
}

void substr(Call &c) {
    const auto s = c.text(0);
    const auto position = c.number(1);
    const auto length = c.count() > 2 ? c.number(2) : std::optional<double>(kIntegerLimit);
    if (!s || !position || !length)
        return c.setNull();
    const std::u32string characters = toCharacters(*s);
    const auto size = static_cast<long long>(characters.size());
    long long start = truncateToInteger(*position);
    if (start == 0)
        start = 1;
    else if (start < 0)
        start += size + 1; // from the end: -1 is the last character
    const long long take = truncateToInteger(*length);
    if (start < 1 || start > size || take < 1)
        return c.setNull();
    c.setText(toUtf8(characters.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(take))));
}

// The characters of the set (the second argument; a blank without one) cut from either end.
// TRIM(… c FROM s) takes a set of one character (`OneCharacter`), LTRIM and RTRIM any set.
template <bool Left, bool Right, bool OneCharacter = false> void trim(Call &c) {
    const auto s = c.text(0);
    const auto set = c.count() > 1 ? c.text(1) : std::optional<std::string>(" ");
    if (!s || !set)
        return c.setNull();
    const std::u32string characters = toCharacters(*s);
    const std::u32string cut = toCharacters(*set);
    if (OneCharacter && cut.size() != 1)
        throw OracleError(errors::kTrimSetOneCharacter);
    std::size_t begin = 0, end = characters.size();
    while (Left && begin < end && cut.find(characters[begin]) != std::u32string::npos)
        ++begin;
    while (Right && end > begin && cut.find(characters[end - 1]) != std::u32string::npos)
        --end;
    c.setText(toUtf8(characters.substr(begin, end - begin)));
}

// INSTR(s, sub, position[, occurrence]): where the occurrence-th `sub` starts, counting from
// `position`, or backwards from the end when it is negative; 0 when none, or for position 0.
void instr(Call &c) {
    const auto s = c.text(0);
    const auto sub = c.text(1);
    const auto position = c.number(2);
    const auto occurrence = c.count() > 3 ? c.number(3) : std::optional<double>(1);
    if (!s || !sub || !position || !occurrence)
        return c.setNull();
    const long long nth = truncateToInteger(*occurrence);
    if (nth < 1)
        throw OracleError::withMessage(1428, argumentOutOfRange(oracleNumberText(nth)));
    const std::u32string text = toCharacters(*s);
    const std::u32string pattern = toCharacters(*sub);
    const auto size = static_cast<long long>(text.size());
    const long long from = truncateToInteger(*position);
    long long found = 0;
    if (from > 0) {
        for (long long at = from - 1, n = 0; at + static_cast<long long>(pattern.size()) <= size; ++at)
            if (text.compare(static_cast<std::size_t>(at), pattern.size(), pattern) == 0 && ++n == nth) {
                found = at + 1;
                break;
            }
    } else if (from < 0) {
        // Backwards: the last possible start is at `from` from the end.
        for (long long at = std::min(size + from, size - static_cast<long long>(pattern.size())), n = 0;
             at >= 0; --at)
            if (text.compare(static_cast<std::size_t>(at), pattern.size(), pattern) == 0 && ++n == nth) {
                found = at + 1;
                break;
            }
    }
    c.setNumber(static_cast<double>(found));
}

template <bool Left> void pad(Call &c) {
    const auto s = c.text(0);
    const auto n = c.number(1);
    const auto padding = c.count() > 2 ? c.text(2) : std::optional<std::string>(" ");
    if (!s || !n || !padding)
        return c.setNull();
    // The result stops at the longest text a value may hold.
    const long long width = std::min(truncateToInteger(*n), static_cast<long long>(kMaxTextLength));
    if (width < 1)
        return c.setNull();
    std::u32string characters = toCharacters(*s);
    const auto size = static_cast<std::size_t>(width);
    if (characters.size() >= size) {
        characters.resize(size); // a longer text is cut to the width, on the right for both sides
        return c.setText(toUtf8(characters));
    }
    const std::u32string cycle = toCharacters(*padding);
    std::u32string filler;
    for (std::size_t i = 0; filler.size() + characters.size() < size; ++i)
        filler += cycle[i % cycle.size()];
    c.setText(toUtf8(Left ? filler + characters : characters + filler));
}

template <bool Upper> void changeCase(Call &c) {
    const auto s = c.text(0);
    if (!s)
        return c.setNull();
    const QString text = QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size()));
    c.setText((Upper ? text.toUpper() : text.toLower()).toStdString());
}

// ---------------------------------------------------------------------------------------------
// LIKE

struct PatternItem {
    enum Kind { Character, One, Run } kind;
    char32_t character = 0;
};

std::vector<PatternItem> compilePattern(const std::u32string &pattern, std::optional<char32_t> escape) {
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (escape && c == *escape) {
            if (i + 1 == pattern.size() ||
                (pattern[i + 1] != U'%' && pattern[i + 1] != U'_' && pattern[i + 1] != c))
                throw OracleError(errors::kMissingEscapedCharacter);
            items.push_back({PatternItem::Character, pattern[++i]});
        } else if (c == U'%') {
            items.push_back({PatternItem::Run, 0});
        } else if (c == U'_') {
            items.push_back({PatternItem::One, 0});
        } else {
            items.push_back({PatternItem::Character, c});
        }
    }
    return items;
}

// Greedy match that backtracks only to the last '%'.
bool matches(const std::u32string &s, const std::vector<PatternItem> &pattern) {
    std::size_t si = 0, pi = 0;
    std::optional<std::size_t> runAt;
    std::size_t runFrom = 0;
    while (si < s.size()) {
        if (pi < pattern.size() &&
            (pattern[pi].kind == PatternItem::One ||
             (pattern[pi].kind == PatternItem::Character && pattern[pi].character == s[si]))) {
            ++pi;
            ++si;
        } else if (pi < pattern.size() && pattern[pi].kind == PatternItem::Run) {
            runAt = pi++;
            runFrom = si;
        } else if (runAt) {
            pi = *runAt + 1;
            si = ++runFrom;
        } else {
            return false;
        }
    }
    while (pi < pattern.size() && pattern[pi].kind == PatternItem::Run)
        ++pi;
    return pi == pattern.size();
}

void like(Call &c) {
    const auto s = c.text(0);
    const auto pattern = c.text(1);
    std::optional<char32_t> escape;
    if (c.count() > 2) {
        const auto e = c.text(2);
        if (!e)
            return c.setNull();
        const std::u32string characters = toCharacters(*e);
        if (characters.size() != 1)
            throw OracleError(errors::kEscapeNotOneCharacter);
        escape = characters[0];
    }
    if (!s || !pattern)
        return c.setNull();
    c.setBool(matches(toCharacters(*s), compilePattern(toCharacters(*pattern), escape)));
}

// ---------------------------------------------------------------------------------------------
// Conversions

void toChar(Call &c) {
    if (c.count() == 1)
        return c.setText(c.text(0));
    const auto format = c.text(1);
    const auto value = c.number(0);
    if (!format || !value)
        return c.setNull();
    c.setText(formatOracleNumber(*value, *format, c.numericCharacters()));
}

void dateToChar(Call &c) {
    const auto value = c.date(0);
    const auto format = c.dateFormat(1);
    if (!value || !format)
        return c.setNull();
    c.setText(formatOracleDate(*value, *format));
}

void toDate(Call &c) {
    const auto text = c.text(0);
    const auto format = c.dateFormat(1);
    if (!text || !format)
        return c.setNull();
    c.setText(canonicalDateText(parseOracleDate(*text, *format)));
}

void asDate(Call &c) {
    if (c.type(0) == SQLITE_INTEGER || c.type(0) == SQLITE_FLOAT)
        return c.setText(canonicalDateText(*c.date(0)));
    const auto text = c.text(0);
    if (!text)
        return c.setNull();
    // A value that is already a DATE passes through, so the conversion is safe to repeat.
    if (const auto canonical = parseCanonicalDateText(*text))
        return c.setText(canonicalDateText(*canonical));
    c.setText(canonicalDateText(parseOracleDate(*text, c.session().dateFormat())));
}

void toNumber(Call &c) {
    const bool formatted = c.count() > 1;
    const auto format = formatted ? c.text(1) : std::nullopt;
    if (formatted && !format)
        return c.setNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.setArgument(0);
    if (c.type(0) == SQLITE_FLOAT)
        return c.setNumber(*c.number(0));
    const auto text = c.text(0);
    if (!text)
        return c.setNull();
    const auto value = formatted ? parseOracleNumber(*text, *format, c.numericCharacters())
                                 : parseOracleNumber(*text, c.numericCharacters().decimal);
    if (!value)
        invalidNumber();
    c.setNumber(*value);
}

// ---------------------------------------------------------------------------------------------
// Values stored into sized columns

// ora_fit_number(value, precision, scale): rounded to the scale; ORA-01438 past the precision.
void fitNumber(Call &c) {
    const auto value = c.number(0);
    if (!value)
        return c.setNull();
    const auto fitted =
        fitOracleNumber(*value, static_cast<int>(*c.number(1)), static_cast<int>(*c.number(2)));
    if (!fitted)
        throw OracleError(errors::kPrecisionExceeded);
    c.setNumber(*fitted);
}

// ora_fit_text(value, length, column): ORA-12899 when the text is longer than the column.
void fitText(Call &c) {
    const auto text = c.text(0);
    if (!text)
        return c.setNull();
    const auto maximum = static_cast<std::size_t>(*c.number(1));
    if (const std::size_t actual = characterCount(*text); actual > maximum) {
        const std::string detail = " " + c.text(2).value_or("") + " (actual: " + std::to_string(actual) +
                                   ", maximum: " + std::to_string(maximum) + ")";
        throw OracleError(errors::kValueTooLarge.code, std::string(errors::kValueTooLarge.text) + detail);
    }
    c.setText(*text);
}

// ora_one_row(rows, value): the value of a scalar sub-select, which may give one row at most.
void oneRow(Call &c) {
    if (c.number(0).value_or(0) > 1)
        throw OracleError(errors::kSubqueryManyRows);
    c.setArgument(1);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

// Oracle's "/": decimal division (7/2 is 3.5, not SQLite's 3) that refuses a zero divisor.
void divide(Call &c) {
    const auto dividend = c.number(0);
    const auto divisor = c.number(1);
    if (!dividend || !divisor)
        return c.setNull();
    if (*divisor == 0)
        throw OracleError(errors::kDivisorIsZero);
    c.setNumber(*dividend / *divisor);
}

// ROUND(value [, places]): places are truncated to a whole number; negative ones round to tens,
// hundreds, … (SQLite's round takes them as 0).
void roundNumber(Call &c) {
    const auto value = c.number(0);
    const auto places = c.count() > 1 ? c.number(1) : std::optional<double>(0);
    if (!value || !places)
        return c.setNull();
    c.setNumber(
        roundOracleNumber(*value, static_cast<int>(std::clamp(truncateToInteger(*places), -1000LL, 1000LL))));
}

// TRUNC(value [, places]) of a number.
void truncateNumber(Call &c) {
    const auto value = c.number(0);
    const auto places = c.count() > 1 ? c.number(1) : std::optional<double>(0);
    if (!value || !places)
        return c.setNull();
    c.setNumber(truncateOracleNumber(
        *value, static_cast<int>(std::clamp(truncateToInteger(*places), -1000LL, 1000LL))));
}

// ---------------------------------------------------------------------------------------------
// Dates: in and out as canonical text

// DATE + days (DATE - days is printed as DATE + -days).
void dateAdd(Call &c) {
    const auto date = c.date(0);
    const auto days = c.number(1);
    if (!date || !days)
        return c.setNull();
    c.setText(canonicalDateText(addDays(*date, *days)));
}

void dateDiff(Call &c) {
    const auto a = c.date(0);
    const auto b = c.date(1);
    if (!a || !b)
        return c.setNull();
    c.setNumber(daysBetween(*a, *b));
}

void addMonthsTo(Call &c) {
    const auto date = c.date(0);
    const auto months = c.number(1);
    if (!date || !months)
        return c.setNull();
    c.setText(canonicalDateText(addMonths(*date, *months)));
}

void lastDay(Call &c) {
    const auto date = c.date(0);
    if (!date)
        return c.setNull();
    c.setText(canonicalDateText(lastDayOfMonth(*date)));
}

void nextDayOf(Call &c) {
    const auto date = c.date(0);
    const auto name = c.text(1);
    if (!date || !name)
        return c.setNull();
    c.setText(canonicalDateText(nextDay(*date, *name)));
}

void monthsBetweenDates(Call &c) {
    const auto a = c.date(0);
    const auto b = c.date(1);
    if (!a || !b)
        return c.setNull();
    c.setNumber(monthsBetween(*a, *b));
}

// TRUNC(date [, unit]) and ROUND(date [, unit]): the unit is the day without one.
template <core::TDateTime (*Apply)(core::TDateTime, std::string_view)> void dateUnit(Call &c) {
    const auto date = c.date(0);
    const auto unit = c.count() > 1 ? c.text(1) : std::optional<std::string>("DD");
    if (!date || !unit)
        return c.setNull();
    c.setText(canonicalDateText(Apply(*date, *unit)));
}

// ---------------------------------------------------------------------------------------------
// NULLs

// NVL(a, b): unlike coalesce, SQLite evaluates both arguments before the call, as the database
// does, so b's conversion fails even when a is not NULL (NVL(1, 'a') is ORA-01722).
void nvl(Call &c) {
    c.setArgument(c.type(0) == SQLITE_NULL ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Session

void sysdate(Call &c) {
    c.setText(canonicalDateText(c.session().sysdate()));
}

void user(Call &c) {
    c.setText(c.session().userName());
}

// ---------------------------------------------------------------------------------------------
// WM_CONCAT: the joined text lives behind a pointer in SQLite's aggregate context; the final
// step takes it back. SQLite runs the final step even when a statement stops early.

void wmConcatStep(sqlite3_context *context, int argc, sqlite3_value **argv) {
    try {
        const auto value = Call(context, argc, argv).text(0);
        if (!value)
            return;
        auto **joined =
            static_cast<std::string **>(sqlite3_aggregate_context(context, sizeof(std::string *)));
        if (!joined)
            return sqlite3_result_error_nomem(context);
        if (*joined) {
            **joined += ',';
            **joined += *value;
        } else {
            *joined = new std::string(*value);
        }
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &e) {
        fail(context, e);
    }
}

void wmConcatFinal(sqlite3_context *context) {
    auto **slot = static_cast<std::string **>(sqlite3_aggregate_context(context, 0));
    const std::unique_ptr<std::string> joined(slot ? *slot : nullptr);
    if (joined)
        sqlite3_result_text64(context, joined->data(), joined->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        sqlite3_result_null(context);
}

// ---------------------------------------------------------------------------------------------

using ScalarFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

struct Registration {
    const char *name;
    int arguments;
    ScalarFunction function;
    bool deterministic = true;
};

// One entry per accepted argument count, so that SQLite refuses any other count.
const Registration kFunctions[] = {
    {"ora_concat", -1, scalar<concat<true>>},
    {"ora_concat_clob", -1, scalar<concat<false>>},
    {"ora_substr", 2, scalar<substr>},
    {"ora_substr", 3, scalar<substr>},
    {"ora_trim", 1, scalar<trim<true, true>>},
    {"ora_ltrim", 1, scalar<trim<true, false>>},
    {"ora_ltrim", 2, scalar<trim<true, false>>},
    {"ora_rtrim", 1, scalar<trim<false, true>>},
    {"ora_rtrim", 2, scalar<trim<false, true>>},
    {"ora_trim_leading", 1, scalar<trim<true, false, true>>},
    {"ora_trim_leading", 2, scalar<trim<true, false, true>>},
    {"ora_trim_trailing", 1, scalar<trim<false, true, true>>},
    {"ora_trim_trailing", 2, scalar<trim<false, true, true>>},
    {"ora_trim_both", 1, scalar<trim<true, true, true>>},
    {"ora_trim_both", 2, scalar<trim<true, true, true>>},
    {"instr", 3, scalar<instr>}, // SQLite's own instr takes the two-argument calls
    {"instr", 4, scalar<instr>},
    {"ora_lpad", 2, scalar<pad<true>>},
    {"ora_lpad", 3, scalar<pad<true>>},
    {"ora_rpad", 2, scalar<pad<false>>},
    {"ora_rpad", 3, scalar<pad<false>>},
    {"ora_upper", 1, scalar<changeCase<true>>},
    {"ora_lower", 1, scalar<changeCase<false>>},
    {"ora_like", 2, scalar<like>},
    {"ora_like", 3, scalar<like>},
    {"ora_to_char", 1, scalar<toChar>},
    {"ora_to_char", 2, scalar<toChar>},
    {"ora_date_to_char", 1, scalar<dateToChar>},
    {"ora_date_to_char", 2, scalar<dateToChar>},
    {"ora_to_date", 1, scalar<toDate>},
    {"ora_to_date", 2, scalar<toDate>},
    {"ora_as_date", 1, scalar<asDate>},
    {"ora_to_number", 1, scalar<toNumber>},
    {"ora_to_number", 2, scalar<toNumber>},
    {"ora_div", 2, scalar<divide>},
    {"ora_round", 1, scalar<roundNumber>},
    {"ora_round", 2, scalar<roundNumber>},
    {"ora_trunc", 1, scalar<truncateNumber>},
    {"ora_trunc", 2, scalar<truncateNumber>},
    {"ora_date_add", 2, scalar<dateAdd>},
    {"ora_date_diff", 2, scalar<dateDiff>},
    {"ora_add_months", 2, scalar<addMonthsTo>},
    {"ora_last_day", 1, scalar<lastDay>},
    {"ora_next_day", 2, scalar<nextDayOf>},
    {"ora_months_between", 2, scalar<monthsBetweenDates>},
    {"ora_trunc_date", 1, scalar<dateUnit<truncateDate>>},
    {"ora_trunc_date", 2, scalar<dateUnit<truncateDate>>},
    {"ora_round_date", 1, scalar<dateUnit<roundDate>>},
    {"ora_round_date", 2, scalar<dateUnit<roundDate>>},
    {"ora_nvl", 2, scalar<nvl>},
    {"ora_fit_number", 3, scalar<fitNumber>},
    {"ora_fit_text", 3, scalar<fitText>},
    {"ora_one_row", 2, scalar<oneRow>},
    {"ora_sysdate", 0, scalar<sysdate>, false},
    {"ora_user", 0, scalar<user>, false},
};

void check(sqlite3 *db, int rc, const char *name) {
    if (rc != SQLITE_OK)
        throw core::Exception(std::string("Cannot register the SQL function ") + name + ": " +
                              sqlite3_errmsg(db));
}

} // namespace

void registerOracleFunctions(sqlite3 *db, const SessionContext &session) {
    // SQLite hands the pointer back through sqlite3_user_data and never writes through it.
    void *data = const_cast<SessionContext *>(&session);
    for (const Registration &r : kFunctions) {
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        check(db,
              sqlite3_create_function_v2(db, r.name, r.arguments, flags, data, r.function, nullptr, nullptr,
                                         nullptr),
              r.name);
    }
    check(db,
          sqlite3_create_function_v2(db, "wm_concat", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, nullptr,
                                     wmConcatStep, wmConcatFinal, nullptr),
          "wm_concat");
    registerSequenceFunctions(db);
}

} // namespace r08::sql
