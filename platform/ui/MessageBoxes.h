#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace r08::ui {

enum class MessageIcon { Information, Warning, Error };

// One message the module shows with a single OK button.
struct Message {
    QString text;
    MessageIcon icon;
};

// Every message box of the module goes through here, so that tests can read what would have been
// shown and a command-line program can print it instead. The default shows a QMessageBox with an OK
// button and waits for it.
void showMessage(const QString &text, MessageIcon icon, QWidget *parent = nullptr);

// Replaces how messages are shown; an empty handler restores the message box.
void setMessageHandler(std::function<void(const Message &)> handler);

} // namespace r08::ui
