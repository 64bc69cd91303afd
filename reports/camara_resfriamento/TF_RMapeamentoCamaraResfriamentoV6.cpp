#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>

#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"
#include "platform/core/IntConvert.h"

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

TF_RMapeamentoCamaraResfriamentoV6::TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent) : QWidget(parent) {
    initReportResources();
    setObjectName("F_RMapeamentoCamaraResfriamentoV6");
    setWindowTitle(QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento"));
    // The design's client area.
    resize(508, 435);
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
    criarOpcoes();
    criarRelatorio();
}

void TF_RMapeamentoCamaraResfriamentoV6::criarOpcoes() {
    const auto option = [this](const char *name, const char *caption, QRect geometry, bool checked) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setChecked(checked);
        return box;
    };
    chkExibirConformePara = option("chkExibirConformePara", "Exibir Conforme Para", {115, 359, 141, 17}, true);
    chkExibirAssinatura = option("chkExibirAssinatura", "Exibir Assinaturas", {115, 382, 121, 17}, false);
    chkIncluirCamaraSequestro =
        option("chkIncluirCamaraSequestro", "Incluir Câmaras Sequestro", {115, 405, 158, 17}, false);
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
        lista += (lista.empty() ? "" : ",") + t;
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

void TF_RMapeamentoCamaraResfriamentoV6::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace r08::reports
