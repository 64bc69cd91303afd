#include "lookup/TF_PesquisaGlobal7.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>

#include "lookup/BusyCursor.h"
#include "platform/core/Exception.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TF_PesquisaGlobal7.h"

namespace r08::lookup {

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent)
    : SearchDialog(parent), ui_(new Ui::TF_PesquisaGlobal7) {
    ui_->setupUi(this);
    DBGrid1 = ui_->DBGrid1;
    setUpSearchWindow(*ui_, DBGrid1);
    setFixedSize(506, 360);

    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
    delete ui_;
}

void TF_PesquisaGlobal7::Prepare(const std::string &SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                                 const std::string &OrderField) {
    useSharedConnection();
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

void TF_PesquisaGlobal7::openResult() {
    cdsMain.close();
    cdsMain.open();
    cdsMainAfterOpen();
}

void TF_PesquisaGlobal7::FormShow(QObject *) {
    if (style_ == pgStyle::pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::B_LocalizaClick(QObject *) {
    BusyCursor busy;
    std::vector<std::string> lines = query.sql();
    putCondition(lines, searchCondition());
    query.setSql(std::move(lines));
    openResult();
    applySingleRowRule();
}

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject *) {
    B_OK->OnClick(B_OK);
}

void TF_PesquisaGlobal7::gridDoubleClick() {
    DBGrid1DblClick(DBGrid1);
}

void TF_PesquisaGlobal7::titleClick(int column) {
    DBGrid1TitleClick(column);
}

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

} // namespace r08::lookup
