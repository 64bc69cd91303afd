#include "platform/ui/HandlerGuard.h"

#include <QString>
#include <QWidget>

#include "platform/ui/MessageBoxes.h"

namespace r08::ui {

void silentAbort() {
    throw SilentAbort();
}

bool runHandler(QWidget *parent, const std::function<void()> &handler) {
    try {
        handler();
        return true;
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        showMessage(QString::fromUtf8(e.what()), MessageIcon::Error, parent);
    } catch (...) {
        showMessage(QStringLiteral("Unknown error"), MessageIcon::Error, parent);
    }
    return false;
}

} // namespace r08::ui
