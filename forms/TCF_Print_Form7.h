#pragma once

#include "forms/TCF_Global_Form7.h"
#include "platform/ui/HandlerGuard.h"

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace Ui {
class TCF_Print_Form7;
}

namespace r08::report {
class Report;
}

namespace r08::ui {
class TSpeedButton;
}

namespace r08::forms {

class TCF_Preview7;

// The preview window on screen, while one is shown; null otherwise.
inline TCF_Preview7 *CF_Preview7 = nullptr;

// The base of report windows: "&Visualiza", "&Imprime" and "&Sair" in the tool bar, and a guard that
// refuses a second report command while one runs. A derived report window declares its own
// `B_VisualizaClick` (calling this one first), which the buttons reach through the guard.
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT

public:
    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    void FormCreate(QObject *Sender) override;
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Visualiza1Click(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void B_ConfiguraClick(QObject *Sender);
    void ToolButton6Click(QObject *Sender);
    // Shows `Report` in a new preview window, modally, and releases the window afterwards.
    void Preview(QObject *Sender, report::Report &Report);

    // A report command is running.
    bool botaoClicado() const { return BotaoClicado; }

    ui::TSpeedButton *B_Visualiza;
    ui::TSpeedButton *B_Imprime;
    QFrame *Template_Separator2;
    ui::TSpeedButton *B_Sair;
    // Attached to no control: its short cuts act only in a window that attaches it.
    QMenu *Print_PopupMenu;
    QAction *Visualiza1;
    QAction *Imprime1;
    QAction *N2;
    QAction *Sair1;
    // The printer dialog, made on first use.
    QPrintDialog *PrintDialog1();

private:
    void B_VisualizaClickProtegido(QObject *Sender);
    void B_ImprimeClickProtegido(QObject *Sender);
    void runGuarded(const ui::NotifyEvent &handler, QObject *Sender);
    // After a run: the control that had the focus, or the first one, unless another took it.
    void restoreFocus(QWidget *focused);

    Ui::TCF_Print_Form7 *ui_;
    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
    QPrinter *printer_ = nullptr;
    QPrintDialog *printDialog_ = nullptr;
};

} // namespace r08::forms
