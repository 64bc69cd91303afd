// SET ROLE … IDENTIFIED BY on a server by challenge and response: a server that logs every
// statement with all its parameters logs no password and no role key, an answer counts once and only
// in the session it was asked in, and a session cannot plant a challenge of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <memory>
#include <string>

#include "database/EnterpriseDatabase.h"
#include "database/ServerDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/RoleKey.h"
#include "platform/sql/DatabaseErrors.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/platform/db/postgres/ErrorOf.h"
#include "tests/support/PgServer.h"

namespace r08::testing {
namespace {

using db::postgres::PgConnection;
using db::postgres::PgResult;
using ::testing::HasSubstr;

const std::string kWrongPassword = "WRONG0PASS1WORD2FOR3TESTS4NOW";
const std::string kRefused = sql::missingRolePassword("TALVO_USER");

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string base64(const std::string &bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char *>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back(); // the terminating zero
    return out;
}

class RoleChallenge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every statement and every parameter, in full, also of a statement that fails.
        server_ =
            PgServer::start(whyNot_, "-c log_statement=all -c log_min_duration_statement=0 "
                                     "-c log_parameter_max_length=-1 -c log_parameter_max_length_on_error=-1 "
                                     "-c log_min_error_statement=debug5");
        if (!server_)
            return;
        try {
            database::createServerDatabase(server_->uri("r08"), kAccounts);
        } catch (const core::Exception &e) {
            whyNot_ = e.what();
            server_.reset();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { R08_REQUIRE_PG_SERVER(server_, whyNot_); }

    static std::unique_ptr<PgConnection> admin() {
        return std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri("r08")}, {"user", "postgres"}});
    }
    static std::unique_ptr<PgConnection> login() {
        return std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri("r08")}, {"user", "INSPETOR"}, {"password", kAccounts.password}});
    }

    // The role key Argon2id derives from `password` with the role's stored salt and cost.
    static std::string roleKey(const std::string &password) {
        const PgResult s =
            admin()->exec("SELECT salt, ops_limit, mem_limit FROM r08.role_secret WHERE role = 'TALVO_USER'");
        return db::postgres::deriveRoleKey(password, db::postgres::byteaBytes(s.value(0, 0)),
                                           std::stoull(s.value(0, 1)), std::stoull(s.value(0, 2)));
    }

    // A new challenge of the session; its nonce's raw bytes.
    static std::string challenge(PgConnection &session) {
        return db::postgres::byteaBytes(
            session.exec("SELECT nonce FROM r08.role_challenge('TALVO_USER')").value(0, 0));
    }

    // The session's half of enabling the role with a given answer, as the driver runs it.
    static void answer(PgConnection &session, const std::string &response) {
        session.exec("BEGIN");
        try {
            session.exec("SELECT r08.enable_role('TALVO_USER', $1)", {db::postgres::byteaText(response)});
            session.exec("SET ROLE \"TALVO_USER\"");
            session.exec("SELECT r08.end_enable_role('TALVO_USER')");
            session.exec("COMMIT");
        } catch (...) {
            session.exec("ROLLBACK");
            throw;
        }
    }

    static std::unique_ptr<PgServer> server_;
    static std::string whyNot_;
};

std::unique_ptr<PgServer> RoleChallenge::server_;
std::string RoleChallenge::whyNot_;

