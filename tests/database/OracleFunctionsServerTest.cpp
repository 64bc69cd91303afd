// The server's Oracle functions against the embedded runtime's: the same inputs through both, the
// same texts, numbers, dates and error messages back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "database/EnterpriseDatabase.h"
#include "database/ServerDatabase.h"
#include "platform/core/Exception.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/db/postgres/PgConnection.h"
#include "tests/support/PgServer.h"

namespace r08::database {
namespace {

using db::postgres::PgConnection;

// Checks that the Oracle-style functions registered into SQLite and the server's r08ora functions
// give the same answers for the same call text. SetUpTestSuite starts one server and creates its
// database, keeping any failure in setupError_ so that each test reports it. SetUp then opens a
// fresh in-memory SQLite database, registers the functions against session_ and connects to the
// server as postgres. For each case, useNls gives both sides the same NLS pair, and the call runs
// as ora_F embedded and r08ora.F on the server. The two Outcomes are then compared by error text
// and by value.
struct Nls {
    std::string dateFormat = "DD-MON-RR";
    // Two characters in NLS order, the decimal separator and then the group separator, so ",."
    // makes '12,5' read as twelve and a half.
    std::string numericCharacters = ".,";
};

class TestSession : public sql::SessionContext {
public:
    Nls nls;
    std::string userName() const override { return "INSPETOR"; }
    std::string dateFormat() const override { return nls.dateFormat; }
    std::string numericCharacters() const override { return nls.numericCharacters; }
    // Truncated to whole seconds, since a day has 86400: 0.50001 days is 43200.864 seconds, floors
    // to 43200 and comes back as exactly 0.5.
    core::TDateTime sysdate() const override { return std::floor(core::now() * 86400.0) / 86400.0; }
};

// What a call gave: its value as text (NULL as nullopt), or the error's message.
struct Outcome {
    // An empty error means the call succeeded; nullopt with no error is an SQL NULL.
    std::optional<std::string> value;
    std::string error;
};

enum class Result { Text, Number, Date };

struct Case {
    // Number results compare as doubles in the loop below, and all others compare as exact text.
    const char *function; // ora_F on the embedded side, r08ora.F on the server
    const char *arguments;
    Result result = Result::Text;
    bool decimalComma = false; // the session's NLS after SET_NLS_PARAMETERS
};

// Dates go in as the canonical text both sides read as a DATE.
constexpr const char *kDay = "'2025-12-14 13:05:09'";

const Case kCases[] = {
    // Numbers as text: no leading zero, 15 significant digits, the session's decimal character.
    {"to_char", "0.5"},
    {"to_char", "-0.25"},
    {"to_char", "12"},
    {"to_char", "1234.5", Result::Text, true},
    {"to_char", "0.333333333333333333"},
    {"to_char", "NULL"},
    // Texts: positions from 0 and from the end, '' as NULL, characters rather than bytes.
    {"substr", "'abcdef', 0, 2"},
    {"substr", "'abcdef', -3, 2"},
    {"substr", "'abcdef', 4"},
    {"substr", "'abc', 5, 1"},
    {"substr", "'abc', 2, 0"},
    {"substr", "'abc', -4"},
    {"substr", "'ação', 2, 2"},
    {"lpad", "'7', 3, '0'"},
    {"lpad", "'abcdef', 3"},
    {"lpad", "'ab', 5, 'xy'"},
    {"lpad", "'ab', 0"},
    {"rpad", "'ab', 4"},
    {"rpad", "'ab', 3, ''"},
    // Text to number.
    {"to_number", "'12,5'", Result::Number, true},
    {"to_number", "' -3 '", Result::Number},
    {"to_number", "'1e3'", Result::Number},
    {"to_number", "'.5'", Result::Number},
    {"to_number", "'abc'", Result::Number},
    {"to_number", "'1.2.3'", Result::Number},
    {"to_number", "''", Result::Number},
    // Dates as text.
    {"date_to_char", "'2025-12-14 13:05:09', 'DD/MM/YYYY HH24:MI:SS'"},
    {"date_to_char", "'2025-12-14 13:05:09', 'FMDD \"de\" Month YYYY'"},
    {"date_to_char", "'2025-12-14 13:05:09', 'Mon-RR dy Day'"},
    {"date_to_char", "'2025-03-04 00:05:09', 'DAY D HH:MI AM FMDD FMMM'"},
    {"date_to_char", "'2025-12-14 13:05:09', 'DDD'"},
    {"date_to_char", "'2025-12-14 13:05:09', 'DD?'"},
    {"date_to_char", "'2025-12-14 13:05:09'"},
    {"date_to_char", "'2025-12-14 13:05:09'", Result::Text, true},
    // Text to date: the session's format, RR, Oracle's leniencies and its refusals.
    {"to_date", "'14/12/2025', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'14-DEC-25'", Result::Date},
    {"to_date", "'14/12/2025'", Result::Date, true},
    {"to_date", "'14.12.75', 'DD/MM/RR'", Result::Date},
    {"to_date", "'14 december 2025 1:05 pm', 'DD MONTH YYYY HH:MI AM'", Result::Date},
    {"to_date", "'20251214 130509', 'YYYYMMDD HH24MISS'", Result::Date},
    {"to_date", "'14/12/2025', 'DD/MM/YYYY HH24:MI'", Result::Date},
    {"to_date", "'Sun 14/12/2025', 'DY DD/MM/YYYY'", Result::Date},
    {"to_date", "'Mon 14/12/2025', 'DY DD/MM/YYYY'", Result::Date},
    {"to_date", "'31/02/2025', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'14/13/2025', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'32/12/2025', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'14/12', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'14/12/2025 10', 'DD/MM/YYYY'", Result::Date},
    {"to_date", "'x', 'DD'", Result::Date},
    {"to_date", "'14/12/2025 25:00', 'DD/MM/YYYY HH24:MI'", Result::Date},
    {"to_date", "'14/12/2025 10:60', 'DD/MM/YYYY HH24:MI'", Result::Date},
    {"to_date", "'14/12/2025 13', 'DD/MM/YYYY HH'", Result::Date},
    {"to_date", "'14/12/2025 1 XM', 'DD/MM/YYYY HH AM'", Result::Date},
    {"to_date", "'14 foo 2025', 'DD MON YYYY'", Result::Date},
    {"to_date", "'14/12/2025 de', 'DD/MM/YYYY \"at\"'", Result::Date},
    {"to_date", "'00/12/0000', 'DD/MM/YYYY'", Result::Date},
};

class OracleFunctionsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = testing::PgServer::start(whyNot_);
        if (!server_)
            return;
        try {
            createServerDatabase(server_->uri("r08"),
                                 {"inspetor", "p", "r", db::embedded::accounts::PasswordCost::Minimum});
        } catch (const core::Exception &e) {
            setupError_ = e.what();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        R08_REQUIRE_PG_SERVER(server_, whyNot_);
        // A failed database creation in SetUpTestSuite shows up here, as each test's failure
        // message.
        ASSERT_EQ(setupError_, "");
        // Each test gets a new in-memory database, closed in TearDown, so registrations never
        // carry over between tests.
        ASSERT_EQ(sqlite3_open(":memory:", &embedded_), SQLITE_OK);
        sql::registerOracleFunctions(embedded_, session_);
        server = std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri("r08")}, {"user", "postgres"}});
    }
    void TearDown() override { sqlite3_close(embedded_); }

    Outcome onEmbedded(const std::string &expression) {
        sqlite3_stmt *stmt = nullptr;
        Outcome out;
        if (sqlite3_prepare_v2(embedded_, ("SELECT " + expression).c_str(), -1, &stmt, nullptr) !=
            SQLITE_OK) {
            // Errors from prepare and from step are both reported as sqlite3_errmsg text, which
            // the server's message must equal.
            out.error = sqlite3_errmsg(embedded_);
            return out;
        }
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                out.value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        } else {
            out.error = sqlite3_errmsg(embedded_);
        }
        // Finalized only after the column text has been copied into value, because that pointer
        // belongs to the statement.
        sqlite3_finalize(stmt);
        return out;
    }

    Outcome onServer(const std::string &expression) {
        Outcome out;
        try {
            const auto r = server->exec("SELECT " + expression);
            if (!r.isNull(0, 0))
                out.value = r.value(0, 0);
        } catch (const core::Exception &e) {
            // The server's error text is kept as-is for comparison with the embedded message.
            out.error = e.what();
        }
        return out;
    }

    void useNls(const Nls &nls) {
        session_.nls = nls;
        // With false as the third argument, set_config lasts for the session rather than the
        // transaction, so later statements on this connection see it; session_.nls is set first so
        // both sides share the pair.
        server->exec("SELECT set_config('r08.nls_date_format', $1, false), "
                     "set_config('r08.nls_numeric_characters', $2, false)",
                     {nls.dateFormat, nls.numericCharacters});
    }

    std::unique_ptr<PgConnection> server;
    sqlite3 *embedded_ = nullptr;
    TestSession session_;

    static std::unique_ptr<testing::PgServer> server_;
    static std::string whyNot_;
    static std::string setupError_;
};

