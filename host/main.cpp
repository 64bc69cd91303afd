// r08-host: the stand-in for the enterprise desktop program. Loads the report module, hands it the
// connection and the company through its exports, and opens the report from its main window (or at
// once, for scripted runs with --close-when-shown).

#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"

namespace {

// Closes every visible top-level window as soon as the event loop runs (scripted runs).
void closeWindowsWhenShown() {
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
}

// The database password: R08_DB_PASSWORD, else asked on the terminal without echo. Never an argument.
std::optional<std::string> databasePassword() {
    if (const char *password = std::getenv("R08_DB_PASSWORD"))
        return std::string(password);
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::fprintf(stderr, "Senha do banco de dados: ");
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::string password;
    std::getline(std::cin, password);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
    return password;
}

// The scripted road: connect, optionally change the company, open the report and close it at once.
int runScripted(r08::host::ModuleLibrary &module, const QCommandLineParser &parser,
                const std::string &block) {
    auto failed = [](const char *what, const std::string &message) {
        if (message.empty())
            return false;
        std::fprintf(stderr, "r08-host: %s failed: %s\n", what, message.c_str());
        return true;
    };
    if (failed("DBSyncXE", module.DBSyncXE(block)))
        return 1;
    if (parser.isSet("set-company") &&
        failed("SetEmpresa", module.SetEmpresa(parser.value("set-company").toDouble())))
        return 1;
    const bool modal = !parser.isSet("non-modal");
    if (modal)
        closeWindowsWhenShown();
    if (failed("Ex_F_RMapeamentoCamaraResfriamentoV6", module.Ex_F_RMapeamentoCamaraResfriamentoV6(modal)))
        return 1;
    if (!modal) {
        closeWindowsWhenShown();
        QTimer::singleShot(0, [] { QApplication::quit(); });
        QApplication::exec();
    }
    return 0;
}

// The installed module, found from the host's own folder so that any prefix works; in the build tree
// there is none there, and the module built beside the host is loaded.
QString defaultModulePath() {
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(R08_MODULE_INSTALLED);
    return QFileInfo::exists(installed) ? QDir::cleanPath(installed) : QStringLiteral(R08_MODULE_PATH);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("r08-host");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loads the report module and opens \"R08 - Mapeamento de Câmaras de Resfriamento\" "
        "from its main window. The password comes from R08_DB_PASSWORD or is asked "
        "on the terminal.");
    parser.addHelpOption();
    parser.addOptions(
        {{"server", "Database (the enterprise database file).", "path"},
         {"user", "Database user.", "name"},
         {"company", "Default company of the connection.", "code"},
         {"set-company", "Company made current after connecting (SetEmpresa).", "code"},
         {"non-modal", "With --close-when-shown: open the report without waiting for it."},
         {"close-when-shown", "No main window: open the report at once and close it when shown."},
         {"library", "The module library (by default the installed one, else the build's).", "path",
          defaultModulePath()}});
    parser.process(app);

    const std::optional<std::string> password = databasePassword();
    if (!password) {
        std::fprintf(
            stderr, "r08-host: set R08_DB_PASSWORD or run it from a terminal to be asked for the password\n");
        return 2;
    }
    // Each value as the block would carry it: a line break would add keys, a NUL byte would end the
    // block, a character outside the module's code page would arrive as "?".
    const std::string server = parser.value("server").toStdString();
    const std::string user = parser.value("user").toStdString();
    const std::string company = parser.value("company").toStdString();
    const std::tuple<const char *, const char *, const std::string &> values[] = {
        {"--server", "SERVER NAME", server},
        {"--user", "USER NAME", user},
        {"--company", "DEFAULT COMPANY", company},
        {"R08_DB_PASSWORD", "PASSWORD", *password},
    };
    for (const auto &[name, key, value] : values)
        if (const auto refusal = r08::host::parameterValueRefusal(key, value)) {
            std::fprintf(stderr, "r08-host: %s %s\n", name, refusal->c_str());
            return 2;
        }
    const std::string block = r08::host::parameterBlock(server, user, *password, company);
    std::optional<r08::host::ModuleLibrary> module;
    try {
        module.emplace(parser.value("library").toStdString());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "r08-host: %s\n", e.what());
        return 2;
    }
    if (parser.isSet("close-when-shown"))
        return runScripted(*module, parser, block);

    r08::host::HostWindow window(
        *module, QString::fromUtf8("%1 como %2").arg(parser.value("server"), parser.value("user")));
    window.show();
    if (window.connectModule(block) && parser.isSet("set-company")) {
        window.company->setValue(parser.value("set-company").toDouble());
        window.applyCompany->click();
    }
    return QApplication::exec();
}
