// The module's lifecycle in process, where the session behind the exports can be looked at: the
// parameter block reaches the connection and the company follows it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/GlobalLibrary.h"
#include "module/ModuleLifecycle.h"
#include "platform/core/Exception.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08::module {
namespace {

using testing::kAccounts;

class ModuleLifecycleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
        ModuleLifecycle::instance().load();
    }
    static void TearDownTestSuite() { ModuleLifecycle::instance().unload(); }

    std::string block(const std::string &extra = "DEFAULT COMPANY=7\r\n", const std::string &user = kAccounts.user) {
        return "server name=" + db.path() + "\r\nuser name=" + user + "\r\npassword=" + kAccounts.password + "\r\n" +
               extra;
    }

    double company() {
        db::Query q(&data::Global_Library->DBXConnection);
        q.setSqlText("select talvo.pkg_talvo.get_empresa from dual");
        q.open();
        return q.fields().at(0).asFloat();
    }

    testing::TestDatabase db;
};

TEST_F(ModuleLifecycleTest, TheBlockSetsTheConnectionAndItsDefaultCompany) {
    ModuleLifecycle::instance().dbSyncXE(block().c_str());
    EXPECT_TRUE(data::Global_Library->DBXConnection.connected());
    EXPECT_EQ(company(), 7);
    ModuleLifecycle::instance().setEmpresa(2.0);
    EXPECT_EQ(company(), 2);
    // A reconnect with another user name reruns the set-up: the default company is back.
    ModuleLifecycle::instance().dbSyncXE(block("DEFAULT COMPANY=7\r\n", "INSPETOR").c_str());
    EXPECT_EQ(company(), 7);
    // Without "DEFAULT COMPANY" the parameter goes and the session starts with company 0.
    ModuleLifecycle::instance().dbSyncXE(block("").c_str());
    EXPECT_FALSE(data::Global_Library->DBXConnection.param("DEFAULT COMPANY"));
    data::Global_Library->DBXConnection.close();
    EXPECT_EQ(company(), 0);
}

TEST_F(ModuleLifecycleTest, ANullBlockFailsWithTheConnectionErrorAndTheModuleStaysUsable) {
    try {
        ModuleLifecycle::instance().dbSyncXE(nullptr);
        FAIL() << "a null block connected";
    } catch (const core::Exception &e) {
        EXPECT_NE(std::string(e.what()).find("ORA-12154"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(data::Global_Library->DBXConnection.connected());
    ModuleLifecycle::instance().dbSyncXE(block().c_str());
    EXPECT_EQ(company(), 7);
}

} // namespace
} // namespace r08::module
