// The module's lifecycle in process, where the objects behind the exports can be looked at: the
// connection after a failed block, and the report window left open when LibExit releases the data
// module. The company cases are driven through the library's exports (ModuleExportsTest).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "module/ModuleLifecycle.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08::module {
namespace {

using testing::kAccounts;

std::string errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const core::Exception &e) {
        return e.what();
    }
    return "<no error>";
}

// Each test loads a module of its own and unloads it, as a host that loads the library again does:
// LibExit in one test leaves nothing released for the next.
class ModuleLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
        ModuleLifecycle::instance().setTrace([this](std::string_view event) { events.emplace_back(event); });
        ModuleLifecycle::instance().load();
    }
    void TearDown() override {
        ModuleLifecycle::instance().unload();
        ModuleLifecycle::destroyInstance();
    }

    std::string block() {
        return "SERVER NAME=" + db.path() + "\r\nUSER NAME=" + kAccounts.user +
               "\r\nPASSWORD=" + kAccounts.password + "\r\nDEFAULT COMPANY=7\r\n";
    }

    testing::TestDatabase db;
    std::vector<std::string> events;
};

TEST_F(ModuleLifecycleTest, ANullBlockFailsWithTheConnectionErrorAndTheModuleStaysUsable) {
    EXPECT_NE(errorOf([] { ModuleLifecycle::instance().dbSyncXE(nullptr); }).find("ORA-12154"),
              std::string::npos);
    EXPECT_FALSE(data::Global_Library->DBXConnection.connected());
    ModuleLifecycle::instance().dbSyncXE(block().c_str());
    EXPECT_TRUE(data::Global_Library->DBXConnection.connected());
}

TEST_F(ModuleLifecycleTest, LoadMakesTheDataModuleBeforeTheSearchDialogs) {
    EXPECT_EQ(events, (std::vector<std::string>{"create Global_Library", "create F_PesquisaGlobal7",
                                                "create F_PesquisaGlobal7Report"}));
    EXPECT_NE(lookup::F_PesquisaGlobal7, nullptr);
    EXPECT_NE(lookup::F_PesquisaGlobal7Report, nullptr);
}

TEST_F(ModuleLifecycleTest, AWindowLeftOpenAfterLibExitMeetsAnErrorNotAReleasedObject) {
    ModuleLifecycle::instance().dbSyncXE(block().c_str());
    ModuleLifecycle::instance().openReport(false);
    auto *form =
        static_cast<reports::TF_RMapeamentoCamaraResfriamentoV6 *>(F_RMapeamentoCamaraResfriamentoV6);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());

    events.clear();
    ModuleLifecycle::instance().libExit();
    // The dialogs go before the data module, each global emptied first.
    EXPECT_EQ(events,
              (std::vector<std::string>{"release F_PesquisaGlobal7", "release F_PesquisaGlobal7Report",
                                        "release Global_Library"}));
    EXPECT_EQ(lookup::F_PesquisaGlobal7, nullptr);
    EXPECT_EQ(lookup::F_PesquisaGlobal7Report, nullptr);
    EXPECT_EQ(data::Global_Library, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isEnabled());
    // A run and a server-clock read on the window's queries and the shared connection: ordinary
    // errors (ASan would see any use of the released data module).
    const std::string released = "the module has been released by LibExit; load it again to use it";
    EXPECT_EQ(errorOf([&] { form->job().AbrirRelatorio({}); }), released);
    EXPECT_EQ(errorOf([] { data::GetServerDateTime(); }), "the shared data module does not exist");
    EXPECT_EQ(errorOf([] { ModuleLifecycle::instance().openReport(false); }), released);
}

} // namespace
} // namespace r08::module
