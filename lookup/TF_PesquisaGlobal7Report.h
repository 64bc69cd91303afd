#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "lookup/SearchDialog.h"
#include "platform/core/Variant.h"
#include "platform/ui/DataSetModel.h"

class QCheckBox;

namespace Ui {
class TF_PesquisaGlobal7Report;
}

namespace r08::ui {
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
class TF_PesquisaGlobal7Report : public SearchDialog {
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

    // Replaces the statement by the caller's statement wrapped with the two markers, and opens it.
    void MontarConsultaBase();
    void InicializarParametros();

    TParametrosPesquisa parametrosPesquisa;
    // 0-based index of the returned column, counted after SEL in multi-select mode.
    int ResultField = 0;
    // A search runs because an active/inactive box changed: the single-row rule is off.
    bool vAtualizandoCheck = false;

    // Handlers of this dialog, by the names the window's design binds (the shared ones are
    // SearchDialog's).
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    void chkAtivosClick(QObject *Sender);
    void chkInativosClick(QObject *Sender);
    void cxGrid1DBTableView1DblClick(QObject *Sender);
    void cxGrid1DBTableView1CustomDrawCell(ui::CustomDrawCell &Cell);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);

    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    ui::TDBGrid *cxGrid1DBTableView1;
    QFrame *pnlMultiplasSelecao;
    ui::TSpeedButton *b_SelecionarTodos;
    ui::TSpeedButton *b_DesmarcarTodos;
    ui::TSpeedButton *b_InverterSelecao;

protected:
    // A title click sorts the grid in memory, not the statement.
    void titleClick(int column) override;
    void gridDoubleClick() override;
    // Closing in any way but OK resets the parameters.
    void done(int result) override;

private:
    void prepare();
    void collect(std::vector<std::string> &list);
    void search(bool singleRowRule);
    void checkBoxSearch();
    std::vector<std::string> baseLines() const;
    void setEverySel(int mode);

    Ui::TF_PesquisaGlobal7Report *ui_;
    std::array<ui::GridColumn, kGridColumns> columns_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

// The module's instance, made at load and released at unload.
inline TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

} // namespace r08::lookup
