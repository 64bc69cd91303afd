// The built module loaded with dlopen and driven through its exports only, as the host drives it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "database/EnterpriseDatabase.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08 {
namespace {

using testing::kAccounts;

const QString kCaption = QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento");

struct Module {
    void *handle = nullptr;
    void (*dbSyncXE)(std::int32_t, std::int32_t, const char *) = nullptr;
    void (*setEmpresa)(double) = nullptr;
    void (*openReport)(std::int32_t, std::uint8_t) = nullptr;
    void (*libExit)() = nullptr;
    const char *(*lastError)() = nullptr;

    template <typename F> void resolve(F &f, const char *name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
        ASSERT_NE(f, nullptr) << name;
    }
    void load() {
        handle = dlopen(R08_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        resolve(dbSyncXE, "DBSyncXE");
        resolve(setEmpresa, "SetEmpresa");
        resolve(openReport, "Ex_F_RMapeamentoCamaraResfriamentoV6");
        resolve(libExit, "LibExit");
        resolve(lastError, "GetLastModuleError");
    }
    std::string error() const { return lastError() ? lastError() : ""; }
};

std::vector<QWidget *> visibleReportWindows() {
    std::vector<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == kCaption)
            out.push_back(w);
    return out;
}

// Closes the first window shown modally (the report or a message box) once the modal loop runs,
// and remembers what it was.
struct ModalCloser {
    QString closedTitle;
    QString messageText;
    void arm() {
        QTimer::singleShot(0, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->isWindow() && top->windowModality() != Qt::NonModal)
                        w = top;
            if (!w)
                return;
            closedTitle = w->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                messageText = box->text();
                box->accept();
            } else {
                w->close();
            }
        });
    }
};

class ModuleExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
        db_ = new testing::TestDatabase();
        module_.load();
    }
    static void TearDownTestSuite() {
        module_.libExit();
        delete db_;
    }

    std::string block(const std::string &password = kAccounts.password) const {
        return "SERVER NAME=" + db_->path() + "\r\nUSER NAME=" + kAccounts.user + "\r\nPASSWORD=" + password +
               "\r\nDEFAULT COMPANY=1\r\n";
    }

    static testing::TestDatabase *db_;
    static Module module_;
};

testing::TestDatabase *ModuleExports::db_ = nullptr;
Module ModuleExports::module_;

TEST_F(ModuleExports, ConnectSetCompanyAndRecoverFromFailures) {
    module_.dbSyncXE(0, 0, nullptr);
    EXPECT_NE(module_.error().find("ORA-12154"), std::string::npos) << module_.error();
    module_.dbSyncXE(0, 0, block("wrong-secret").c_str());
    EXPECT_EQ(module_.error(), "ORA-01017: invalid username/password; logon denied");
    module_.dbSyncXE(0, 0, block().c_str());
    EXPECT_EQ(module_.lastError(), nullptr); // null after a success
    module_.setEmpresa(2.0);
    EXPECT_EQ(module_.lastError(), nullptr);
}

TEST_F(ModuleExports, TheServerClockGuardsTheModalReportOnly) {
    struct Case {
        double offsetSeconds;
        bool modal;
        bool opens;
    };
    const Case cases[] = {
        {2 * 3600, true, true},                // 2 hours ahead: within the 3-hour tolerance
        {-(3 * 3600 + 60), true, false},       // 3 hours 1 minute behind: refused
        {10 * 3600, false, true},              // non-modal never checks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        database::setClockOffset(db_->path(), c.offsetSeconds);
        module_.dbSyncXE(0, 0, block("x").c_str()); // new parameters, then the right ones: a new session
        module_.dbSyncXE(0, 0, block().c_str());
        ASSERT_EQ(module_.lastError(), nullptr) << module_.error();
        ModalCloser closer;
        if (c.modal)
            closer.arm();
        module_.openReport(0, c.modal ? 1 : 0);
        EXPECT_EQ(module_.lastError(), nullptr) << module_.error();
        if (c.modal && c.opens) {
            EXPECT_EQ(closer.closedTitle, kCaption);
        }
        if (c.modal && !c.opens) {
            EXPECT_EQ(closer.messageText,
                      QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
        }
        if (!c.modal) {
            EXPECT_EQ(visibleReportWindows().size(), 1u);
            for (QWidget *w : visibleReportWindows())
                w->close();
        }
        EXPECT_TRUE(visibleReportWindows().empty());
    }
    database::setClockOffset(db_->path(), 0);
}

TEST_F(ModuleExports, TwoNonModalCallsGiveTwoWindows) {
    module_.dbSyncXE(0, 0, block().c_str());
    module_.openReport(0, 0);
    module_.openReport(0, 0);
    const auto windows = visibleReportWindows();
    EXPECT_EQ(windows.size(), 2u);
    for (QWidget *w : windows)
        w->close();
}

TEST_F(ModuleExports, ZZ_LibExitTwiceThenEveryExportFailsCleanly) {
    module_.libExit();
    EXPECT_EQ(module_.lastError(), nullptr);
    module_.libExit();
    EXPECT_EQ(module_.lastError(), nullptr);
    module_.dbSyncXE(0, 0, block().c_str());
    EXPECT_NE(module_.error().find("LibExit"), std::string::npos) << module_.error();
    module_.setEmpresa(1);
    EXPECT_NE(module_.lastError(), nullptr);
    module_.openReport(0, 1);
    EXPECT_NE(module_.lastError(), nullptr);
}

} // namespace
} // namespace r08
