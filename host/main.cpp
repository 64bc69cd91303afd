// r08-host: the stand-in for the enterprise desktop program. Loads the report module, hands it the
// connection and the company through its exports, and opens the report.

#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/Ansi.h"

namespace {

using DBSyncXEFn = void (*)(std::int32_t, std::int32_t, const char *);
using SetEmpresaFn = void (*)(double);
using ReportFn = void (*)(std::int32_t, std::uint8_t);
using LibExitFn = void (*)();
using LastErrorFn = const char *(*)();

// Closes every visible top-level window as soon as the event loop runs (scripted runs).
void closeWindowsWhenShown() {
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("r08-host");
    QCommandLineParser parser;
    parser.setApplicationDescription("Loads the report module and opens \"R08 - Mapeamento de Câmaras de Resfriamento\". "
                                     "The password comes from R08_DB_PASSWORD.");
    parser.addHelpOption();
    parser.addOptions({{"server", "Database (the enterprise database file).", "path"},
                       {"user", "Database user.", "name"},
                       {"company", "Default company of the connection.", "code"},
                       {"set-company", "Company made current after connecting (SetEmpresa).", "code"},
                       {"non-modal", "Open the report without waiting for it."},
                       {"close-when-shown", "Close the report window as soon as it is shown."},
                       {"library", "The module library.", "path", R08_MODULE_PATH}});
    parser.process(app);
    // A line break in a value would add lines, and so keys, to the parameter block.
    const char *password = std::getenv("R08_DB_PASSWORD");
    const std::pair<const char *, std::string> values[] = {
        {"--server", parser.value("server").toStdString()},
        {"--user", parser.value("user").toStdString()},
        {"--company", parser.value("company").toStdString()},
        {"R08_DB_PASSWORD", password ? password : ""},
    };
    for (const auto &[name, value] : values)
        if (value.find_first_of("\r\n") != std::string::npos) {
            std::fprintf(stderr, "r08-host: %s must not hold a line break\n", name);
            return 2;
        }

    const std::string library = parser.value("library").toStdString();
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "r08-host: cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    auto resolve = [&](const char *name) {
        void *symbol = dlsym(handle, name);
        if (!symbol) {
            std::fprintf(stderr, "r08-host: the module does not export %s\n", name);
            std::exit(2);
        }
        return symbol;
    };
    auto dbSync = reinterpret_cast<DBSyncXEFn>(resolve("DBSyncXE"));
    auto setEmpresa = reinterpret_cast<SetEmpresaFn>(resolve("SetEmpresa"));
    auto openReport = reinterpret_cast<ReportFn>(resolve("Ex_F_RMapeamentoCamaraResfriamentoV6"));
    auto libExit = reinterpret_cast<LibExitFn>(resolve("LibExit"));
    auto lastError = reinterpret_cast<LastErrorFn>(resolve("GetLastModuleError"));

    int status = 0;
    auto failed = [&](const char *what) {
        if (const char *message = lastError()) {
            std::fprintf(stderr, "r08-host: %s failed: %s\n", what, message);
            status = 1;
            return true;
        }
        return false;
    };

    std::string block = "SERVER NAME=" + parser.value("server").toStdString() + "\r\nUSER NAME=" +
                        parser.value("user").toStdString() + "\r\nPASSWORD=" + (password ? password : "") + "\r\n";
    if (parser.isSet("company"))
        block += "DEFAULT COMPANY=" + parser.value("company").toStdString() + "\r\n";
    const std::string ansi = r08::core::utf8ToWin1252(block);
    dbSync(0, 0, ansi.c_str());
    if (!failed("DBSyncXE")) {
        if (parser.isSet("set-company")) {
            setEmpresa(parser.value("set-company").toDouble());
            failed("SetEmpresa");
        }
        if (status == 0) {
            const bool modal = !parser.isSet("non-modal");
            if (parser.isSet("close-when-shown") && modal)
                closeWindowsWhenShown();
            openReport(0, modal ? 1 : 0);
            if (!failed("Ex_F_RMapeamentoCamaraResfriamentoV6") && !modal) {
                if (parser.isSet("close-when-shown"))
                    closeWindowsWhenShown();
                QApplication::setQuitOnLastWindowClosed(true);
                QTimer::singleShot(0, [] {
                    bool anyVisible = false;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        anyVisible = anyVisible || w->isVisible();
                    if (!anyVisible)
                        QApplication::quit();
                });
                app.exec();
            }
        }
    }
    libExit();
    dlclose(handle);
    return status;
}
