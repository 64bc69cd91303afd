#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "forms/TCF_Print_Form7.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "platform/report/layout/Document.h"
#include "platform/report/layout/Report.h"
#include "platform/report/output/PrinterDevice.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace Ui {
class TF_RMapeamentoCamaraResfriamentoV6;
}

namespace r08::ui {
class TDateEdit;
class TDBLookupComboBox;
class TSpeedButton;
} // namespace r08::ui

namespace r08::reports {

// The values a run hands to the report's statements.
struct ParametrosExecucao {
    double idLinhaProducao = 0;
    core::TDateTime dataAbate = 0;
    double filtrarProcedencia = 0;
    double filtrarLote = 0;
    double filtrarTipoCamara = 1;
};

// The report's filter form "R08 - Mapeamento de Câmaras de Resfriamento": the user picks a production
// line and a slaughter date, narrows by destinations, lots and chambers (typed one per line or picked
// in the multi-select search dialog), sets three options and previews or prints. It owns the report's
// eight dataset chains (query -> provider -> client dataset -> data source), every query bound to the
// module's connection, and the report `ppRel` with its pipelines over the chains' data sources and its
// three print-time handlers. Make it with ui::createForm, so the print form's guard is installed.
class TF_RMapeamentoCamaraResfriamentoV6 : public forms::TCF_Print_Form7 {
    Q_OBJECT

public:
    // Needs the module's data module (Global_Library) to exist.
    explicit TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent = nullptr);
    ~TF_RMapeamentoCamaraResfriamentoV6() override;

    // The controls of the window, by their design names. Null until the controls are built: the
    // window's event filter (installed on the application by the base window) already runs then.
    QLabel *Label1 = nullptr, *Label2 = nullptr, *lblDestino = nullptr, *lblDestinos = nullptr, *lblLote = nullptr,
           *txtLote = nullptr, *lblCamara = nullptr, *txtCamara = nullptr;
    ui::TDBLookupComboBox *DBLookupComboBoxLinha = nullptr;
    ui::TDateEdit *cxDateEditDataAbate = nullptr;
    QPlainTextEdit *edtDestinos = nullptr, *edtLote = nullptr, *edtCamara = nullptr;
    ui::TSpeedButton *b_pesquisaDestino = nullptr, *btnLote = nullptr, *btnCamara = nullptr;

    // Handlers, as the window binds them.
    void FormShow(QObject *Sender) override;
    void B_VisualizaClick(QObject *Sender) override;
    void DBLookupComboBoxLinhaCloseUp(QObject *Sender);
    void b_pesquisaDestinoClick(QObject *Sender);
    void edtDestinosKeyDown(QObject *Sender, int Key);
    void edtDestinosExit(QObject *Sender);
    void btnCamaraClick(QObject *Sender);
    void edtCamaraExit(QObject *Sender);
    void edtCamaraKeyDown(QObject *Sender, int Key);
    void btnLoteClick(QObject *Sender);
    void edtLoteExit(QObject *Sender);
    void edtLoteKeyDown(QObject *Sender, int Key);

    // The run's flags, set from the boxes by the run.
    int filtrarProcedencia = 0;
    int filtrarLote = 0;
    int filtrarTipoCamara = 1;
    void CarregarFiltroProcedencia();
    void CarregarFiltroLote();
    void DefinirFiltroTipoCamara();

    // Where a run from "Visualiza" goes: the preview window (Tela, the default), a generation kept
    // without a window (Documento), or a PDF file (Pdf, named by setArquivoPdf), for programs that
    // drive the window without showing it. The last run's generation stays readable.
    enum class Saida { Tela, Documento, Pdf };
    void setSaida(Saida saida) { saida_ = saida; }
    void setArquivoPdf(const QString &fileName) {
        arquivoPdf_ = fileName;
        saida_ = Saida::Pdf;
    }
    const report::Document &ultimoDocumento() const { return ultimoDocumento_; }
    // The printer a run from "Imprime" prints on; its dialog can be turned off beforehand.
    report::PrinterDevice &impressora() { return printer_; }

    // The chains, by their names in the design.
    db::Query Q_LinhaProducao, Q_Relatorio, Q_Classificado, Q_Legenda, Q_Resumo, Q_Lotes, Q_LegendaAnomallias,
        Q_ConformePara;
    dataset::Provider dsp_LinhaProducao, dsp_Relatorio, dsp_classificado, dsp_Legenda, dsp_resumo, Dsp_Lotes,
        dsp_LegendaAnomallias, dsp_ConformePara;
    dataset::ClientDataSet cds_LinhaProducao, cds_Relatorio, cds_classificado, cds_Legenda, cds_Resumo, cds_lotes,
        cds_LegendaAnomalias, cds_ConformePara;
    dataset::DataSource ds_LinhaProducao, DS_Relatorio, DS_Classificado, DS_LEgenda, Ds_Resumo, ds_lotes,
        DS_LegendaAnomallias, ds_ConformePara;

