/*
 * Keeps one process-wide handler: beep() calls it while it is set and falls back to
 * QApplication::beep otherwise.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace r08::ui {

namespace {

std::function<void()> &handler() {
    static std::function<void()> current;
    return current;
}

} // namespace

void beep() {
    if (handler())
        handler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> h) {
    handler() = std::move(h);
}

} // namespace r08::ui
