#include "database/ServerDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "database/DemoData.h"
#include "database/EnterpriseDatabase.h"
#include "database/ServerSchema.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/RoleKey.h"
#include "tests/support/PgServer.h"

namespace r08::database {
namespace {

using db::postgres::enableRole;
using db::postgres::PgConnection;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char *kUser = "inspetor";
constexpr const char *kPassword = "user-secret";
constexpr const char *kRolePassword = "Cam4ra_Fria";

DatabaseAccounts testAccounts() {
    return {kUser, kPassword, kRolePassword, db::embedded::accounts::PasswordCost::Minimum};
}

// One server and one enterprise database for the program.
class ServerDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = testing::PgServer::start(whyNot_);
        if (!server_)
            return;
        try {
            createServerDatabase(server_->uri("r08"), testAccounts());
        } catch (const core::Exception &e) {
            setupError_ = e.what();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        R08_REQUIRE_PG_SERVER(server_, whyNot_);
        ASSERT_EQ(setupError_, "");
    }

    static std::string uri() { return server_->uri("r08"); }

    static std::unique_ptr<PgConnection> admin(const std::string &database = "r08") {
        return std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri(database)}, {"user", "postgres"}});
    }

    // A session of the database user, logged in with its password.
    static std::unique_ptr<PgConnection> login(const std::string &password = kPassword,
                                               const std::string &database = "r08") {
        return std::make_unique<PgConnection>(std::vector<std::pair<std::string, std::string>>{
            {"dbname", server_->uri(database)}, {"user", "INSPETOR"}, {"password", password}});
    }

    static std::string errorOf(const std::function<void()> &body) {
        try {
            body();
        } catch (const core::Exception &e) {
            return e.what();
        }
        return "(no error)";
    }

    static std::unique_ptr<testing::PgServer> server_;
    static std::string whyNot_;
    static std::string setupError_;
};

std::unique_ptr<testing::PgServer> ServerDatabaseTest::server_;
std::string ServerDatabaseTest::whyNot_;
std::string ServerDatabaseTest::setupError_;

TEST_F(ServerDatabaseTest, RolePasswordEnablesTheRoleForTheSessionOnly) {
    auto session = login();
    // The enterprise tables and routines stay closed until the role is enabled.
    EXPECT_THAT(errorOf([&] { session->exec("SELECT count(*) FROM \"TALVO_PEC\".\"DESTINO_ABATE\""); }),
                HasSubstr("permission denied"));
    EXPECT_EQ(errorOf([&] { enableRole(*session, "TALVO_USER", "wrong"); }),
              "ORA-01979: missing or invalid password for role 'TALVO_USER'");
    EXPECT_EQ(errorOf([&] { enableRole(*session, "OTHER_ROLE", kRolePassword); }),
              "ORA-01924: role 'OTHER_ROLE' not granted or does not exist");

    enableRole(*session, "TALVO_USER", kRolePassword);
    EXPECT_EQ(session->exec("SELECT count(*) FROM \"TALVO_PEC\".\"DESTINO_ABATE\"").value(0, 0), "0");
    EXPECT_EQ(session->exec("SELECT current_user").value(0, 0), "TALVO_USER");
    // No standing membership: SET ROLE without the password is refused, here and in another session.
    EXPECT_THAT(errorOf([&] { session->exec("SET ROLE \"TALVO_USER\""); }), HasSubstr("permission denied"));
    EXPECT_EQ(login()->exec("SELECT pg_has_role('INSPETOR', 'TALVO_USER', 'MEMBER')").value(0, 0), "f");
    // Enabling it again, as a reconnect does, works the same way.
    enableRole(*session, "TALVO_USER", kRolePassword);
    EXPECT_EQ(session->exec("SELECT pg_has_role('INSPETOR', 'TALVO_USER', 'MEMBER')").value(0, 0), "f");
}

TEST_F(ServerDatabaseTest, LoginNeedsTheUsersPassword) {
    EXPECT_THAT(errorOf([&] { login("wrong"); }), HasSubstr("password authentication failed"));
}

TEST_F(ServerDatabaseTest, RoutinesKeepTheSessionsCompanyAndLanguage) {
    auto session = login();
    enableRole(*session, "TALVO_USER", kRolePassword);
    session->exec("CALL \"TALVO\".\"SET_NLS_PARAMETERS\"()");
    session->exec("CALL \"TALVO\".\"PKG_TALVO.SET_EMPRESA\"($1::numeric)", {"12"});
    const auto r = session->exec("SELECT \"TALVO\".\"PKG_TALVO.GET_EMPRESA\"(), r08ora.to_char(2.5), "
                                 "r08ora.to_date('14/12/2025'), \"TALVO\".\"PERMISSAO_EMPRESA\"(12)");
    EXPECT_EQ(r.value(0, 0), "12");
    EXPECT_EQ(r.value(0, 1), "2,5");
    EXPECT_EQ(r.value(0, 2), "2025-12-14 00:00:00");
    EXPECT_EQ(r.value(0, 3), "0");
    // A new session starts with company 0 and the default language parameters.
    auto other = login();
    enableRole(*other, "TALVO_USER", kRolePassword);
    EXPECT_EQ(other->exec("SELECT \"TALVO\".\"PKG_TALVO.GET_EMPRESA\"(), r08ora.to_char(2.5)").value(0, 1),
              "2.5");
}

