#pragma once

#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace r08::ui {

// A handler bound to an event of a control, as the window definition binds it: it receives the
// object that raised the event. An empty handler does nothing.
using NotifyEvent = std::function<void(QObject *Sender)>;

// Ends a user's action with nothing shown: the framework's silent abort. runHandler swallows it.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Throws SilentAbort.
[[noreturn]] void silentAbort();

// Every handler that the user triggers runs through here. An exception ends the handler: a silent
// abort with nothing shown, any other one in the standard error box (through the message seam) with
// its message. Nothing escapes into Qt's event loop, so a failing handler never ends the program.
// Returns whether the handler ran to its end.
bool runHandler(QWidget *parent, const std::function<void()> &handler);

// A slot for a Qt signal that runs the window's handler, reached by name, with `sender` as its
// sender, through runHandler. The member pointer keeps virtual dispatch, so a derived window's
// override is the one that runs.
template <class Window, class Owner>
auto guardedHandler(Window *window, QObject *sender, void (Owner::*handler)(QObject *Sender)) {
    return [window, sender, handler] { runHandler(window, [&] { (window->*handler)(sender); }); };
}

} // namespace r08::ui
