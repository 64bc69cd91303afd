#include "lookup/TF_PesquisaGlobal7Report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>

#include "lookup/BusyCursor.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/BusyFlag.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TF_PesquisaGlobal7Report.h"

namespace r08::lookup {

namespace {

enum SelMode { SelectAll, DeselectAll, Invert };

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent)
    : SearchDialog(parent), ui_(new Ui::TF_PesquisaGlobal7Report) {
    ui_->setupUi(this);
    pnlAtivo = ui_->pnlAtivo;
    chkAtivos = ui_->chkAtivos;
    chkInativos = ui_->chkInativos;
    cxGrid1DBTableView1 = ui_->cxGrid1DBTableView1;
    pnlMultiplasSelecao = ui_->pnlMultiplasSelecao;
    b_SelecionarTodos = ui_->b_SelecionarTodos;
    b_DesmarcarTodos = ui_->b_DesmarcarTodos;
    b_InverterSelecao = ui_->b_InverterSelecao;
    setUpSearchWindow(*ui_, cxGrid1DBTableView1);
    setFixedSize(526, 380);

    const std::pair<ui::TSpeedButton *, const char *> pictures[] = {
        {b_SelecionarTodos, ":/lookup/glyphs/selecionar_todos.png"},
        {b_DesmarcarTodos, ":/lookup/glyphs/desmarcar_todos.png"},
        {b_InverterSelecao, ":/lookup/glyphs/inverter_selecao.png"}};
    for (const auto &[button, picture] : pictures) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(QString::fromLatin1(picture)));
        button->setIconSize(QSize(16, 16));
    }

    ui::TDBGrid *grid = cxGrid1DBTableView1;
    grid->verticalHeader()->hide(); // this grid has no row indicator
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->OnCustomDrawCell = [this](ui::CustomDrawCell &cell) { cxGrid1DBTableView1CustomDrawCell(cell); };
    columns_[grdColunSelecionado].checkBox = true;
    columns_[grdColunSelecionado].width = 41;

    b_SelecionarTodos->OnClick = [this](QObject *s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject *s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject *s) { b_InverterSelecaoClick(s); };
    connect(chkAtivos, &QCheckBox::toggled, this,
            ui::guardedHandler(this, chkAtivos, &TF_PesquisaGlobal7Report::chkAtivosClick));
    connect(chkInativos, &QCheckBox::toggled, this,
            ui::guardedHandler(this, chkInativos, &TF_PesquisaGlobal7Report::chkInativosClick));

    FormCreate(this);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() {
    delete ui_;
}

void TF_PesquisaGlobal7Report::FormCreate(QObject *) {
    InicializarParametros();
}

void TF_PesquisaGlobal7Report::InicializarParametros() {
    parametrosPesquisa = TParametrosPesquisa();
}

std::vector<std::string> TF_PesquisaGlobal7Report::baseLines() const {
    return {"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", std::string(kWhereMarker),
            std::string(kOrderByMarker)};
}

