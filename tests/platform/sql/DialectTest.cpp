// The constructs of DialectCases.h on the embedded back end: each gives the enterprise database's
// rows or its error, and prints for the server too (the differential test runs them there).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/db/embedded/runtime/OracleSequences.h"
#include "platform/sql/TranslateError.h"
#include "platform/sql/Translator.h"
#include "tests/platform/db/embedded/runtime/SqliteHarness.h"
#include "tests/platform/sql/DialectCases.h"

namespace r08::sql {
namespace {

using testing::DialectCase;
using testing::Row;
using testing::SqliteHarness;

// A value as the cases write it: SQLite's text of a number or a date is already that, but for the
// 15 significant digits of a fraction (no text of the cases reads as a number with a point).
std::string shown(const std::optional<std::string> &v) {
    if (!v)
        return "null";
    char *end = nullptr;
    const double number = std::strtod(v->c_str(), &end);
    if (v->find('.') != std::string::npos && end == v->c_str() + v->size()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", number);
        return buffer;
    }
    return *v;
}

std::string rowsText(const std::vector<Row> &rows) {
    std::string out;
    for (const Row &r : rows) {
        out += out.empty() ? "" : "\n";
        for (std::size_t i = 0; i < r.size(); ++i)
            out += (i ? " | " : "") + shown(r[i]);
    }
    return out;
}

bool isRefusal(const std::string &expected) {
    return expected.starts_with("ORA-") || expected.starts_with("not supported");
}

class DialectConstruct : public ::testing::TestWithParam<DialectCase> {
protected:
    DialectConstruct() {
        for (const auto &s : testing::kDialectSequences)
            catalog.addSequence(s);
    }
    MemoryCatalog catalog;
};

TEST_P(DialectConstruct, GivesTheDatabasesRowsOrError) {
    const DialectCase &c = GetParam();
    const std::string expected = c.expected;
    SqliteHarness db(catalog);
    for (const auto &s : testing::kDialectSequences)
        createSequence(db.db(), s);
    db.session.numeric = ",.";
    std::string outcome;
    try {
        outcome = rowsText(db.rows(c.sql));
    } catch (const std::exception &e) {
        outcome = e.what();
    }
    // What the translator refuses it refuses for both back ends; the rest prints for the server.
    std::string refusals[2];
    for (const Dialect d : {Dialect::Sqlite, Dialect::Postgres})
        try {
            translateStatement(c.sql, catalog, d);
        } catch (const TranslateError &e) {
            refusals[d == Dialect::Postgres] = e.what();
        }
    EXPECT_EQ(refusals[0], refusals[1]);
    if (isRefusal(expected)) {
        const std::string what = expected.starts_with("ORA-") ? expected : "SQL construct not supported";
        EXPECT_NE(outcome.find(what), std::string::npos) << outcome;
    } else {
        EXPECT_EQ(outcome, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectConstruct, ::testing::ValuesIn(testing::kDialectCases));

} // namespace
} // namespace r08::sql
