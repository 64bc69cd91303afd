// The built module loaded with dlopen and driven through its exports only, as the host drives it.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

#include "database/EnterpriseDatabase.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/Subprocess.h"

namespace r08 {
namespace {

using testing::kAccounts;

const QString kCaption = QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento");

struct Module {
    void *handle = nullptr;
    void (*dbSyncXE)(std::int32_t, std::int32_t, const char *) = nullptr;
    void (*setCompany)(double) = nullptr;
    void (*openReport)(std::int32_t, std::uint8_t) = nullptr;
    void (*libExit)() = nullptr;
    const char *(*lastError)() = nullptr;

    template <typename F> void resolve(F &f, const char *name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
        ASSERT_NE(f, nullptr) << name;
    }
    void load() {
        if (handle)
            return;
        handle = dlopen(R08_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        resolve(dbSyncXE, "DBSyncXE");
        resolve(setCompany, "SetEmpresa");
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

// The module's database session seen from the test, with nothing exported for it: the module opens
// its SQLite connection through the process's one SQLite library, which calls every registered auto
// extension for each connection it opens. The probe keeps the connections open at the moment and runs
// its own statement on the module's one: the session's company, read with the server routine the
// report's statements read it with.
class SessionProbe {
public:
    static void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&opened)); }
    static void remove() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&opened)); }

    static double company() {
        if (open_.size() != 1)
            throw std::runtime_error(std::to_string(open_.size()) + " database connections are open, not 1");
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(*open_.begin(), "SELECT \"TALVO.PKG_TALVO.GET_EMPRESA\"()", -1, &statement,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(*open_.begin()));
        const bool row = sqlite3_step(statement) == SQLITE_ROW;
        const double company = row ? sqlite3_column_double(statement, 0) : -1;
        sqlite3_finalize(statement);
        return company;
    }

private:
    static int opened(sqlite3 *db, const char **, const sqlite3_api_routines *) {
        open_.insert(db);
        sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, &closed, nullptr);
        return SQLITE_OK;
    }
    static int closed(unsigned, void *, void *db, void *) {
        open_.erase(static_cast<sqlite3 *>(db));
        return 0;
    }

    static inline std::set<sqlite3 *> open_;
};

// The library is loaded once for the program and never released in it: LibExit cannot be undone, so
// the test of it runs in a process of its own. Each test connects to a database of its own.
class ModuleExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
        SessionProbe::install();
        module_.load();
    }
    static void TearDownTestSuite() { SessionProbe::remove(); }
    void SetUp() override { db_ = std::make_unique<testing::TestDatabase>(); }
    // The module's session ends with the test's database (a block naming no database closes it and
    // fails); the module stays loaded for the next test.
    void TearDown() override { module_.dbSyncXE(0, 0, nullptr); }

    std::string block(const std::string &password = kAccounts.password) const {
        return "SERVER NAME=" + db_->path() + "\r\nUSER NAME=" + kAccounts.user + "\r\nPASSWORD=" + password +
               "\r\nDEFAULT COMPANY=1\r\n";
    }

    std::unique_ptr<testing::TestDatabase> db_;
    static Module module_;
};

Module ModuleExports::module_;

TEST_F(ModuleExports, ConnectSetCompanyAndRecoverFromFailures) {
    module_.dbSyncXE(0, 0, nullptr);
    EXPECT_NE(module_.error().find("ORA-12154"), std::string::npos) << module_.error();
    module_.dbSyncXE(0, 0, block("wrong-secret").c_str());
    EXPECT_EQ(module_.error(), "ORA-01017: invalid username/password; logon denied");
    module_.dbSyncXE(0, 0, block().c_str());
    EXPECT_EQ(module_.lastError(), nullptr); // null after a success
    module_.setCompany(2.0);
    EXPECT_EQ(module_.lastError(), nullptr);
}

// A runaway block is refused with its reason before anything changes: the session stays as it was.
TEST_F(ModuleExports, ABlockPastItsBoundIsRefusedAndTheSessionStays) {
    module_.dbSyncXE(0, 0, block().c_str());
    module_.setCompany(2.0);
    ASSERT_EQ(module_.lastError(), nullptr) << module_.error();
    const std::string runaway = block() + std::string(1 << 20, 'x');
    module_.dbSyncXE(0, 0, runaway.c_str());
    EXPECT_EQ(module_.error(), "the connection parameter block is longer than 65536 bytes");
    const std::string longLine = block() + "PASSWORD=" + std::string(9000, 'x') + "\r\n";
    module_.dbSyncXE(0, 0, longLine.c_str());
    EXPECT_EQ(module_.error(), "a line of the connection parameter block is longer than 8192 bytes");
    EXPECT_EQ(SessionProbe::company(), 2);
}

