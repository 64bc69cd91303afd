#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

#include "platform/db/StatementWatch.h"

class QLabel;
class QPushButton;

namespace r08::ui {

// The program's feedback while a statement keeps it waiting on the database server: once a
// statement has waited a while (a second by default), a small window says so with a button that
// cancels the statement; it is modal to the whole application, so nothing else starts meanwhile,
// and it goes when the statement ends. Install it with db::setStatementWatcher.
class StatementProgress : public QDialog, public db::StatementWatcher {
public:
    explicit StatementProgress(QWidget *parent = nullptr);
    ~StatementProgress() override;

    // How long a statement waits before the window shows, in milliseconds.
    void setDelay(int milliseconds) { delay_ = milliseconds; }

    void waiting(const std::function<void()> &cancel) override;
    void finished() override;

    QLabel *L_Mensagem;
    QPushButton *B_Cancelar;

protected:
    // Escape and the window's close button cancel as the button does.
    void reject() override;

private:
    void cancelStatement();

    std::function<void()> cancel_; // set only while the window handles its events
    QElapsedTimer waited_;
    int delay_ = 1000;
};

} // namespace r08::ui
