// r08-host against an enterprise database, run as the desktop program would run it (offscreen).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database/ServerDatabase.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/PgServer.h"
#include "tests/support/Subprocess.h"

namespace r08 {
namespace {

using testing::kAccounts;

using testing::Outcome;

// Runs the host with the given options and environment; the password never on the command line.
Outcome runHost(const std::string &options, const std::string &password, const std::string &rolePassword) {
    return testing::runCommand("QT_QPA_PLATFORM=offscreen R08_DB_PASSWORD='" + password + "' R08_ROLE_PASSWORD='" +
                               rolePassword + "' " R08_HOST_PATH " " + options);
}

TEST(Host, OpensTheReportModallyAndNonModallyAndExitsCleanly) {
    testing::TestDatabase db;
    const std::string base = "--server " + db.path() + " --user " + kAccounts.user + " --company 1 --close-when-shown";
    for (const std::string extra : {"", " --set-company 2", " --non-modal"}) {
        const Outcome out = runHost(base + extra, kAccounts.password, kAccounts.rolePassword);
        EXPECT_EQ(out.status, 0) << extra << ": " << out.output;
    }
}

// SERVER NAME=postgres://… opens the same window on a database server, and refuses the same way.
TEST(Host, OpensTheReportFromADatabaseServer) {
    std::string whyNot;
    const auto server = testing::PgServer::start(whyNot);
    R08_REQUIRE_PG_SERVER(server, whyNot);
    database::createServerDatabase(server->uri("r08"), kAccounts);
    const std::string base =
        "--server '" + server->uri("r08") + "' --user " + kAccounts.user + " --company 1 --close-when-shown";
    const Outcome out = runHost(base, kAccounts.password, kAccounts.rolePassword);
    EXPECT_EQ(out.status, 0) << out.output;
    const Outcome refused = runHost(base, "wrong-secret", kAccounts.rolePassword);
    EXPECT_NE(refused.output.find("DBSyncXE failed: ORA-01017: invalid username/password; logon denied"),
              std::string::npos)
        << refused.output;
}

TEST(Host, AWrongPasswordExitsWithTheDatabasesRefusal) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user + " --close-when-shown",
                                "wrong-secret", kAccounts.rolePassword);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("DBSyncXE failed: ORA-01017: invalid username/password; logon denied"),
              std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("wrong-secret"), std::string::npos);
}

// A value the block cannot carry as it stands is refused before the module is called: a line break
// would add keys; a character outside Windows-1252 (or a byte that is not UTF-8) would arrive as "?",
// opening another file or accepting any password of that length; a line past the module's bound.
TEST(Host, RefusesAValueTheParameterBlockCannotCarry) {
    testing::TestDatabase db;
    const std::string server = "--server " + db.path();
    const std::string user = " --user " + kAccounts.user;
    struct Case {
        std::string options;
        std::string password;
        const char *named;
        const char *refusal;
    };
    const char *lineBreak = "must not hold a line break";
    const char *codePage = "must hold only characters of Windows-1252";
    const Case cases[] = {
        {"--server '" + db.path() + "\nUSER NAME=x'" + user, kAccounts.password, "--server", lineBreak},
        {server + " --user '" + kAccounts.user + "\r'", kAccounts.password, "--user", lineBreak},
        {server + user + " --company '1\r\nSERVER NAME=x'", kAccounts.password, "--company", lineBreak},
        {server + user, kAccounts.password + "\r\nDEFAULT COMPANY=9", "R08_DB_PASSWORD", lineBreak},
        {"--server " + db.path() + ".\u0645\u0644\u0641" + user, kAccounts.password, "--server", codePage},
        {server + user, "senha-\U0001F404", "R08_DB_PASSWORD", codePage},
        {server + user, "senha-\xE7\xE3o", "R08_DB_PASSWORD", codePage}, // Windows-1252 bytes, not UTF-8
        {server + " --user '\u0141ukasz'", kAccounts.password, "--user", codePage},
        {"--server /tmp/" + std::string(8200, 'a') + user, kAccounts.password, "--server",
         "is longer than a line of the parameter block may be"},
    };
    for (const Case &c : cases) {
        const Outcome out = runHost(c.options + " --close-when-shown", c.password, kAccounts.rolePassword);
        EXPECT_EQ(out.status, 2) << c.named << ": " << out.output;
        EXPECT_NE(out.output.find(std::string(c.named) + " " + c.refusal), std::string::npos) << out.output;
        EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos) << out.output;
    }
}

// Characters of the code page travel unchanged: the database reached through a name with them.
TEST(Host, ANameInTheCodePageReachesTheModuleUnchanged) {
    testing::TestDatabase db;
    const std::filesystem::path named = db.folder() / "C\u00E2mara \u20AC.db";
    std::filesystem::create_symlink(db.path(), named);
    const Outcome out = runHost("--server '" + named.string() + "' --user " + kAccounts.user + " --close-when-shown",
                                kAccounts.password, kAccounts.rolePassword);
    EXPECT_EQ(out.status, 0) << out.output;
}

TEST(Host, AMissingRolePasswordNamesTheSettingAndNoSecret) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user + " --close-when-shown",
                                kAccounts.password, "");
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("R08_ROLE_PASSWORD"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos);
}

} // namespace
} // namespace r08
