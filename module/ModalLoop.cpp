#include "module/ModalLoop.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace r08::module {

namespace {

// Ends the loop when the window stops being visible. A minimised window also gets a hide event, but
// stays visible to Qt, so it keeps the loop running.
class HiddenWatcher : public QObject {
public:
    HiddenWatcher(QWidget &window, QEventLoop &loop) : window_(window), loop_(loop) {}

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Hide && !window_.isVisible())
            loop_.quit();
        return false;
    }

private:
    QWidget &window_;
    QEventLoop &loop_;
};

} // namespace

void showModal(QWidget &window) {
    QEventLoop loop;
    // Declared after the loop, so it is gone (and removed from the window's filters) first.
    HiddenWatcher watcher(window, loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    if (window.isVisible())
        loop.exec();
}

} // namespace r08::module
