#pragma once

#include <QDialog>

#include <string>

#include "lookup/SearchStatement.h"
#include "platform/core/Variant.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace Ui {
class TF_PesquisaGlobal7;
}

namespace r08::ui {
class TDBGrid;
class TSpeedButton;
} // namespace r08::ui

namespace r08::lookup {

// The single-select search dialog: lists the rows of a caller's SELECT, lets the user narrow them
// by a search on one column and sort them by a column title, and returns one value of the row the
// user picks. Its queries run on the module's shared connection. The search text and the case
// option keep their state from one call to the next.
class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows `SQL`'s rows modally and returns, when the user confirms, the value of column
    // `ResultField` (1-based over every result column, ROWID included) of the current row, NULL
    // when the result is empty; NULL when the user cancels. `DefaultField` (1-based over every
    // result column) and `DefaultOperator` (1-based in the operator list) choose the search bar's
    // entries; `OrderField` is a column alias for the first ORDER BY line, empty for none. Errors
    // of the statement reach the caller.
    core::Variant Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const std::string &OrderField);

    // Open's work before the window is shown: the statement, the result, the search bar.
    void Prepare(const std::string &SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string &OrderField);

    std::string Predicado(const std::string &operador, const std::string &valor) const;

    // Handlers, by the names the window's design binds.
    void FormShow(QObject *Sender);
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    // Enter in the search text: the search, then the grid gets the focus.
    void Word_SearchKeyDown(QObject *Sender, int Key);
    void Word_SearchChange(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void DBGrid1TitleClick(int Column);
    void cdsMainAfterOpen();

    QFrame *Panel_ToolBar;
    ui::TSpeedButton *B_OK;
    ui::TSpeedButton *B_Cancela;
    ui::TSpeedButton *B_Localiza;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::TDBGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    // The search statement's lines are the query's.
    db::Query query;
    dataset::Provider dspMain{&query};
    dataset::ClientDataSet cdsMain;
    dataset::DataSource DataSource1{&cdsMain};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CaseOption caseOption() const;
    void openResult();

    Ui::TF_PesquisaGlobal7 *ui_;
    pgStyle style_ = pgStyle::pgWordSearch;
};

// The module's instance, made at load and released at unload.
inline TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

} // namespace r08::lookup