// The module's own path: a wrong and a right role password through the driver. The log shows the
// statements and their parameters, the answer included, but no password and no key in any form.
TEST_F(RoleChallenge, TheServerLogHoldsNoPasswordNorKey) {
    database::registerEnterpriseDriver();
    data::registerConnectionTypeMapping();
    db::Connection c("Ora");
    c.setDatabase(server_->uri("r08"));
    c.setUserName(kAccounts.user);
    c.setPassword(kAccounts.password);
    c.open();
    db::Query q(&c);
    q.setSqlText("SET ROLE TALVO_USER IDENTIFIED BY " + kWrongPassword);
    EXPECT_EQ(errorOf([&] { q.execSql(); }), kRefused);
    q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
    q.execSql();
    q.setSqlText("SELECT COUNT(*) FROM TALVO_PEC.DESTINO_ABATE");
    q.open();
    EXPECT_EQ(q.fields().at(0).asString(), "0");
    c.close();

    const std::string stored = db::postgres::byteaBytes(
        admin()->exec("SELECT role_key FROM r08.role_secret WHERE role = 'TALVO_USER'").value(0, 0));
    ASSERT_EQ(stored, roleKey(kAccounts.rolePassword));
    const std::string log = server_->log();
    ASSERT_THAT(log, HasSubstr("r08.enable_role"));
    ASSERT_THAT(log, HasSubstr("$2 = '\\x")); // the answers are logged in full
    const std::string folded = lower(log);
    for (const std::string &secret : {kAccounts.password, kAccounts.rolePassword, kWrongPassword})
        EXPECT_EQ(folded.find(lower(secret)), std::string::npos) << secret << " is in the server log";
    for (const std::string &key : {stored, roleKey(kWrongPassword)}) {
        const std::string hex = db::postgres::byteaText(key).substr(2);
        EXPECT_EQ(folded.find(hex), std::string::npos) << "the key " << hex << " is in the server log";
        EXPECT_EQ(log.find(base64(key)), std::string::npos)
            << "the key " << hex << " is in the server log as base64";
    }
}

// Each answer is tried once, in the session that asked: a replayed answer, the right answer after a
// wrong one, and an answer to another session's challenge are all refused as a wrong password.
TEST_F(RoleChallenge, AnAnswerCountsOnceAndOnlyInItsSession) {
    const std::string key = roleKey(kAccounts.rolePassword);
    auto session = login();

    const std::string right = db::postgres::roleResponse(key, challenge(*session));
    answer(*session, right);
    EXPECT_EQ(session->exec("SELECT current_user").value(0, 0), "TALVO_USER");
    session->exec("RESET ROLE");
    EXPECT_EQ(errorOf([&] { answer(*session, right); }), kRefused) << "a replayed answer";
    EXPECT_EQ(errorOf([&] { answer(*login(), right); }), kRefused) << "a replayed answer in a new session";

    const std::string nonce = challenge(*session);
    EXPECT_EQ(errorOf([&] { answer(*session, db::postgres::roleResponse(roleKey(kWrongPassword), nonce)); }),
              kRefused);
    EXPECT_EQ(errorOf([&] { answer(*session, db::postgres::roleResponse(key, nonce)); }), kRefused)
        << "the right answer after a wrong one";

    auto other = login();
    challenge(*session);
    const std::string othersNonce = challenge(*other);
    EXPECT_EQ(errorOf([&] { answer(*session, db::postgres::roleResponse(key, othersNonce)); }), kRefused)
        << "an answer to another session's challenge";
    answer(*other, db::postgres::roleResponse(key, othersNonce));
    EXPECT_EQ(other->exec("SELECT current_user").value(0, 0), "TALVO_USER");
}

// The challenge is the owner's: the session can neither read it nor put its own in its place.
TEST_F(RoleChallenge, ASessionCannotPlantItsOwnChallenge) {
    const std::string key = roleKey(kAccounts.rolePassword);
    auto session = login();
    challenge(*session);
    EXPECT_THAT(errorOf([&] { session->exec("SELECT nonce FROM pg_temp.r08_role_challenge"); }),
                HasSubstr("permission denied"));
    EXPECT_THAT(errorOf([&] { session->exec("SELECT nextval('pg_temp.r08_role_attempt')"); }),
                HasSubstr("permission denied"));

    // Objects of the same names made by the session first are refused, never written to.
    auto planted = login();
    planted->exec("CREATE TEMPORARY TABLE r08_role_challenge (role text, nonce bytea, attempt bigint)");
    planted->exec("CREATE TEMPORARY SEQUENCE r08_role_attempt");
    planted->exec("INSERT INTO pg_temp.r08_role_challenge VALUES ('TALVO_USER', '\\x00', 1)");
    EXPECT_THAT(errorOf([&] { challenge(*planted); }), HasSubstr("role challenge was replaced"));
    EXPECT_THAT(errorOf([&] { answer(*planted, db::postgres::roleResponse(key, std::string(1, '\0'))); }),
                HasSubstr("role challenge was replaced"));
    EXPECT_EQ(planted->exec("SELECT current_user").value(0, 0), "INSPETOR");
}

} // namespace
} // namespace r08::testing
