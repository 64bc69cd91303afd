// A session's prepared statements on a throw-away server: a text runs again without a second
// preparation, other parameter types are another statement, a refused text leaves nothing behind,
// and a full set starts over without losing a statement.

#include "platform/db/postgres/PreparedStatements.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/postgres/PgConnection.h"
#include "tests/support/PgServer.h"

namespace r08::db::postgres {
namespace {

constexpr unsigned kNumeric = 1700, kText = 25;

class PreparedStatementsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = testing::PgServer::start(whyNot_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        R08_REQUIRE_PG_SERVER(server_, whyNot_);
        connection_ = std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri("postgres")}, {"user", "postgres"}});
    }

    // The first value of `text` run with one parameter, or the server's SQLSTATE after "error ".
    std::string run(PreparedStatements &statements, const std::string &text, unsigned type,
                    const char *value) {
        try {
            return statements.run(*connection_, text, {type}, {value}).value(0, 0);
        } catch (const PgError &e) {
            return "error " + e.sqlState();
        }
    }

    std::string prepared() {
        return connection_->exec("SELECT count(*) FROM pg_prepared_statements").value(0, 0);
    }

    static std::unique_ptr<testing::PgServer> server_;
    static std::string whyNot_;
    std::unique_ptr<PgConnection> connection_;
};

std::unique_ptr<testing::PgServer> PreparedStatementsTest::server_;
std::string PreparedStatementsTest::whyNot_;

TEST_F(PreparedStatementsTest, ATextIsPreparedOncePerParameterTypes) {
    PreparedStatements statements;
    EXPECT_EQ(run(statements, "SELECT $1 || ''", kNumeric, "1.50"), "1.50");
    EXPECT_EQ(run(statements, "SELECT $1 || ''", kNumeric, "2"), "2");
    EXPECT_EQ(prepared(), "1");
    EXPECT_EQ(run(statements, "SELECT $1 || ''", kText, "x"), "x");
    EXPECT_EQ(prepared(), "2");
}

TEST_F(PreparedStatementsTest, ARefusedTextLeavesNothingBehind) {
    PreparedStatements statements;
    EXPECT_EQ(run(statements, "SELECT $1 FROM no_such_table", kText, "x"), "error 42P01");
    EXPECT_EQ(run(statements, "SELECT $1 FROM no_such_table", kText, "x"), "error 42P01");
    EXPECT_EQ(prepared(), "0");
    // A statement that fails when it runs stays prepared and runs again.
    EXPECT_EQ(run(statements, "SELECT (1 / $1)::float8", kNumeric, "0"), "error 22012");
    EXPECT_EQ(run(statements, "SELECT (1 / $1)::float8", kNumeric, "4"), "0.25");
}

TEST_F(PreparedStatementsTest, AFullSetStartsOver) {
    PreparedStatements statements(2);
    EXPECT_EQ(run(statements, "SELECT $1::text || 'a'", kText, "1"), "1a");
    EXPECT_EQ(run(statements, "SELECT $1::text || 'b'", kText, "2"), "2b");
    EXPECT_EQ(run(statements, "SELECT $1::text || 'c'", kText, "3"), "3c");
    EXPECT_EQ(prepared(), "1");
    EXPECT_EQ(run(statements, "SELECT $1::text || 'a'", kText, "4"), "4a");
    EXPECT_EQ(prepared(), "2");
}

} // namespace
} // namespace r08::db::postgres
