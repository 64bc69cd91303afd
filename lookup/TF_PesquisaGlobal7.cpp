#include "lookup/TF_PesquisaGlobal7.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include "data/GlobalLibrary.h"
#include "lookup/BusyCursor.h"
#include "lookup/DialogLook.h"
#include "platform/core/Exception.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TF_PesquisaGlobal7.h"

namespace r08::lookup {

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : QDialog(parent), ui_(new Ui::TF_PesquisaGlobal7) {
    ui_->setupUi(this);
    Panel_ToolBar = ui_->Panel_ToolBar;
    B_OK = ui_->B_OK;
    B_Cancela = ui_->B_Cancela;
    B_Localiza = ui_->B_Localiza;
    Panel1 = ui_->Panel1;
    ComboBox1 = ui_->ComboBox1;
    ComboBox2 = ui_->ComboBox2;
    Word_Search = ui_->Word_Search;
    RadioMaiuscula = ui_->RadioMaiuscula;
    RadioMinuscula = ui_->RadioMinuscula;
    RadioIdentico = ui_->RadioIdentico;
    DBGrid1 = ui_->DBGrid1;

    styleSearchWindow(*this, {Panel_ToolBar, ui_->Panel_TopToolBar, ui_->ToolBar1}, {B_OK, B_Cancela, B_Localiza},
                      {RadioMaiuscula, RadioMinuscula, RadioIdentico});
    setFixedSize(506, 360);
    for (const std::string &item : operatorItems())
        ComboBox2->addItem(QString::fromStdString(item));
    B_Localiza->setEnabled(false);

    DBGrid1->setDataSource(&DataSource1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);
    query.setConnection(nullptr);
    cdsMain.setProvider(&dspMain);

    B_OK->OnClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject *s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](QObject *s) { B_LocalizaClick(s); };
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guardedHandler(this, Word_Search, &TF_PesquisaGlobal7::Word_SearchChange));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runHandler(this, [&] { DBGrid1TitleClick(column); }); });
    DBGrid1->viewport()->installEventFilter(this);

    const SearchMenus menus = createSearchMenus(*this);
    PopupMenu1 = menus.PopupMenu1;
    Pesquisar1 = menus.Pesquisar1;
    OK1 = menus.OK1;
    Cancela1 = menus.Cancela1;
    PopupMenu2 = menus.PopupMenu2;
    Localizar1 = menus.Localizar1;
    connect(Pesquisar1, &QAction::triggered, this,
            ui::guardedHandler(this, Pesquisar1, &TF_PesquisaGlobal7::Pesquisar1Click));
    connect(OK1, &QAction::triggered, this, ui::guardedHandler(this, OK1, &TF_PesquisaGlobal7::OK1Click));
    connect(Cancela1, &QAction::triggered, this,
            ui::guardedHandler(this, Cancela1, &TF_PesquisaGlobal7::Cancela1Click));
    connect(Localizar1, &QAction::triggered, this,
            ui::guardedHandler(this, Localizar1, &TF_PesquisaGlobal7::Localizar1Click));
    attachContextMenus(*this, PopupMenu1, {DBGrid1}, Word_Search, PopupMenu2);
    installSearchKeys(*this, menus, Word_Search);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
    DBGrid1->viewport()->removeEventFilter(this);
    delete ui_;
}

void TF_PesquisaGlobal7::Prepare(const std::string &SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                                 const std::string &OrderField) {
    if (!data::Global_Library)
        throw core::Exception("The shared data module does not exist");
    query.setConnection(&data::Global_Library->DBXConnection);
    style_ = Style;
    cdsMain.close();
    std::vector<std::string> lines = {"SELECT * FROM (", SQL, ")", std::string(kWhereMarker),
                                      std::string(kOrderByMarker)};
    const QString order = QString::fromStdString(OrderField).trimmed();
    if (!order.isEmpty())
        lines.push_back("ORDER BY " + quotedIdentifier(order.toStdString()));
    query.setSql(std::move(lines));
    openResult();

    const bool search = Style == pgStyle::pgWordSearch;
    B_Localiza->setVisible(search);
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    // The grid takes the search bar's room when there is none.
    DBGrid1->setGeometry(0, search ? Panel1->geometry().bottom() + 1 : Panel_ToolBar->height(), width(),
                         height() - (search ? Panel1->geometry().bottom() + 1 : Panel_ToolBar->height()));
    if (search) {
        ComboBox1->clear();
        for (const dataset::Field &f : cdsMain.fields())
            ComboBox1->addItem(QString::fromStdString(f.fieldName()));
        ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        ComboBox2->setCurrentIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1 : -1);
    }
}