std::unique_ptr<testing::PgServer> OracleFunctionsServerTest::server_;
std::string OracleFunctionsServerTest::whyNot_;
std::string OracleFunctionsServerTest::setupError_;

TEST_F(OracleFunctionsServerTest, SameResultsAsTheEmbeddedRuntime) {
    for (const Case &c : kCases) {
        // NLS is set before every case, so a decimalComma case switches to DD/MM/YYYY with ",."
        // only for itself, and the next case returns to the defaults.
        useNls(c.decimalComma ? Nls{"DD/MM/YYYY", ",."} : Nls{});
        // {"lpad", "'7', 3, '0'"} gives "lpad('7', 3, '0')", run as ora_lpad(...) and
        // r08ora.lpad(...).
        const std::string call = std::string(c.function) + "(" + c.arguments + ")";
        const Outcome expected = onEmbedded("ora_" + call);
        const Outcome actual = onServer("r08ora." + call);
        SCOPED_TRACE(call);
        EXPECT_EQ(actual.error, expected.error);
        // Values are compared as doubles only when both sides produced one; otherwise the
        // optionals must match, so a NULL against a value still fails.
        if (c.result == Result::Number && expected.value && actual.value)
            EXPECT_DOUBLE_EQ(std::stod(*actual.value), std::stod(*expected.value));
        else
            EXPECT_EQ(actual.value, expected.value);
    }
}

