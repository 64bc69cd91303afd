#pragma once

#include <QDialog>

#include <initializer_list>
#include <string>

#include "lookup/SearchStatement.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace r08::ui {
class TDBGrid;
class TSpeedButton;
} // namespace r08::ui

namespace r08::lookup {

// What the two search dialogs have in common: the tool bar (OK, Cancela, Localizar) with its look,
// the search bar (column, operator, text, case options), the two context menus and the keyboard
// map, the result the grid shows, and the handlers that act the same in both. A dialog builds its
// window from its own design, hands the design over with setUpSearchWindow, and keeps what differs:
// how it opens and shows, what its search adds to the statement, what a title click and a double
// click in the grid do.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    ~SearchDialog() override;

    std::string Predicado(const std::string &operador, const std::string &valor) const;

    // Handlers, by the names the windows' designs bind; the abstract ones are each dialog's own.
    virtual void FormShow(QObject *Sender) = 0;
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    virtual void B_LocalizaClick(QObject *Sender) = 0;
    void Pesquisar1Click(QObject *Sender);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    // Enter in the search text: the search, then the grid gets the focus.
    void Word_SearchKeyDown(QObject *Sender, int Key);
    void Word_SearchChange(QObject *Sender);

    QFrame *Panel_ToolBar = nullptr;
    ui::TSpeedButton *B_OK = nullptr;
    ui::TSpeedButton *B_Cancela = nullptr;
    ui::TSpeedButton *B_Localiza = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    // The search statement's lines are the query's.
    db::Query query;
    dataset::Provider dspMain{&query};
    dataset::ClientDataSet cdsMain;
    dataset::DataSource DataSource1{&cdsMain};

protected:
    explicit SearchDialog(QWidget *parent);

    // Takes the shared controls from the dialog's design, which names them alike in both dialogs,
    // and sets them up; `grid` is the dialog's grid.
    template <class Design> void setUpSearchWindow(Design &design, ui::TDBGrid *grid) {
        Panel_ToolBar = design.Panel_ToolBar;
        B_OK = design.B_OK;
        B_Cancela = design.B_Cancela;
        B_Localiza = design.B_Localiza;
        Panel1 = design.Panel1;
        ComboBox1 = design.ComboBox1;
        ComboBox2 = design.ComboBox2;
        Word_Search = design.Word_Search;
        RadioMaiuscula = design.RadioMaiuscula;
        RadioMinuscula = design.RadioMinuscula;
        RadioIdentico = design.RadioIdentico;
        setUpSharedControls(grid, {Panel_ToolBar, design.Panel_TopToolBar, design.ToolBar1});
    }

    // The query on the module's shared connection; an error when the module has none.
    void useSharedConnection();
    // The condition line of the search bar as it stands: column, operator, text and case option.
    std::string searchCondition() const;
    // After a search reopened the result: one row confirms, two or more end the user's action
    // with the first row current.
    void applySingleRowRule();

    // A click on a column title and a double click in the grid, through the handler guard.
    virtual void titleClick(int column) = 0;
    virtual void gridDoubleClick() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpSharedControls(ui::TDBGrid *grid, std::initializer_list<QFrame *> whitePanels);
    void styleWindow(std::initializer_list<QFrame *> whitePanels);
    void createMenus();
    void attachContextMenus();
    // The keyboard map, seen before the control that has the focus: Esc cancels, F3 searches,
    // Enter finds in the search text and confirms elsewhere (each through its menu item, while
    // enabled).
    bool previewKey(QWidget *target, QKeyEvent *event);
    CaseOption caseOption() const;

    ui::TDBGrid *grid_ = nullptr;
    bool swallowRelease_ = false;
};

} // namespace r08::lookup