core::Variant TF_PesquisaGlobal7::Open(const std::string &SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style, const std::string &OrderField) {
    struct CloseResult {
        dataset::ClientDataSet &cds;
        ~CloseResult() { cds.close(); }
    } closeResult{cdsMain};
    Prepare(SQL, DefaultField, DefaultOperator, Style, OrderField);
    if (exec() != QDialog::Accepted)
        return core::Variant::null();
    if (!cdsMain.active() || cdsMain.recordCount() == 0)
        return core::Variant::null();
    const auto fields = cdsMain.fields();
    if (ResultField < 1 || ResultField > static_cast<int>(fields.size()))
        throw core::Exception("List index out of bounds (" + std::to_string(ResultField - 1) + ")");
    return fields[static_cast<std::size_t>(ResultField - 1)].value();
}

std::string TF_PesquisaGlobal7::Predicado(const std::string &operador, const std::string &valor) const {
    return lookup::Predicado(operador, valor);
}

CaseOption TF_PesquisaGlobal7::caseOption() const {
    if (RadioMinuscula->isChecked())
        return CaseOption::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseOption::Identico;
    return CaseOption::Maiusculas;
}

void TF_PesquisaGlobal7::openResult() {
    cdsMain.close();
    cdsMain.open();
    cdsMainAfterOpen();
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ui::runHandler(this, [this] { FormShow(this); });
}

void TF_PesquisaGlobal7::FormShow(QObject *) {
    if (style_ == pgStyle::pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::B_OKClick(QObject *) { accept(); }

void TF_PesquisaGlobal7::B_CancelaClick(QObject *) { reject(); }

void TF_PesquisaGlobal7::B_LocalizaClick(QObject *) {
    BusyCursor busy;
    std::vector<std::string> lines = query.sql();
    putCondition(lines, conditionLine(ComboBox1->currentText().toStdString(), ComboBox2->currentText().toStdString(),
                                      Word_Search->text().toStdString(), caseOption()));
    query.setSql(std::move(lines));
    openResult();
    // The single-row rule: one row confirms; two or more end the user's action here.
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

void TF_PesquisaGlobal7::Pesquisar1Click(QObject *) { B_Localiza->OnClick(B_Localiza); }

void TF_PesquisaGlobal7::OK1Click(QObject *) { B_OK->OnClick(B_OK); }

void TF_PesquisaGlobal7::Cancela1Click(QObject *) { B_Cancela->OnClick(B_Cancela); }

void TF_PesquisaGlobal7::Localizar1Click(QObject *Sender) { Word_SearchKeyDown(Sender, Qt::Key_Return); }

void TF_PesquisaGlobal7::Word_SearchKeyDown(QObject *, int Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    B_Localiza->OnClick(B_Localiza);
    if (isVisible())
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchChange(QObject *) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject *) { B_OK->OnClick(B_OK); }

void TF_PesquisaGlobal7::DBGrid1TitleClick(int Column) {
    const auto &columns = DBGrid1->dataModel()->shownColumns();
    if (Column < 0 || Column >= static_cast<int>(columns.size()))
        return;
    const std::string field = columns[static_cast<std::size_t>(Column)].fieldName;
    BusyCursor busy;
    std::vector<std::string> lines = query.sql();
    putOrderBy(lines, field);
    query.setSql(std::move(lines));
    openResult();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen() {
    std::vector<ui::GridColumn> columns;
    for (const dataset::Field &f : cdsMain.fields()) {
        const QString name = QString::fromStdString(f.fieldName());
        columns.push_back({f.fieldName(), name, -1, name.toUpper() != QLatin1String("ROWID")});
    }
    DBGrid1->setColumns(std::move(columns));
}

bool TF_PesquisaGlobal7::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::runHandler(this, [this] { DBGrid1DblClick(DBGrid1); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace r08::lookup
