// A server session meeting faults: the server stopped under a waiting statement, the connection
// ended from the server's side, a statement cancelled while it waits. Each gives one readable
// message, and the connection's next statement connects again as after a changed parameter.
// "In the middle" is a statement waiting on a lock another session holds: the watcher is told
// while it waits, and acts from there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/StatementWatch.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PostgresErrors.h"
#include "tests/platform/db/postgres/BackendPair.h"

namespace r08::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Runs `act` the first time a statement is found waiting, and counts the calls.
class ActingWatcher : public db::StatementWatcher {
public:
    explicit ActingWatcher(std::function<void(const std::function<void()> &cancel)> act)
        : act_(std::move(act)) {
        previous_ = db::setStatementWatcher(this);
    }
    ~ActingWatcher() override { db::setStatementWatcher(previous_); }
    void waiting(const std::function<void()> &cancel) override {
        if (waits++ == 0)
            act_(cancel);
    }
    void finished() override { ++finishes; }

    int waits = 0;
    int finishes = 0;

private:
    std::function<void(const std::function<void()> &)> act_;
    db::StatementWatcher *previous_;
};

void noRows(sqlite3 *) {
}

class PostgresFaults : public BackendPairSuite<noRows> {
protected:
    void SetUp() override {
        BackendPairSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = pair_->sessionConnection(Backend::Server, 1);
    }

    // The administrator's own session, apart from the module's.
    static std::unique_ptr<db::postgres::PgConnection> admin(const std::string &database = "r08") {
        return std::make_unique<db::postgres::PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", pair_->server().uri(database)}, {"user", "postgres"}});
    }

    // The company the connection's session holds: which session it is, for set-up runs on each.
    double company() {
        db::Query q(connection_.get());
        q.setSqlText("SELECT TALVO.PKG_TALVO.GET_EMPRESA FROM DUAL");
        q.open();
        return q.fields().at(0).asFloat();
    }
    void setCompany(double company) {
        db::Query q(connection_.get());
        q.setSqlText("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:e); END;");
        q.paramByName("e").setAsFloat(company);
        q.execSql();
    }
    // A statement that waits while the administrator holds the destinations locked.
    void readDestinations() {
        db::Query q(connection_.get());
        q.setSqlText("SELECT COUNT(*) FROM TALVO_PEC.DESTINO_ABATE");
        q.open();
    }

    std::unique_ptr<db::Connection> connection_;
};

void expectOneReadableLine(const std::string &message) {
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find('\t'), std::string::npos) << message;
    EXPECT_THAT(message, Not(HasSubstr(kAccounts.password)));
}

// The server goes away under a waiting statement or between two: the statement fails with the
// lost connection's message, and the connection's next statement opens a new session with the
// module's set-up (the default company again, not the one set before the fault).
TEST_F(PostgresFaults, ALostSessionFailsOnceAndTheNextStatementConnectsAgain) {
    struct Case {
        const char *fault;
        std::function<void()> lose;
    };
    const std::vector<Case> cases = {
        {"server stopped under a waiting statement",
         [this] {
             auto lock = admin();
             lock->exec("BEGIN; LOCK TABLE \"TALVO_PEC\".\"DESTINO_ABATE\" IN ACCESS EXCLUSIVE MODE");
             ActingWatcher stopper([](const std::function<void()> &) { pair_->server().stop(); });
             readDestinations();
         }},
        {"session ended by the administrator between statements",
         [this] {
             admin()->exec(
                 "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'r08'");
             company();
         }},
        {"server restarted between statements",
         [this] {
             pair_->server().stop();
             pair_->server().resume();
             company();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        setCompany(5);
        ASSERT_EQ(company(), 5);
        const std::string message = errorOf(c.lose);
        EXPECT_THAT(message,
                    StartsWith("ORA-03113: end-of-file on communication channel (the connection to the "
                               "database server was lost: "));
        expectOneReadableLine(message);
        EXPECT_FALSE(connection_->connected());
        // While the server is down, each action says so at once; once it is back, the next works.
        const std::string down = errorOf([&] { company(); });
        if (!pair_->server().running()) {
            EXPECT_THAT(down, StartsWith("ORA-12541: TNS:no listener ("));
            expectOneReadableLine(down);
            pair_->server().resume();
        }
        EXPECT_EQ(company(), 1);
    }
}

// A statement cancelled while it waits stops at once with the cancel's message; the session stays,
// its company with it, and runs the next statement.
TEST_F(PostgresFaults, AWaitingStatementCancelledLeavesTheSessionUsable) {
    setCompany(7);
    auto lock = admin();
    lock->exec("BEGIN; LOCK TABLE \"TALVO_PEC\".\"DESTINO_ABATE\" IN ACCESS EXCLUSIVE MODE");
    {
        ActingWatcher canceller([](const std::function<void()> &cancel) { cancel(); });
        EXPECT_EQ(errorOf([&] { readDestinations(); }),
                  "ORA-01013: user requested cancel of current operation");
        EXPECT_EQ(canceller.finishes, 1);
    }
    lock->exec("COMMIT");
    EXPECT_TRUE(connection_->connected());
    EXPECT_EQ(errorOf([&] { readDestinations(); }), "(no error)");
    EXPECT_EQ(company(), 7);
}

// A server database this program does not work on is refused at connect, with what to do about it.
TEST_F(PostgresFaults, AServerDatabaseOfAnotherKindIsRefusedAtConnect) {
    using db::postgres::serverRefusal;
    struct Case {
        int version;
        const char *encoding, *collate, *ctype;
        const char *refusal; // empty: accepted
    };
    const Case cases[] = {
        {150018, "UTF8", "C", "C.UTF-8", ""},
        {150002, "UTF8", "POSIX", "en_US.utf8", ""},
        {160002, "UTF8", "C", "C.UTF-8",
         "the database server runs PostgreSQL 16.2; this program works with PostgreSQL 15 only"},
        {140010, "UTF8", "C", "C.UTF-8", "runs PostgreSQL 14.10;"},
        {150018, "LATIN1", "C", "C.UTF-8", "encoded in LATIN1; it must be created with ENCODING 'UTF8'"},
        {150018, "UTF8", "en_US.UTF-8", "en_US.UTF-8",
         "collation 'en_US.UTF-8'; it must be created with LC_COLLATE 'C'"},
        {150018, "UTF8", "C", "C", "character type 'C'; it must be created with a UTF-8 LC_CTYPE"},
    };
    for (const Case &c : cases) {
        const auto refusal = serverRefusal(c.version, c.encoding, c.collate, c.ctype);
        if (*c.refusal == '\0')
            EXPECT_FALSE(refusal) << *refusal;
        else
            EXPECT_THAT(refusal.value_or("(accepted)"), HasSubstr(c.refusal)) << c.version << " " << c.ctype;
    }
    // The same check on a real database made with an ASCII-only character type.
    admin("postgres")
        ->exec("CREATE DATABASE ascii_ctype TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    auto c = pair_->connection(Backend::Server);
    c->setDatabase(pair_->server().uri("ascii_ctype"));
    EXPECT_THAT(errorOf([&] { c->open(); }), HasSubstr("character type 'C'"));
    EXPECT_FALSE(c->connected());
}

} // namespace
} // namespace r08::testing
