#include "platform/ui/ModalLoop.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace r08::ui {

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
    const QPointer<QWidget> alive(&window);
    const Qt::WindowModality previous = window.windowModality();
    {
        QEventLoop loop;
        // Declared after the loop, so it is gone (and removed from the window's filters) first.
        HiddenWatcher watcher(window, loop);
        window.installEventFilter(&watcher);
        QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        if (window.isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (!alive)
            return;
        window.removeEventFilter(&watcher);
    }
    window.setWindowModality(previous);
}

} // namespace r08::ui
