#include "forms/TCF_Global_Form7.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "platform/dataset/ProviderFlagOps.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"
#include "ui_TCF_Global_Form7.h"

namespace r08::forms {

namespace {

void paintWhite(QWidget *w) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::TCF_Global_Form7) {
    ui_->setupUi(this);
    Panel_ToolBar = ui_->Panel_ToolBar;
    Bevel_Panel = ui_->Bevel_Panel;
    Panel_TopToolBar = ui_->Panel_TopToolBar;
    ToolBar1 = ui_->ToolBar1;
    Template_Separator1 = ui_->Template_Separator1;
    Panel_Separator_1 = ui_->Panel_Separator_1;
    for (QWidget *w : {static_cast<QWidget *>(Panel_ToolBar), static_cast<QWidget *>(Panel_TopToolBar),
                       static_cast<QWidget *>(ToolBar1), static_cast<QWidget *>(Panel_Separator_1)})
        paintWhite(w);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);
    setFont(ui::designFont("MS Sans Serif", 11));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(615, 335);
    // Keyboard preview: the window sees each key before the control that has the focus.
    new ui::KeyPreview(this, [this](QWidget *target, QKeyEvent *event) { return previewKey(target, event); });
}

TCF_Global_Form7::~TCF_Global_Form7() {
    delete ui_;
}

void TCF_Global_Form7::AfterConstruction() {
    if (created_)
        return;
    created_ = true;
    FormCreate(this);
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &Key) {
    if (Key != QChar(13))
        return;
    QWidget *active = QApplication::focusWidget();
    if (auto *grid = qobject_cast<ui::TDBGrid *>(active)) {
        // In a grid Enter moves to the next column, from the last back to the first; the grid gets
        // the key as well.
        const int columns = grid->model()->columnCount();
        if (columns > 0)
            grid->setSelectedIndex((grid->SelectedIndex() + 1) % columns);
        return;
    }
    Key = QChar(0);
    focusNextChild();
}

void TCF_Global_Form7::FormCreate(QObject *) {
}

void TCF_Global_Form7::FormShow(QObject *) {
}

void TCF_Global_Form7::SetFlagKey(dataset::ClientDataSet &DataSet, const std::vector<std::string> &Keys) {
    dataset::setFlagKey(DataSet, Keys);
}

void TCF_Global_Form7::SetFlagField(dataset::ClientDataSet &DataSet, const std::vector<std::string> &Field,
                                    dataset::TProviderFlags Flags) {
    dataset::setFlagField(DataSet, Field, Flags);
}

bool TCF_Global_Form7::previewKey(QWidget *target, QKeyEvent *event) {
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    QChar key = text.front();
    bool swallowed = false;
    ui::runHandler(this, [&] {
        FormKeyPress(target, key);
        swallowed = key.isNull();
    });
    return swallowed;
}

void TCF_Global_Form7::showEvent(QShowEvent *event) {
    AfterConstruction();
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
    ui::runHandler(this, [this] { FormShow(this); });
}

void TCF_Global_Form7::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TCF_Global_Form7::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The strip is aligned to the top: it spans the window.
    const int w = width();
    Panel_ToolBar->resize(w, Panel_ToolBar->height());
    Panel_TopToolBar->resize(w, Panel_TopToolBar->height());
    ToolBar1->resize(w, ToolBar1->height());
    Bevel_Panel->setGeometry(0, Panel_ToolBar->height() - Bevel_Panel->height(), w, Bevel_Panel->height());
}

void TCF_Global_Form7::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

} // namespace r08::forms
