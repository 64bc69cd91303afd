#include "platform/ui/ModuleApplication.h"

#include <QApplication>

namespace r08::ui {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int argc = 1;
char name[] = "r08module";
char *argv[] = {name, nullptr};
// Qt cannot run a second application object in one process, so the module's own lives until the
// process ends: a host that loads the module again finds it and uses it.
QApplication *ownApplication = nullptr;

} // namespace

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    ownApplication = new QApplication(argc, argv);
}

bool ownsApplication() {
    return ownApplication != nullptr && ownApplication == QCoreApplication::instance();
}

} // namespace r08::ui
