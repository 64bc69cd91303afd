#include "forms/TCF_Print_Form7.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

#include "forms/TCF_Preview7.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TCF_Print_Form7.h"

namespace r08::forms {

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent), ui_(new Ui::TCF_Print_Form7) {
    const QRect toolBar = ToolBar1->geometry();
    ui_->setupUi(ToolBar1);
    ToolBar1->setGeometry(toolBar);
    B_Visualiza = ui_->B_Visualiza;
    B_Imprime = ui_->B_Imprime;
    Template_Separator2 = ui_->Template_Separator2;
    B_Sair = ui_->B_Sair;
    for (ui::TSpeedButton *b : {B_Visualiza, B_Imprime, B_Sair}) {
        b->setFont(ui::designFont("MS Sans Serif", 11, true));
        b->setCaptionColor(QColor(0x00, 0x00, 0x80));
        // No picture in the base: the caption stands alone.
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    setWindowTitle(QStringLiteral("Relatorio"));
    // System menu only: no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(481, 199);

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName("Print_PopupMenu");
    const auto item = [this](const char *name, const QString &caption, const QKeySequence &shortcut,
                             void (TCF_Print_Form7::*handler)(QObject *)) {
        QAction *action = Print_PopupMenu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, ui::guardedHandler(this, action, handler));
        return action;
    };
    Visualiza1 = item("Visualiza1", QStringLiteral("&Visualiza"), QKeySequence("Ctrl+I"),
                      &TCF_Print_Form7::Visualiza1Click);
    Imprime1 =
        item("Imprime1", QStringLiteral("&Imprime"), QKeySequence("Ctrl+P"), &TCF_Print_Form7::Imprime1Click);
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName("N2");
    Sair1 = item("Sair1", QStringLiteral("&Sair"), QKeySequence("Ctrl+F4"), &TCF_Print_Form7::Sair1Click);

    // The handlers the window definition binds by name; a derived window's own methods of these
    // names are reached through the virtual call, and a derived window may bind others before
    // FormCreate saves them.
    B_Visualiza->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };
}

TCF_Print_Form7::~TCF_Print_Form7() {
    delete printDialog_; // before the printer it works on
    delete printer_;
    delete ui_;
}

void TCF_Print_Form7::FormCreate(QObject *Sender) {
    TCF_Global_Form7::FormCreate(Sender);
    // The window is not on screen while it is being made, so there is nothing to draw first.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject *sender) { B_VisualizaClickProtegido(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClickProtegido(sender); };
    BotaoClicado = false;
}

void TCF_Print_Form7::B_VisualizaClickProtegido(QObject *Sender) {
    runGuarded(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::B_ImprimeClickProtegido(QObject *Sender) {
    runGuarded(EventoImprimeFilho, Sender);
}

void TCF_Print_Form7::runGuarded(const ui::NotifyEvent &handler, QObject *Sender) {
    // The control that has the focus loses it first, so its exit handling runs before the report;
    // it gets it back afterwards, so that the keyboard works again without a click.
    const QPointer<QWidget> focused = focusWidget();
    if (focused)
        focused->clearFocus();
    struct GiveFocusBack {
        TCF_Print_Form7 &form;
        const QPointer<QWidget> &focused;
        ~GiveFocusBack() { form.restoreFocus(focused); }
    } giveFocusBack{*this, focused};
    if (BotaoClicado)
        ui::silentAbort();
    BotaoClicado = true;
    try {
        if (handler)
            handler(Sender);
    } catch (...) {
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TCF_Print_Form7::restoreFocus(QWidget *focused) {
    if (BotaoClicado || !isVisible() || focusWidget())
        return;
    if (focused && focused->isVisible() && focused->isEnabled() && focused->window() == this)
        focused->setFocus(Qt::OtherFocusReason);
    else
        focusNextPrevChild(true);
}

void TCF_Print_Form7::B_VisualizaClick(QObject *) {
}

void TCF_Print_Form7::B_ImprimeClick(QObject *) {
}

void TCF_Print_Form7::B_SairClick(QObject *) {
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject *) {
    B_Visualiza->Click();
}

void TCF_Print_Form7::Imprime1Click(QObject *) {
    B_Imprime->Click();
}

void TCF_Print_Form7::Sair1Click(QObject *) {
    B_Sair->Click();
}

QPrintDialog *TCF_Print_Form7::PrintDialog1() {
    if (!printDialog_) {
        printer_ = new QPrinter(QPrinter::HighResolution);
        printDialog_ = new QPrintDialog(printer_, this);
        printDialog_->setObjectName("PrintDialog1");
        printDialog_->setOptions(QAbstractPrintDialog::PrintPageRange);
    }
    return printDialog_;
}

void TCF_Print_Form7::B_ConfiguraClick(QObject *) {
    PrintDialog1()->exec();
}

void TCF_Print_Form7::ToolButton6Click(QObject *) {
    close();
}

void TCF_Print_Form7::Preview(QObject *, report::Report &Report) {
    // Released when Execute returns, and when it fails.
    std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(this));
    CF_Preview7 = preview.get();
    struct Forget {
        ~Forget() { CF_Preview7 = nullptr; }
    } forget;
    preview->Execute(Report);
}

} // namespace r08::forms