TEST_F(ServerDatabaseTest, StagedRowsArePrivateToTheSession) {
    auto first = login(), second = login();
    for (auto *session : {first.get(), second.get()}) {
        for (const auto &ddl : serverStagingTableDdl(kApplicationRole))
            session->exec(ddl);
        enableRole(*session, "TALVO_USER", kRolePassword);
    }
    first->exec("INSERT INTO pg_temp.\"CLAUSULA_IN\" (\"CHAVE\", \"NUMERO\") VALUES (1, 42)");
    EXPECT_EQ(first->exec("SELECT count(*) FROM pg_temp.\"CLAUSULA_IN\"").value(0, 0), "1");
    EXPECT_EQ(second->exec("SELECT count(*) FROM pg_temp.\"CLAUSULA_IN\"").value(0, 0), "0");
}

TEST_F(ServerDatabaseTest, SysdateFollowsTheClockOffset) {
    setServerClockOffset(uri(), 86400);
    // New sessions read the offset; the session's SYSDATE is a whole second, one day ahead.
    const auto r = login()->exec("SELECT r08ora.sysdate() - (statement_timestamp() AT TIME ZONE "
                                 "current_setting('r08.server_time_zone'))::timestamp(0) BETWEEN "
                                 "interval '23:59:58' AND interval '24:00:01', "
                                 "r08ora.sysdate() = date_trunc('second', r08ora.sysdate())");
    setServerClockOffset(uri(), 1234567.5);
    const std::string kept = login()->exec("SELECT current_setting('r08.clock_offset_seconds')").value(0, 0);
    setServerClockOffset(uri(), 0);
    EXPECT_EQ(r.value(0, 0), "t");
    EXPECT_EQ(r.value(0, 1), "t");
    EXPECT_EQ(kept, "1234567.5");
}

TEST_F(ServerDatabaseTest, RefusesADatabaseMadeTwiceOrWithAnotherLocale) {
    EXPECT_THAT(errorOf([&] { createServerDatabase(uri(), testAccounts()); }), HasSubstr("already holds"));
    struct Case {
        const char *database;
        const char *options;
    };
    // Sorting by a locale's rules rather than bytes, and characters that are not UTF-8.
    for (const Case &c : {Case{"sorted", "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"},
                          Case{"ascii", "LC_COLLATE 'C' LC_CTYPE 'POSIX'"}}) {
        admin("postgres")
            ->exec(std::string("CREATE DATABASE ") + c.database + " ENCODING 'UTF8' " + c.options +
                   " TEMPLATE template0");
        EXPECT_THAT(errorOf([&] { createServerDatabase(server_->uri(c.database), testAccounts()); }),
                    HasSubstr("need byte-order sorting and UTF-8 characters"))
            << c.database;
        EXPECT_EQ(admin(c.database)
                      ->exec("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'TALVO%'")
                      .value(0, 0),
                  "0");
    }
    // A name that holds a password, or may, is refused without being repeated.
    struct Refused {
        const char *name;
        const char *message;
    };
    for (const Refused &c : {Refused{"postgres://u:s3cr3t@host/r08", "never holds a password"},
                             Refused{"postgres://u:s3cr3t@[::1/r08", "not a valid server URI"},
                             Refused{"postgres://u:s3cr%zz3t@host/r08", "not a valid server URI"},
                             Refused{"host=h password=s3cr3t dbname=r08", "not a server URI"}}) {
        for (const auto &run :
             std::vector<std::function<void()>>{[&] { createServerDatabase(c.name, testAccounts()); },
                                                [&] { setServerClockOffset(c.name, 1); }}) {
            const std::string message = errorOf(run);
            EXPECT_THAT(message, HasSubstr(c.message)) << c.name;
            EXPECT_THAT(message, Not(HasSubstr("s3cr"))) << c.name;
        }
    }
}

// The user only logs in: never a role the database owns through or hands out, nor a privileged one.
TEST_F(ServerDatabaseTest, RefusesAPrivilegedUser) {
    std::vector<std::string> users = {"talvo_user", "r08_owner"};
    for (const char *attribute : {"SUPERUSER", "CREATEROLE", "CREATEDB", "REPLICATION", "BYPASSRLS"}) {
        users.push_back(std::string("ADMIN_") + attribute);
        admin()->exec("CREATE ROLE \"" + users.back() + "\" NOLOGIN " + attribute);
    }
    // A role that can take another's rights: here, reading the server's files.
    users.push_back("ADMIN_MEMBER");
    admin()->exec("CREATE ROLE \"ADMIN_MEMBER\" NOLOGIN IN ROLE pg_read_server_files");
    for (const std::string &user : users) {
        DatabaseAccounts accounts = testAccounts();
        accounts.user = user;
        EXPECT_THAT(
            errorOf([&] { createServerDatabase(server_->uri("refused"), accounts); }),
            ::testing::AnyOf(HasSubstr("cannot be R08_OWNER or TALVO_USER"), HasSubstr("privileged role")))
            << user;
        const auto role = admin()->exec(
            "SELECT rolcanlogin, rolpassword IS NULL FROM pg_authid WHERE rolname = upper($1)", {user});
        EXPECT_EQ(role.value(0, 0) + role.value(0, 1), "ft") << user;
    }
    EXPECT_EQ(admin()->exec("SELECT count(*) FROM pg_database WHERE datname = 'refused'").value(0, 0), "0");
}

