#include "tools/r08/HeadlessApplication.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace r08::tools {

namespace {

// QGuiApplication keeps references to argc and argv for its whole life.
int argc = 1;
char name[] = "r08";
char *argv[] = {name, nullptr};
QGuiApplication *application = nullptr;
std::string runtimeFolder;

void removeRuntimeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder, ignored);
}

// A folder of this user alone (mkdtemp makes it 0700), as Qt wants its runtime folder.
void privateRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "r08-runtime-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return; // Qt falls back to its own folder and says so
    runtimeFolder = pattern;
    std::atexit(removeRuntimeFolder);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder));
}

} // namespace

void startHeadlessApplication() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    privateRuntimeFolder();
    application = new QGuiApplication(argc, argv);
}

} // namespace r08::tools
