#include "platform/ui/MessageBoxes.h"

#include <QMessageBox>

namespace r08::ui {

namespace {

std::function<void(const Message &)> &handler() {
    static std::function<void(const Message &)> current;
    return current;
}

} // namespace

void showMessage(const QString &text, MessageIcon icon, QWidget *parent) {
    if (handler()) {
        handler()({text, icon});
        return;
    }
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information
                    : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                     : QMessageBox::Critical,
                    QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

void setMessageHandler(std::function<void(const Message &)> h) {
    handler() = std::move(h);
}

} // namespace r08::ui