    // The summary statement as it was before any chamber list replaced its markers.
    std::vector<std::string> sqlResumoOriginal;

    // The data phase of a run, after the filter lists are staged under keys 3, 4 and 1: reopens the
    // chamber query; when it has rows, the carcasses, the lots, the summary (its text restored, the
    // chamber list put in its markers), the legend keys 5, 6 and 7 and the three legends. Returns
    // whether the chamber query found rows.
    bool AbrirRelatorio(const ParametrosExecucao &parametros, const std::vector<std::string> &linhasCamara);
    void AbrirDadosRelatorio(const ParametrosExecucao &parametros, const std::vector<std::string> &linhasCamara);
    // The non-blank chamber lines, each trimmed and read as a whole number, written in decimal and
    // joined by ",". Throws ConvertError for a line that is no whole number.
    static std::string MontarListaCamaras(const std::vector<std::string> &linhasCamara);
    // Stages the codes of the summary under keys 5 (destinations), 6 (anomalies) and 7 (statuses).
    void CarregarLegendas();

    // The three options of a run.
    QCheckBox *chkExibirConformePara = nullptr;
    QCheckBox *chkExibirAssinatura = nullptr;
    QCheckBox *chkIncluirCamaraSequestro = nullptr;

    // The company options of the chosen line: the emission-time switch and the side option.
    void LerParametrosEmpresa(bool ambos);

    // What the run hands the report: the company's emission-time and side options, and the filter
    // lists as the page header prints them ("<Todas>" when empty).
    bool ImprimiDataEmissao = false;
    int considerar_carcaca_A_AB = 0;
    std::string listaProcedenciaFiltro = "<Todas>";
    std::string listaLoteFiltro = "<Todas>";

    // The printed report, loaded from the resources; the handlers are bound by name.
    std::unique_ptr<report::Report> ppRel;

    // The switches a run sets from the check boxes: the signature block and the sequestration note
    // before the data is opened, the "Conforme Para" printables once the data holds rows.
    void DefinirVisibilidadeOpcoes();
    void DefinirVisibilidadeConformePara();

    // One generation of ppRel from the datasets as they stand.
    report::Document GerarRelatorio();
    // Writes a generation to a PDF file named by the caller; the generation written.
    report::Document GerarPdf(const QString &fileName);
    // Output device "Printer": the print dialog (page range, current page the first), then a
    // generation for the printer; false, with nothing generated, when the user cancels the dialog.
    bool ImprimirRelatorio(report::PrinterDevice &printer);

    // Print-time handlers.
    void ppRelBeforePrint(const report::EventSender &sender);
    void ppHeaderBand2BeforePrint(const report::EventSender &sender);
    void ppGroupHeaderBand2BeforePrint(const report::EventSender &sender);
    void ppDetailBand6BeforePrint(const report::EventSender &sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criarControles();
    void criarRelatorio();
    // Whether the chamber header, repeated with a lot list of `lotes` lots, still leaves a further page
    // of the chamber at least half of its free space for the carcass list.
    bool listaDeLotesCabeNaContinuacao(int lotes);
    // The non-blank lines of a text box, untrimmed.
    static std::vector<std::string> linhas(const QPlainTextEdit *box);
    // Stages every non-blank line of a box under `key` as a whole number.
    static void carregarNumeros(int key, const QPlainTextEdit *box);
    // Appends a picker's texts to its box, focuses it and runs its exit handler.
    void acrescentar(QPlainTextEdit *box, const std::vector<std::string> &textos, void (TF_RMapeamentoCamaraResfriamentoV6::*exit)(QObject *));
    void visualizar();
    // The company of the line list's current row, as plain number text.
    std::string empresaDaLinha();
    void imprimir();

    Ui::TF_RMapeamentoCamaraResfriamentoV6 *ui_;
    Saida saida_ = Saida::Tela;
    QString arquivoPdf_;
    report::Document ultimoDocumento_;
    report::PrinterDevice printer_;
    // ID_CAMARA of the chamber whose header printed last in this generation: printing it again is a
    // further page of that chamber.
    std::string camaraDoCabecalho_;
    void chain(db::Query &query, const char *statement, dataset::Provider &provider, dataset::ClientDataSet &cds,
               dataset::DataSource &source);
};

} // namespace r08::reports
