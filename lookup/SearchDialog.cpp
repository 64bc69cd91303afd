#include "lookup/SearchDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "data/GlobalLibrary.h"
#include "platform/core/Exception.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"

namespace r08::lookup {

SearchDialog::SearchDialog(QWidget *parent) : QDialog(parent) {
}

SearchDialog::~SearchDialog() {
    if (grid_)
        grid_->viewport()->removeEventFilter(this);
}

void SearchDialog::setUpSharedControls(ui::TDBGrid *grid, std::initializer_list<QFrame *> whitePanels) {
    grid_ = grid;
    styleWindow(whitePanels);
    for (const std::string &item : operatorItems())
        ComboBox2->addItem(QString::fromStdString(item));
    B_Localiza->setEnabled(false);

    grid->setDataSource(&DataSource1);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionsClickable(true);
    cdsMain.setProvider(&dspMain);

    B_OK->OnClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject *s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](QObject *s) { B_LocalizaClick(s); };
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guardedHandler(this, Word_Search, &SearchDialog::Word_SearchChange));
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runHandler(this, [&] { titleClick(column); }); });
    grid->viewport()->installEventFilter(this);

    createMenus();
    attachContextMenus();
    new ui::KeyPreview(this, [this](QWidget *target, QKeyEvent *event) { return previewKey(target, event); });
}

void SearchDialog::styleWindow(std::initializer_list<QFrame *> whitePanels) {
    setFont(ui::designFont("MS Sans Serif", 11));
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);
    // A modal lookup: a title bar with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    for (QFrame *panel : whitePanels) {
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        panel->setAutoFillBackground(true);
    }
    for (ui::TSpeedButton *button : {B_OK, B_Cancela, B_Localiza}) {
        button->setCaptionColor(QColor(0x00, 0x00, 0x80));
        button->setFont(ui::designFont("MS Sans Serif", 11, true));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    for (QRadioButton *option : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        option->setFont(ui::designFont("Tahoma", 9, true));
}

void SearchDialog::createMenus() {
    const auto item = [](QMenu *menu, const char *name, const char *caption, QKeySequence shortcut) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Pesquisar1 = item(PopupMenu1, "Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = item(PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = item(PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Localizar1 = item(PopupMenu2, "Localizar1", "Localizar", QKeySequence(Qt::Key_Return));

    connect(Pesquisar1, &QAction::triggered, this,
            ui::guardedHandler(this, Pesquisar1, &SearchDialog::Pesquisar1Click));
    connect(OK1, &QAction::triggered, this, ui::guardedHandler(this, OK1, &SearchDialog::OK1Click));
    connect(Cancela1, &QAction::triggered, this,
            ui::guardedHandler(this, Cancela1, &SearchDialog::Cancela1Click));
    connect(Localizar1, &QAction::triggered, this,
            ui::guardedHandler(this, Localizar1, &SearchDialog::Localizar1Click));
}

// The window's menu on the window and the grid; the search text's own on the search text.
void SearchDialog::attachContextMenus() {
    const auto attach = [](QWidget *w, QMenu *menu) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [w, menu](const QPoint &at) { menu->popup(w->mapToGlobal(at)); });
    };
    attach(this, PopupMenu1);
    attach(grid_, PopupMenu1);
    attach(Word_Search, PopupMenu2);
}

bool SearchDialog::previewKey(QWidget *target, QKeyEvent *event) {
    const auto run = [](QAction *action) {
        if (action->isEnabled())
            action->trigger();
        return true;
    };
    const int key = event->key();
    if (key == Qt::Key_Escape)
        return run(Cancela1);
    if (key == Qt::Key_F3)
        return run(Pesquisar1);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return run(target == Word_Search ? Localizar1 : OK1);
    return false;
}

std::string SearchDialog::Predicado(const std::string &operador, const std::string &valor) const {
    return lookup::Predicado(operador, valor);
}

void SearchDialog::useSharedConnection() {
    if (!data::Global_Library)
        throw core::Exception("The shared data module does not exist");
    query.setConnection(&data::Global_Library->DBXConnection);
}

CaseOption SearchDialog::caseOption() const {
    if (RadioMinuscula->isChecked())
        return CaseOption::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseOption::Identico;
    return CaseOption::Maiusculas;
}

std::string SearchDialog::searchCondition() const {
    return conditionLine(ComboBox1->currentText().toStdString(), ComboBox2->currentText().toStdString(),
                         Word_Search->text().toStdString(), caseOption());
}

void SearchDialog::applySingleRowRule() {
    if (cdsMain.recordCount() == 0)
        return;
    cdsMain.first();
    if (cdsMain.recordCount() == 1) {
        B_OKClick(this);
        return;
    }
    cdsMain.first();
    ui::silentAbort();
}

void SearchDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ui::runHandler(this, [this] { FormShow(this); });
}

void SearchDialog::B_OKClick(QObject *) {
    accept();
}

void SearchDialog::B_CancelaClick(QObject *) {
    reject();
}

void SearchDialog::Pesquisar1Click(QObject *) {
    B_Localiza->OnClick(B_Localiza);
}

void SearchDialog::OK1Click(QObject *) {
    B_OK->OnClick(B_OK);
}

void SearchDialog::Cancela1Click(QObject *) {
    B_Cancela->OnClick(B_Cancela);
}

void SearchDialog::Localizar1Click(QObject *Sender) {
    Word_SearchKeyDown(Sender, Qt::Key_Return);
}

void SearchDialog::Word_SearchKeyDown(QObject *, int Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    B_Localiza->OnClick(B_Localiza);
    if (isVisible())
        grid_->setFocus();
}

void SearchDialog::Word_SearchChange(QObject *) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event) {
    if (grid_ && watched == grid_->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The release that ends the double click is no click of its own (it would toggle a
            // tick back).
            swallowRelease_ = true;
            ui::runHandler(this, [this] { gridDoubleClick(); });
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress)
            swallowRelease_ = false;
        if (event->type() == QEvent::MouseButtonRelease && swallowRelease_) {
            swallowRelease_ = false;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace r08::lookup
