// The host's main window in process, with the real module loaded through dlopen: the connection
// status, the company chooser and the report opened from the menu "Relatórios".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::host {
namespace {

using r08::testing::kAccounts;

// Finds the report window among the visible top-level widgets by object name; returns nullptr once
// it is closed or hidden.
QWidget *reportWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RMapeamentoCamaraResfriamentoV6" && w->isVisible())
            return w;
    return nullptr;
}

TEST(HostWindow, OpensTheReportFromItsMenuModallyAndNot) {
    r08::testing::TestDatabase db;
    // The role password goes through the environment, set before the module is loaded and
    // connected; the host tests show the host refuses to run without it.
    setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
    ModuleLibrary module(R08_MODULE_PATH);
    HostWindow window(module, QString::fromStdString(db.path() + " como " + kAccounts.user));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The block carries the path, the user, the password and default company "1".
    ASSERT_TRUE(window.connectModule(parameterBlock(db.path(), kAccounts.user, kAccounts.password, "1")));
    EXPECT_EQ(window.status->text(), "Conectado.");

    window.company->setValue(2);
    // Clicking apply makes the window switch company and report it in the status line.
    QTest::mouseClick(window.applyCompany, Qt::LeftButton);
    EXPECT_EQ(window.status->text(), "Empresa atual: 2.");
    r08::testing::saveArtifact(window, "host_main_window");

    // The non-modal action returns while the report is still open, so the report can be found and
    // checked right away.
    window.reportNonModal->trigger();
    QWidget *report = reportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento"));
    r08::testing::saveArtifact(*report, "host_report_window");
    report->close();

    // Modal: the menu returns once the report window is closed.
    bool shown = false;
    // A zero-delay timer fires inside the event loop of the modal report, which is still running
    // when trigger() is called below; it records modality and closes the report so trigger() can
    // return.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = reportWindow()) {
            // Either check counts, since a window can be modal through its own flag or by being
            // the active modal widget.
            shown = modal->isModal() || QApplication::activeModalWidget() == modal;
            modal->close();
        }
    });
    window.reportModal->trigger();
    EXPECT_TRUE(shown);
    // After the modal path, no report window is left visible.
    EXPECT_EQ(reportWindow(), nullptr);
}

TEST(HostWindow, ARefusedConnectionIsToldAndTheReportIsNotOffered) {
    r08::testing::TestDatabase db;
    setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);
    ModuleLibrary module(R08_MODULE_PATH);
    HostWindow window(module, "?");
    // The block has an empty company, so it has no DEFAULT COMPANY line; the module refuses the
    // wrong password.
    EXPECT_FALSE(window.connectModule(parameterBlock(db.path(), kAccounts.user, "wrong-secret", "")));
    EXPECT_TRUE(window.status->text().contains("ORA-01017")) << window.status->text().toStdString();
    // The status shows the database's refusal, never the password that was tried.
    EXPECT_FALSE(window.status->text().contains("wrong-secret"));
    // After a refused connection, both report actions stay disabled.
    EXPECT_FALSE(window.reportModal->isEnabled());
    EXPECT_FALSE(window.reportNonModal->isEnabled());
    // A block with a character the code page lacks never reaches the module.
    EXPECT_THROW(module.DBSyncXE("SERVER NAME=" + db.path() + "\u0645\r\n"), std::invalid_argument);
}

TEST(HostWindow, AValueTheBlockCannotCarryNeverReachesIt) {
    // A line break in any value would add a key to the block, so parameterBlock throws rather than
    // building it.
    EXPECT_THROW(parameterBlock("x.db\r\nUSER NAME=y", "u", "p", ""), std::invalid_argument);
    EXPECT_THROW(parameterBlock("x.db", "u", "p", "1\nSERVER NAME=z"), std::invalid_argument);
    EXPECT_THROW(parameterBlock("x.db", "u", "\u20AC\u2026\u0100", ""), std::invalid_argument);
    // Each key is written on its own line ending in CRLF, and DEFAULT COMPANY is left out when the
    // company is empty.
    EXPECT_EQ(parameterBlock("x.db", "u", "p", ""), "SERVER NAME=x.db\r\nUSER NAME=u\r\nPASSWORD=p\r\n");
    // Characters that exist in the code page, including "?", are kept unchanged in the block.
    EXPECT_EQ(
        parameterBlock("C\u00E2mara.db", "Jos\u00E9", "\u20AC?", "1"),
        "SERVER NAME=C\u00E2mara.db\r\nUSER NAME=Jos\u00E9\r\nPASSWORD=\u20AC?\r\nDEFAULT COMPANY=1\r\n");
    // A password at the line's bound goes; one byte more does not.
    EXPECT_NO_THROW(parameterBlock("x.db", "u", std::string(8192 - 9, 'p'), ""));
    // "PASSWORD=" takes 9 bytes, so 8192 - 9 = 8183 characters make a line of exactly 8192 bytes,
    // which is accepted, and 8184 is refused.
    EXPECT_THROW(parameterBlock("x.db", "u", std::string(8192 - 8, 'p'), ""), std::invalid_argument);
}

} // namespace
} // namespace r08::host
