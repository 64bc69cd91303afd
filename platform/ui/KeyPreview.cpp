#include "platform/ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace r08::ui {

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event) {
    // Only the key on its way to the focused control: Qt offers it again to the parents a control
    // leaves it to, and the window must see it once.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    return target->window() == window_ && handler_(target, static_cast<QKeyEvent *>(event));
}

} // namespace r08::ui