TEST_F(OracleFunctionsServerTest, StoredValuesFitTheirColumnsAlike) {
    struct Fit {
        const char *embedded;
        const char *server;
    };
    // Each server call takes a fourth argument 'C' that its embedded counterpart lacks; the pair
    // is otherwise the same call.
    const Fit cases[] = {
        {"ora_fit_number(2.675, 4, 2)", "r08ora.fit_number(2.675, 4, 2, 'C')"},
        {"ora_fit_number(-99.994, 4, 2)", "r08ora.fit_number(-99.994, 4, 2, 'C')"},
        {"ora_fit_number(99.995, 4, 2)", "r08ora.fit_number(99.995, 4, 2, 'C')"},
        {"ora_fit_number(12345, 5, 0)", "r08ora.fit_number(12345, 5, 0, 'C')"},
        {"ora_fit_number(0.004, 3, 2)", "r08ora.fit_number(0.004, 3, 2, 'C')"},
        {"ora_fit_text('abcde', 4, '\"T\".\"C\"')", "r08ora.fit_text('abcde', 4, '\"T\".\"C\"')"},
        {"ora_fit_text('açã', 3, '\"T\".\"C\"')", "r08ora.fit_text('açã', 3, '\"T\".\"C\"')"},
    };
    for (const Fit &c : cases) {
        SCOPED_TRACE(c.server);
        const Outcome expected = onEmbedded(c.embedded), actual = onServer(c.server);
        EXPECT_EQ(actual.error, expected.error);
        // Asserted first, so stod below never dereferences an empty optional on one side.
        ASSERT_EQ(actual.value.has_value(), expected.value.has_value());
        // Indices 4 and 8 hold 'f' and 'n' only in "ora_fit_number" (o,r,a,_,f,i,t,_,n), so number
        // rows compare as doubles and fit_text rows, whose index 8 is 't', as text.
        if (expected.value && c.embedded[4] == 'f' && c.embedded[8] == 'n')
            EXPECT_DOUBLE_EQ(std::stod(*actual.value), std::stod(*expected.value));
        else
            EXPECT_EQ(actual.value, expected.value);
    }
}

} // namespace
} // namespace r08::database
