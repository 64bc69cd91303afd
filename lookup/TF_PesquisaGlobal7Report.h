#pragma once

#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "lookup/SearchStatement.h"
#include "platform/core/Variant.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace Ui {
class TF_PesquisaGlobal7Report;
}

namespace r08::ui {
class TDBGrid;
class TSpeedButton;
struct CustomDrawCell;
} // namespace r08::ui

namespace r08::lookup {

// The call contract of the multi-select search dialog. Every call of Open ends with these fields
// back at their reset values (the initialisers).
struct TParametrosPesquisa {
    // The caller's SELECT, without a trailing semicolon. Multi-select: the first column is "0 SEL",
    // the returned column comes right after it; single choice: the returned column comes first. An
    // active-flag column (1 active, 0 inactive) comes last. At most nine other columns are shown.
    std::string Sql;
    core::Variant ResultField = core::Variant::fromInt32(1);     // not read by the dialog
    core::Variant DefaultField = core::Variant::fromInt32(2);    // 1-based in the search-column list
    core::Variant DefaultOperator = core::Variant::fromInt32(3); // 1-based in the operator list; 3 "Contendo"
    // The active-flag column; empty: "ATIVO" when the statement mentions it anywhere.
    std::string nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch; // not read: the search bar is always offered
    bool utilizaMultiplasSelecao = false;
};

// The multi-select search dialog: lists the rows of the caller's SELECT, narrowed by the search bar
// and the active/inactive filter, and returns the key values of the rows the user ticks (or of the
// current row, in single-choice mode) as texts. The module keeps one instance; a caller fills
// `parametrosPesquisa` and calls Open.
class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT

public:
    // The grid's columns: the check box bound to SEL, nine data columns, the hidden active flag.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;
    static constexpr int kGridColumns = 11;

    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Shows the dialog modally with `parametrosPesquisa`. No list: the user cancelled, or the
    // statement failed before the user confirmed. A list, possibly empty: the user confirmed; the
    // values in the statement's order, numbers in plain notation, NULL as empty text. An error
    // while collecting returns the list as far as it was filled. The parameters are reset on
    // every way out.
    std::optional<std::vector<std::string>> Open();

    std::string Predicado(const std::string &operador, const std::string &valor) const;
    // Replaces the statement by the caller's statement wrapped with the two markers, and opens it.
    void MontarConsultaBase();
    void InicializarParametros();

    TParametrosPesquisa parametrosPesquisa;
    // 0-based index of the returned column, counted after SEL in multi-select mode.
    int ResultField = 0;
    // A search runs because an active/inactive box changed: the single-row rule is off.
    bool vAtualizandoCheck = false;

    // Handlers, by the names the window's design binds.
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void Word_SearchKeyDown(QObject *Sender, int Key);
    void Word_SearchChange(QObject *Sender);
    void chkAtivosClick(QObject *Sender);
    void chkInativosClick(QObject *Sender);
    void cxGrid1DBTableView1DblClick(QObject *Sender);
    void cxGrid1DBTableView1CustomDrawCell(ui::CustomDrawCell &Cell);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);

    QFrame *Panel_ToolBar;
    ui::TSpeedButton *B_OK;
    ui::TSpeedButton *B_Cancela;
    ui::TSpeedButton *B_Localiza;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::TDBGrid *cxGrid1DBTableView1;
    QFrame *pnlMultiplasSelecao;
    ui::TSpeedButton *b_SelecionarTodos;
    ui::TSpeedButton *b_DesmarcarTodos;
    ui::TSpeedButton *b_InverterSelecao;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    db::Query query;
    dataset::Provider dspMain{&query};
    dataset::ClientDataSet cdsMain;
    dataset::DataSource DataSource1{&cdsMain};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing in any way but OK resets the parameters.
    void done(int result) override;

private:
    void prepare();
    void collect(std::vector<std::string> &list);
    void search(bool singleRowRule);
    void checkBoxSearch();
    CaseOption caseOption() const;
    std::vector<std::string> baseLines() const;
    void setEverySel(int mode);
    void sortByTitle(int column);

    Ui::TF_PesquisaGlobal7Report *ui_;
    std::array<ui::GridColumn, kGridColumns> columns_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool swallowRelease_ = false;
};

// The module's instance, made at load and released at unload.
inline TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

} // namespace r08::lookup
