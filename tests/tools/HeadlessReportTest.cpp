// `r08 report pdf` run inside this test program, which links the tool's commands as the tool does
// (without recording the widget library): the report is painted on a plain GUI application, on the
// offscreen platform, and no widget library is ever loaded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/db/TestDatabase.h"
#include "tools/r08/Commands.h"

namespace r08 {
namespace {

using testing::kAccounts;

// Whether a library whose name holds `name` is mapped into this process.
bool loaded(const std::string &name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

TEST(HeadlessReport, PaintsOnAPlainGuiApplicationWithoutLoadingWidgets) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // A shell outside a desktop session: no display, no platform chosen, no runtime folder.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        unsetenv(name);
    setenv("R08_DB_USER", kAccounts.user.c_str(), 1);
    setenv("R08_DB_PASSWORD", kAccounts.password.c_str(), 1);
    setenv("R08_ROLE_PASSWORD", kAccounts.rolePassword.c_str(), 1);

    const auto folder = std::filesystem::temp_directory_path() / ("r08-headless-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string demo = (folder / "demo.db").string(), pdf = (folder / "day.pdf").string();
    std::ostringstream out, err;
    ASSERT_EQ(tools::dbCreate({demo, "--seed", "demo", "--carcasses", "300", "--password-cost", "minimum"},
                              out, err),
              0)
        << err.str();
    out.str("");
    const int status = tools::reportPdf(
        {"--server", demo, "--company", "1", "--line", "11", "--date", "14/12/2025", "--out", pdf}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str().rfind("wrote " + pdf + ": ", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);

    QCoreApplication *app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(qobject_cast<QGuiApplication *>(app), nullptr);
    EXPECT_FALSE(app->inherits("QApplication"));
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_FALSE(loaded("libQt6Widgets"));
    EXPECT_FALSE(loaded("libQt6PrintSupport"));
    // The runtime folder Qt was given is the tool's own, made for this process.
    EXPECT_NE(qgetenv("XDG_RUNTIME_DIR").indexOf("r08-runtime-"), -1);

    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace r08