TEST_F(ModuleExports, TheLibraryExportsItsFiveFunctionsAndNothingElse) {
    const testing::Outcome out = testing::runCommand("nm -D --defined-only --format=posix " R08_MODULE_PATH);
    ASSERT_EQ(out.status, 0) << out.output;
    std::set<std::string> symbols;
    std::istringstream lines(out.output);
    for (std::string line; std::getline(lines, line);)
        if (const std::string name = line.substr(0, line.find(' ')); !name.empty())
            symbols.insert(name);
    const std::set<std::string> exports = {"DBSyncXE", "SetEmpresa", "Ex_F_RMapeamentoCamaraResfriamentoV6",
                                           "LibExit", "GetLastModuleError"};
    EXPECT_EQ(symbols, exports);
}

TEST_F(ModuleExports, TheBlockSetsTheSessionsCompanyAndEveryChangeReconnects) {
    auto block = [&](const std::string &user, const std::string &company) {
        // Keys in lower case name the same parameters.
        return "server name=" + db_->path() + "\r\nuser name=" + user + "\r\npassword=" + kAccounts.password +
               "\r\n" + (company.empty() ? "" : "default company=" + company + "\r\n");
    };
    auto company = [&] {
        EXPECT_EQ(module_.lastError(), nullptr) << module_.error();
        return SessionProbe::company();
    };
    module_.dbSyncXE(0, 0, block(kAccounts.user, "7").c_str());
    EXPECT_EQ(company(), 7);
    module_.setCompany(2.0);
    EXPECT_EQ(company(), 2);
    // Another user name: a new session, the default company back.
    module_.dbSyncXE(0, 0, block("INSPETOR", "7").c_str());
    EXPECT_EQ(company(), 7);
    module_.setCompany(2.0);
    // Only the default company changes: a new session all the same.
    module_.dbSyncXE(0, 0, block("INSPETOR", "12").c_str());
    EXPECT_EQ(company(), 12);
    // Without "DEFAULT COMPANY" the session starts with company 0.
    module_.dbSyncXE(0, 0, block("INSPETOR", "").c_str());
    EXPECT_EQ(company(), 0);
}

TEST_F(ModuleExports, TheServerClockGuardsTheModalReportOnly) {
    struct Case {
        double offsetSeconds;
        bool modal;
        bool opens;
    };
    const Case cases[] = {
        {2 * 3600, true, true},          // 2 hours ahead: within the 3-hour tolerance
        {-(3 * 3600 + 60), true, false}, // 3 hours 1 minute behind: refused
        {10 * 3600, false, true},        // non-modal never checks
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

class ModuleExportsDeathTest : public ModuleExports {
protected:
    // The parent sees the child's exit status and error output only: the failures go there.
    [[noreturn]] static void exitWithTheChildsResult() {
        const ::testing::TestResult &result =
            *::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < result.total_part_count(); ++i)
            if (result.GetTestPartResult(i).failed())
                std::cerr << result.GetTestPartResult(i) << '\n';
        std::exit(result.Failed() ? 1 : 0);
    }

    void libExitHidesTheWindowsLeftOpenAndEveryExportFailsCleanly() {
        module_.dbSyncXE(0, 0, block().c_str());
        module_.openReport(0, 0);
        ASSERT_EQ(visibleReportWindows().size(), 1u) << module_.error();
        QWidget *window = visibleReportWindows().front();

        module_.libExit();
        EXPECT_EQ(module_.lastError(), nullptr);
        EXPECT_FALSE(window->isVisible());
        // Whatever the window offers reaches nothing that LibExit released (ASan watches).
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            QTest::mouseClick(button, Qt::LeftButton);
            button->click();
        }
        window->close();
        QApplication::processEvents();
        EXPECT_TRUE(visibleReportWindows().empty());

        module_.libExit();
        EXPECT_EQ(module_.lastError(), nullptr);
        module_.dbSyncXE(0, 0, block().c_str());
        EXPECT_NE(module_.error().find("LibExit"), std::string::npos) << module_.error();
        module_.setCompany(1);
        EXPECT_NE(module_.lastError(), nullptr);
        module_.openReport(0, 1);
        EXPECT_NE(module_.lastError(), nullptr);
    }
};

// In a child process: the module, its database and its windows are the child's, and nothing of the
// program's other tests meets a released module.
TEST_F(ModuleExportsDeathTest, LibExitHidesTheWindowsLeftOpenAndEveryExportFailsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            libExitHidesTheWindowsLeftOpenAndEveryExportFailsCleanly();
            // Exit skips the fixture's tear-down: the database goes here.
            db_.reset();
            exitWithTheChildsResult();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace r08
