// r08-host against an enterprise database, run as the desktop program would run it (offscreen).

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/db/TestDatabase.h"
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

TEST(Host, AWrongPasswordExitsWithTheDatabasesRefusal) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user, "wrong-secret",
                                kAccounts.rolePassword);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("DBSyncXE failed: ORA-01017: invalid username/password; logon denied"),
              std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("wrong-secret"), std::string::npos);
}

TEST(Host, AMissingRolePasswordNamesTheSettingAndNoSecret) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user, kAccounts.password, "");
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("R08_ROLE_PASSWORD"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos);
}

} // namespace
} // namespace r08