void TF_PesquisaGlobal7Report::MontarConsultaBase() {
    useSharedConnection();
    cdsMain.close();
    query.setSql(baseLines());
    cdsMain.open();
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal7Report::Open() {
    std::optional<std::vector<std::string>> list;
    try {
        prepare();
        if (exec() == QDialog::Accepted) {
            list.emplace();
            collect(*list);
        }
    } catch (const std::exception &) {
        // Not shown to the user: no list when it failed before the user confirmed, the list as far
        // as it was filled when it failed while collecting.
    }
    InicializarParametros();
    cdsMain.close();
    return list;
}

void TF_PesquisaGlobal7Report::prepare() {
    const TParametrosPesquisa &p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    // The grid fills what the bottom strip leaves.
    const int top = Panel1->geometry().bottom() + 1;
    cxGrid1DBTableView1->setGeometry(0, top, width(),
                                     (multi ? pnlMultiplasSelecao->geometry().top() : height()) - top);
    columns_[grdColunSelecionado].visible = multi;

    if (parametrosPesquisa.nomeCampoAtivo.empty() && upperAZ(p.Sql).find("ATIVO") != std::string::npos)
        parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    const std::string &ativo = parametrosPesquisa.nomeCampoAtivo;
    pnlAtivo->setVisible(!ativo.empty());
    if (!ativo.empty())
        columns_[grdAtivo].fieldName = ativo;

    MontarConsultaBase();

    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    ComboBox1->clear();
    int activeEntry = -1;
    const auto fields = cdsMain.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string &name = fields[i].fieldName();
        ComboBox1->addItem(QString::fromStdString(name));
        if (upperAZ(name) == ativo)
            activeEntry = static_cast<int>(i);
        const std::size_t column = multi ? i : i + 1;
        if (column >= columns_.size())
            throw core::Exception("The result has more columns than the grid");
        columns_[column].fieldName = name;
        columns_[column].title = QString::fromStdString(name);
    }
    if (activeEntry >= 0)
        ComboBox1->removeItem(activeEntry);
    const int k = ComboBox1->count();
    const int m = multi ? k - 1 : k;
    for (int c = 1; c < grdAtivo; ++c)
        columns_[static_cast<std::size_t>(c)].visible = c <= m;
    columns_[grdAtivo].visible = false;
    if (multi)
        columns_[grdColunSelecionado].title.clear();
    cxGrid1DBTableView1->setColumns({columns_.begin(), columns_.end()});
    sortColumn_ = -1;
    cxGrid1DBTableView1->horizontalHeader()->setSortIndicatorShown(false);

    // Few columns share the grid's width; more are each as wide as their content.
    QHeaderView *header = cxGrid1DBTableView1->horizontalHeader();
    header->setMinimumSectionSize(10);
    if (k > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1DBTableView1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    header->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
    cxGrid1DBTableView1->setColumnWidth(grdColunSelecionado, 41);
    if (cxGrid1DBTableView1->columnWidth(1) < 50)
        cxGrid1DBTableView1->setColumnWidth(1, 50);

    for (int i = 0; i < ComboBox1->count(); ++i)
        if (upperAZ(ComboBox1->itemText(i).toStdString()) == "SEL") {
            ComboBox1->removeItem(i);
            break;
        }
    const auto choose = [](QComboBox *box, const core::Variant &position) {
        const std::int64_t n = position.isNull() ? 0 : position.toInt64();
        box->setCurrentIndex(n >= 1 && n <= box->count() ? static_cast<int>(n - 1) : -1);
    };
    choose(ComboBox1, parametrosPesquisa.DefaultField);
    choose(ComboBox2, parametrosPesquisa.DefaultOperator);
}

void TF_PesquisaGlobal7Report::collect(std::vector<std::string> &list) {
    if (!cdsMain.active() || cdsMain.recordCount() == 0)
        return;
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    const std::size_t returned = static_cast<std::size_t>(ResultField + (multi ? 1 : 0));
    const auto valueOf = [&] {
        const auto fields = cdsMain.fields();
        if (returned >= fields.size())
            throw core::Exception("List index out of bounds (" + std::to_string(returned) + ")");
        return db::valueAsString(fields[returned].value());
    };
    if (!multi) {
        list.push_back(valueOf());
        return;
    }
    if (cdsMain.recordCount() == 1) {
        cdsMain.first();
        list.push_back(valueOf());
        return;
    }
    // The statement's order, whatever order the user gave the grid.
    cdsMain.clearSort();
    for (cdsMain.first(); !cdsMain.eof(); cdsMain.next())
        if (cdsMain.fieldByName("SEL").asFloat() == 1)
            list.push_back(valueOf());
}

void TF_PesquisaGlobal7Report::done(int result) {
    if (result != QDialog::Accepted)
        InicializarParametros();
    QDialog::done(result);
}

void TF_PesquisaGlobal7Report::FormShow(QObject *) {
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The first search lists the rows; it never closes the window.
    search(false);
}

void TF_PesquisaGlobal7Report::search(bool singleRowRule) {
    const bool activeFilterOffered = !pnlAtivo->isHidden();
    if (activeFilterOffered && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                        ui::MessageIcon::Information, this);
        return;
    }
    BusyCursor busy;
    std::vector<std::string> lines = baseLines();
    putCondition(lines, searchCondition());
    if (activeFilterOffered) {
        // After the ORDER BY marker (a comment) the line continues the WHERE condition.
        const std::string &ativo = parametrosPesquisa.nomeCampoAtivo;
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            lines.push_back(" AND " + ativo + " = 1 ");
        else if (!chkAtivos->isChecked() && chkInativos->isChecked())
            lines.push_back(" AND " + ativo + " = 0 ");
        else
            lines.emplace_back();
    }
    cdsMain.close();
    query.setSql(std::move(lines));
    cdsMain.open();
    // The user's header sort holds over every search.
    if (sortColumn_ >= 0)
        cdsMain.sortBy(
            cxGrid1DBTableView1->dataModel()->shownColumns()[static_cast<std::size_t>(sortColumn_)].fieldName,
            sortAscending_);
    if (singleRowRule)
        applySingleRowRule();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject *) {
    search(!vAtualizandoCheck);
}

