#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"
#include "platform/core/IntConvert.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TF_RMapeamentoCamaraResfriamentoV6.h"

static void initReportResources() { Q_INIT_RESOURCE(camara_resfriamento); }

namespace r08::reports {

namespace {

std::vector<std::string> statementLines(const char *name) {
    QFile file(QString(":/reports/camara_resfriamento/sql/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw core::Exception(std::string("the report statement ") + name + " is missing from the resources");
    std::vector<std::string> lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string trimmed(const std::string &s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

TF_RMapeamentoCamaraResfriamentoV6::TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent)
    : TCF_Print_Form7(parent), ui_(new Ui::TF_RMapeamentoCamaraResfriamentoV6) {
    initReportResources();
    if (!data::Global_Library)
        throw core::Exception("the shared data module does not exist");
    chain(Q_LinhaProducao, "Q_LinhaProducao", dsp_LinhaProducao, cds_LinhaProducao, ds_LinhaProducao);
    chain(Q_Relatorio, "Q_Relatorio", dsp_Relatorio, cds_Relatorio, DS_Relatorio);
    chain(Q_Classificado, "Q_Classificado", dsp_classificado, cds_classificado, DS_Classificado);
    chain(Q_Legenda, "Q_Legenda", dsp_Legenda, cds_Legenda, DS_LEgenda);
    chain(Q_Resumo, "Q_Resumo", dsp_resumo, cds_Resumo, Ds_Resumo);
    chain(Q_Lotes, "Q_Lotes", Dsp_Lotes, cds_lotes, ds_lotes);
    chain(Q_LegendaAnomallias, "Q_LegendaAnomallias", dsp_LegendaAnomallias, cds_LegendaAnomalias,
          DS_LegendaAnomallias);
    chain(Q_ConformePara, "Q_ConformePara", dsp_ConformePara, cds_ConformePara, ds_ConformePara);
    // Placeholder values stored with the statements; every run sets its own before opening.
    const core::TDateTime placeholderDate = core::encodeDate(2008, 12, 1);
    for (db::Query *q : {&Q_Relatorio, &Q_Classificado}) {
        q->paramByName("ID_LINHA_PRODUCAO").setAsFloat(23);
        q->paramByName("DATA_ABATE").setAsDateTime(placeholderDate);
    }
    sqlResumoOriginal = Q_Resumo.sql();
    criarControles();
    criarRelatorio();
}

TF_RMapeamentoCamaraResfriamentoV6::~TF_RMapeamentoCamaraResfriamentoV6() { delete ui_; }

void TF_RMapeamentoCamaraResfriamentoV6::criarControles() {
    ui_->setupUi(this);
    setObjectName("F_RMapeamentoCamaraResfriamentoV6");
    setClientSize(508, 435);
    Label1 = ui_->Label1;
    Label2 = ui_->Label2;
    lblDestino = ui_->lblDestino;
    lblDestinos = ui_->lblDestinos;
    lblLote = ui_->lblLote;
    txtLote = ui_->txtLote;
    lblCamara = ui_->lblCamara;
    txtCamara = ui_->txtCamara;
    DBLookupComboBoxLinha = ui_->DBLookupComboBoxLinha;
    cxDateEditDataAbate = ui_->cxDateEditDataAbate;
    edtDestinos = ui_->edtDestinos;
    edtLote = ui_->edtLote;
    edtCamara = ui_->edtCamara;
    b_pesquisaDestino = ui_->b_pesquisaDestino;
    btnLote = ui_->btnLote;
    btnCamara = ui_->btnCamara;
    chkExibirConformePara = ui_->chkExibirConformePara;
    chkExibirAssinatura = ui_->chkExibirAssinatura;
    chkIncluirCamaraSequestro = ui_->chkIncluirCamaraSequestro;

    // Liberation Sans runs a little wider than the design's face: a right-aligned caption that no
    // longer fits grows to the left, keeping its right edge by the control it names.
    for (QLabel *caption : {Label1, Label2, lblDestino, lblLote, lblCamara}) {
        const int needed = caption->sizeHint().width();
        if (needed > caption->width()) {
            const QRect g = caption->geometry();
            caption->setGeometry(g.right() + 1 - needed, g.top(), needed, g.height());
        }
    }
        // "Habilitação" is the one label painted on its own background.
    lblDestino->setAutoFillBackground(true);
    QPalette navy = lblDestinos->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    for (QLabel *value : {lblDestinos, txtLote, txtCamara}) {
        value->setFont(ui::designFont("MS Sans Serif", 11, true));
        value->setPalette(navy);
    }
    const QIcon search(QStringLiteral(":/reports/camara_resfriamento/glyphs/pesquisa.png"));
    for (ui::TSpeedButton *b : {b_pesquisaDestino, btnLote, btnCamara}) {
        b->setIcon(search);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    DBLookupComboBoxLinha->setListSource(&ds_LinhaProducao, "ID_LINHA_PRODUCAO", "DESCRICAO");
    DBLookupComboBoxLinha->OnCloseUp = [this](QObject *sender) { DBLookupComboBoxLinhaCloseUp(sender); };
    // Both company options follow the chosen line, however it was chosen.
    connect(DBLookupComboBoxLinha, &ui::TDBLookupComboBox::keyValueChanged, this,
            [this] { ui::runHandler(this, [this] { LerParametrosEmpresa(true); }); });
    b_pesquisaDestino->OnClick = [this](QObject *sender) { b_pesquisaDestinoClick(sender); };
    btnLote->OnClick = [this](QObject *sender) { btnLoteClick(sender); };
    btnCamara->OnClick = [this](QObject *sender) { btnCamaraClick(sender); };
    // One handler serves both report buttons and tells them apart by the sender.
    B_Imprime->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    for (QPlainTextEdit *box : {edtDestinos, edtLote, edtCamara})
        box->installEventFilter(this);
}

bool TF_RMapeamentoCamaraResfriamentoV6::eventFilter(QObject *watched, QEvent *event) {
    struct Box {
        QPlainTextEdit *box;
        void (TF_RMapeamentoCamaraResfriamentoV6::*exit)(QObject *);
        void (TF_RMapeamentoCamaraResfriamentoV6::*keyDown)(QObject *, int);
    };
    for (const Box &b : {Box{edtDestinos, &TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtDestinosKeyDown},
                         Box{edtLote, &TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtLoteKeyDown},
                         Box{edtCamara, &TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtCamaraKeyDown}}) {
        if (watched != b.box)
            continue;
        if (event->type() == QEvent::FocusOut) {
            ui::runHandler(this, [&] { (this->*b.exit)(b.box); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            ui::runHandler(this, [&] { (this->*b.keyDown)(b.box, key); });
            // F3 starts the box's picker and goes no further; other keys reach the box.
            if (key == Qt::Key_F3)
                return true;
        }
    }
    return TCF_Print_Form7::eventFilter(watched, event);
}

void TF_RMapeamentoCamaraResfriamentoV6::FormShow(QObject *Sender) {
    TCF_Print_Form7::FormShow(Sender);
    cxDateEditDataAbate->setDate(static_cast<double>(static_cast<long long>(core::now())));
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
    if (cds_LinhaProducao.recordCount() > 0) {
        cds_LinhaProducao.first();
        DBLookupComboBoxLinha->setKeyValue(cds_LinhaProducao.fieldByName("ID_LINHA_PRODUCAO").value());
    } else {
        DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(0));
    }
    sqlResumoOriginal = Q_Resumo.sql();
    LerParametrosEmpresa(true);
}

void TF_RMapeamentoCamaraResfriamentoV6::LerParametrosEmpresa(bool ambos) {
    db::Query q(&data::Global_Library->DBXConnection);
    if (ambos)
        q.setSql({"select data_emissao_relatorio, utiliza_desclassificacao_banda", "  from talvo_pec.parametros",
                  "  where codigo_empresa = :codigo_empresa"});
    else
        q.setSql({"select data_emissao_relatorio", "  from talvo_pec.parametros",
                  "  where codigo_empresa = :codigo_empresa"});
    // With no line the company reads as 0 and so finds no parameters: both options off.
    q.paramByName("CODIGO_EMPRESA")
        .setAsFloat(cds_LinhaProducao.active() ? cds_LinhaProducao.fieldByName("CODIGO_EMPRESA").asFloat() : 0);
    q.open();
    ImprimiDataEmissao = !q.eof() && q.fieldByName("DATA_EMISSAO_RELATORIO").asFloat() == 1;
    if (ambos)
        considerar_carcaca_A_AB = q.eof() ? 0 : q.fieldByName("UTILIZA_DESCLASSIFICACAO_BANDA").asInteger();
}

void TF_RMapeamentoCamaraResfriamentoV6::DBLookupComboBoxLinhaCloseUp(QObject *) { LerParametrosEmpresa(true); }

namespace {

void mostrarMarcador(QLabel *label, const QPlainTextEdit *box, const char *placeholder) {
    label->setText(box->toPlainText().trimmed().isEmpty() ? QString::fromUtf8(placeholder) : QString());
}

} // namespace

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit(QObject *) {
    mostrarMarcador(lblDestinos, edtDestinos, "<Todas>");
}
void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit(QObject *) { mostrarMarcador(txtCamara, edtCamara, "<Todas>"); }
void TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit(QObject *) { mostrarMarcador(txtLote, edtLote, "<Todos>"); }

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosKeyDown(QObject *, int Key) {
    if (Key == Qt::Key_F3)
        b_pesquisaDestino->Click();
}
void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraKeyDown(QObject *Sender, int Key) {
    if (Key == Qt::Key_F3)
        btnCamaraClick(Sender);
}
void TF_RMapeamentoCamaraResfriamentoV6::edtLoteKeyDown(QObject *Sender, int Key) {
    if (Key == Qt::Key_F3)
        btnLoteClick(Sender);
}

std::vector<std::string> TF_RMapeamentoCamaraResfriamentoV6::linhas(const QPlainTextEdit *box) {
    std::vector<std::string> out;
    for (const QString &line : box->toPlainText().split(QLatin1Char('\n'))) {
        const std::string text = line.toStdString();
        // Blank: nothing left once blanks and control characters are taken off both ends.
        bool blank = true;
        for (unsigned char c : text)
            if (c > ' ')
                blank = false;
        if (!blank)
            out.push_back(text);
    }
    return out;
}

void TF_RMapeamentoCamaraResfriamentoV6::carregarNumeros(int key, const QPlainTextEdit *box) {
    for (const std::string &line : linhas(box))
        data::AddInClause(key, core::Variant::fromInt32(core::strToInt(line)));
}

void TF_RMapeamentoCamaraResfriamentoV6::chain(db::Query &query, const char *statement,
                                              dataset::Provider &provider, dataset::ClientDataSet &cds,
                                              dataset::DataSource &source) {
    query.setConnection(&data::Global_Library->DBXConnection);
    query.setSql(statementLines(statement));
    provider.setDataSet(&query);
    cds.setProvider(&provider);
    source.setDataSet(&cds);
}

bool TF_RMapeamentoCamaraResfriamentoV6::AbrirRelatorio(const ParametrosExecucao &p,
                                                         const std::vector<std::string> &linhasCamara) {
    cds_Relatorio.close();
    Q_Relatorio.paramByName("ID_LINHA_PRODUCAO").setAsFloat(p.idLinhaProducao);
    Q_Relatorio.paramByName("DATA_ABATE").setAsDateTime(p.dataAbate);
    Q_Relatorio.paramByName("filtrarProcedencia").setAsFloat(p.filtrarProcedencia);
    Q_Relatorio.paramByName("filtrarLote").setAsFloat(p.filtrarLote);
    Q_Relatorio.paramByName("FILTRAR_TIPO_CAMARA").setAsFloat(p.filtrarTipoCamara);
    cds_Relatorio.open();
    if (cds_Relatorio.recordCount() == 0)
        return false;
    AbrirDadosRelatorio(p, linhasCamara);
    return true;
}

void TF_RMapeamentoCamaraResfriamentoV6::AbrirDadosRelatorio(const ParametrosExecucao &p,
                                                              const std::vector<std::string> &linhasCamara) {
    cds_Relatorio.first();
    cds_classificado.close();
    Q_Classificado.paramByName("ID_LINHA_PRODUCAO").setAsFloat(p.idLinhaProducao);
    Q_Classificado.paramByName("DATA_ABATE").setAsDateTime(p.dataAbate);
    Q_Classificado.paramByName("filtrarProcedencia").setAsFloat(p.filtrarProcedencia);
    Q_Classificado.paramByName("filtrarLote").setAsFloat(p.filtrarLote);
    cds_classificado.open();

    // The lots take line and date (the lot date) from the first chamber row.
    cds_lotes.close();
    Q_Lotes.paramByName("ID_LINHA_PRODUCAO").setAsFloat(cds_Relatorio.fieldByName("ID_LINHA_PRODUCAO").asFloat());
    Q_Lotes.paramByName("DATA_ABATE").setAsDateTime(cds_Relatorio.fieldByName("DATA_ABATE").asDateTime());
    Q_Lotes.paramByName("filtrarProcedencia").setAsFloat(p.filtrarProcedencia);
    Q_Lotes.paramByName("filtrarLote").setAsFloat(p.filtrarLote);
    cds_lotes.open();

    cds_Resumo.close();
    Q_Resumo.setSql(sqlResumoOriginal);
    const std::string camaras = MontarListaCamaras(linhasCamara);
    if (!trimmed(camaras).empty())
        data::ReplaceInSQL(Q_Resumo, "/*FILTRO_ID_CAMARAS*/", " AND C.CODIGO_CAMARA IN ( " + camaras + " ) ");
    Q_Resumo.paramByName("id_linha_producao").setAsFloat(p.idLinhaProducao);
    Q_Resumo.paramByName("data_abate").setAsDateTime(p.dataAbate);
    Q_Resumo.paramByName("filtrarProcedencia").setAsFloat(p.filtrarProcedencia);
    Q_Resumo.paramByName("filtrarLote").setAsFloat(p.filtrarLote);
    Q_Resumo.paramByName("FILTRAR_TIPO_CAMARA").setAsFloat(p.filtrarTipoCamara);
    cds_Resumo.open();

    CarregarLegendas();
    for (dataset::ClientDataSet *legend : {&cds_Legenda, &cds_LegendaAnomalias, &cds_ConformePara}) {
        legend->close();
        legend->open();
    }
    cds_Resumo.first();
}

std::string TF_RMapeamentoCamaraResfriamentoV6::MontarListaCamaras(const std::vector<std::string> &linhasCamara) {
    std::string lista;
    for (const auto &line : linhasCamara) {
        const std::string t = trimmed(line);
        if (t.empty())
            continue;
        // The number as read, in decimal: "$65" is chamber 101, and typed text never reaches the
        // statement (a line that is no whole number stops here with the conversion's error).
        lista += (lista.empty() ? "" : ",") + core::intToStr(core::strToInt(t));
    }
    return lista;
}

void TF_RMapeamentoCamaraResfriamentoV6::CarregarLegendas() {
    data::ClearInClause(5);
    data::ClearInClause(6);
    data::ClearInClause(7);
    for (cds_Resumo.first(); !cds_Resumo.eof(); cds_Resumo.next()) {
        data::AddInClause(5, core::Variant::fromUnicodeString(
                                 cds_Resumo.fieldByName("CLASSIFICACAO_RASTREABILIDADE").asString()));
        const dataset::Field &anomalias = cds_Resumo.fieldByName("ANOMALIAS");
        if (!anomalias.isNull()) {
            for (const auto &item : core::splitDelimitedNonStrict(anomalias.asString())) {
                // An item that is not a whole number, or cannot be stored, is left out of the legend.
                try {
                    data::AddInClause(6, core::Variant::fromInt32(core::strToInt(item)));
                } catch (const core::Exception &) {
                }
            }
        }
        const dataset::Field &status = cds_Resumo.fieldByName("STATUS");
        if (!status.isNull()) {
            for (const auto &item : core::splitDelimitedNonStrict(status.asString())) {
                try {
                    data::AddInClause(7, core::Variant::fromUnicodeString(item));
                } catch (const core::Exception &) {
                }
            }
        }
    }
}

} // namespace r08::reports