// A second database on the same server: its name quoted as a name whatever it holds, the roles
// set back to what they must be, and a membership left behind taken back.
TEST_F(ServerDatabaseTest, ASecondDatabaseSetsTheRolesBack) {
    auto owner = admin();
    owner->exec("ALTER ROLE \"TALVO_USER\" LOGIN");
    owner->exec("SET ROLE \"R08_OWNER\"");
    owner->exec("GRANT \"TALVO_USER\" TO \"INSPETOR\"");
    owner.reset();

    const std::string name = "odd\"; DROP DATABASE r08; --";
    createServerDatabase(server_->uri("odd%22; DROP DATABASE r08; --"), testAccounts());
    EXPECT_EQ(
        admin()->exec("SELECT count(*) FROM pg_database WHERE datname IN ($1, 'r08')", {name}).value(0, 0),
        "2");
    EXPECT_EQ(
        admin()
            ->exec("SELECT string_agg(rolname || '=' || rolcanlogin, ',' ORDER BY rolname) FROM pg_roles "
                   "WHERE rolname IN ('R08_OWNER', 'TALVO_USER')")
            .value(0, 0),
        "R08_OWNER=false,TALVO_USER=false");
    EXPECT_EQ(admin()->exec("SELECT pg_has_role('INSPETOR', 'TALVO_USER', 'MEMBER')").value(0, 0), "f");

    auto session = login(kPassword, "odd%22; DROP DATABASE r08; --");
    enableRole(*session, "TALVO_USER", kRolePassword);
    EXPECT_EQ(session->exec("SELECT current_user").value(0, 0), "TALVO_USER");
}

TEST_F(ServerDatabaseTest, CopyGivesTheServerEveryRowOfTheFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("r08-copy-" + std::to_string(::getpid()) + ".db");
    DemoOptions demo;
    demo.carcassesPerDay = 40;
    demo.days = 2;
    demo.lastDay = core::encodeDate(2025, 12, 14);
    demo.demoUser = kUser;
    createEnterpriseDatabase(file.string(), testAccounts(), [&](sqlite3 *db) { fillDemoData(db, demo); });
    std::vector<CopiedTable> copied;
    // Twice: a second copy replaces the rows rather than adding to them.
    for (int run = 0; run < 2; ++run)
        copied = copyToServer(file.string(), uri());

    // A table the server refuses, after others were replaced: the copy names it and changes nothing.
    const auto tables = enterpriseTables();
    std::size_t refused = tables.size() - 1;
    while (refused > 0 && copied[refused].fileRows == 0)
        --refused;
    ASSERT_GT(refused, 0u);
    const std::string refusedName = serverTableName(*tables[refused]);
    admin()->exec("ALTER TABLE " + refusedName + " ADD CONSTRAINT refuse_all CHECK (false) NOT VALID");
    EXPECT_THAT(errorOf([&] { copyToServer(file.string(), uri()); }),
                HasSubstr("refused the copy of " + tables[refused]->storedName + ": "));
    admin()->exec("ALTER TABLE " + refusedName + " DROP CONSTRAINT refuse_all");
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(admin()->exec("SELECT count(*) FROM " + serverTableName(*tables[i])).value(0, 0),
                  std::to_string(copied[i].fileRows))
            << copied[i].table;
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);

    long long rows = 0;
    for (const CopiedTable &t : copied) {
        EXPECT_EQ(t.fileRows, t.serverRows) << t.table;
        rows += t.fileRows;
    }
    EXPECT_EQ(copied.size(), 20u);
    EXPECT_GT(rows, 80);
    // Values cross as they are: the logo's bytes, a date, a decimal, an accented text.
    const auto r = admin()->exec("SELECT substr(\"LOGOTIPO\", 1, 2), (SELECT max(\"DATA_ABATE\") FROM "
                                 "\"TALVO_PEC\".\"REGISTRO_ABATE\"), "
                                 "(SELECT string_agg(\"LIMITE_PH\"::text, ',' ORDER BY \"ID_DESTINO_ABATE\") "
                                 "FROM \"TALVO_PEC\".\"DESTINO_ABATE\") "
                                 "FROM \"TALVO_FIS\".\"EMPRESA\" WHERE \"LOGOTIPO\" IS NOT NULL LIMIT 1");
    ASSERT_EQ(r.rows(), 1);
    EXPECT_EQ(r.value(0, 0), "\\x424d");
    EXPECT_EQ(r.value(0, 1), "2025-12-14 00:00:00");
    EXPECT_THAT(r.value(0, 2), ::testing::MatchesRegex("[0-9.,]+"));
}

} // namespace
} // namespace r08::database