void TF_PesquisaGlobal7Report::checkBoxSearch() {
    const ui::BusyFlag busy(vAtualizandoCheck); // given back however the search ends
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal7Report::chkAtivosClick(QObject *) {
    checkBoxSearch();
}

void TF_PesquisaGlobal7Report::chkInativosClick(QObject *) {
    checkBoxSearch();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject *) {
    if (!cdsMain.active() || cdsMain.recordCount() == 0)
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        cdsMain.edit();
        cdsMain.fieldByName("SEL").setAsString("1");
        cdsMain.post();
    }
    B_OK->OnClick(B_OK);
}

void TF_PesquisaGlobal7Report::gridDoubleClick() {
    cxGrid1DBTableView1DblClick(cxGrid1DBTableView1);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(ui::CustomDrawCell &Cell) {
    if (Cell.selected) {
        Cell.textColor = Qt::white;
        Cell.background = QColor(10, 36, 106);
        return;
    }
    const bool active = cxGrid1DBTableView1->dataModel()->cellText(Cell.row, grdAtivo) == QLatin1String("1");
    Cell.textColor = active || pnlAtivo->isHidden() ? QColor(Qt::black) : QColor(Qt::red);
}

void TF_PesquisaGlobal7Report::setEverySel(int mode) {
    if (!cdsMain.active() || cdsMain.recordCount() == 0)
        return;
    const int remembered = cdsMain.recNo();
    // Row by row in the order the grid shows them.
    for (int row = 1; row <= cdsMain.recordCount(); ++row) {
        cdsMain.setRecNo(row);
        dataset::Field &sel = cdsMain.fieldByName("SEL");
        const bool ticked = mode == SelectAll || (mode == Invert && sel.asFloat() == 0);
        cdsMain.edit();
        sel.setAsString(ticked ? "1" : "0");
        cdsMain.post();
    }
    cdsMain.setRecNo(remembered);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(QObject *) {
    setEverySel(SelectAll);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(QObject *) {
    setEverySel(DeselectAll);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(QObject *) {
    setEverySel(Invert);
}

void TF_PesquisaGlobal7Report::titleClick(int column) {
    const auto &shown = cxGrid1DBTableView1->dataModel()->shownColumns();
    if (!cdsMain.active() || column < 0 || column >= static_cast<int>(shown.size()) ||
        column == grdColunSelecionado || shown[static_cast<std::size_t>(column)].fieldName.empty())
        return;
    // The grid's own sorting, in memory: ascending first, a second click on the same title reverses.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    cdsMain.sortBy(shown[static_cast<std::size_t>(column)].fieldName, sortAscending_);
    QHeaderView *header = cxGrid1DBTableView1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace r08::lookup
