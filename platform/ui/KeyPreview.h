#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace r08::ui {

// Gives a window its key preview: each key pressed in one of the window's own controls reaches
// `handler` before the control, with the control that has the focus; the handler returns whether
// it took the key (then the control never sees it). Keys of other windows pass untouched. It
// watches the application's events, so keys reach it whatever child has the focus, including
// controls made after it. A child of the window: it stops when the window goes.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QWidget *target, QKeyEvent *event)>;

    KeyPreview(QWidget *window, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    Handler handler_;
};

} // namespace r08::ui
