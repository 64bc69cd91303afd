#pragma once

#include <QString>

#include <string>
#include <vector>

#include "forms/TCF_Print_Form7.h"
#include "platform/report/output/PrinterDevice.h"
#include "reports/camara_resfriamento/ReportJob.h"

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

// The report's filter form "R08 - Mapeamento de Câmaras de Resfriamento": the user picks a production
// line and a slaughter date, narrows by destinations, lots and chambers (typed one per line or picked
// in the multi-select search dialog), sets three options and previews or prints. A run hands the
// controls' values to the form's ReportJob, which stages, opens and generates; the form shows what it
// generates. Make it with ui::createForm, so the print form's guard is installed.
class TF_RMapeamentoCamaraResfriamentoV6 : public forms::TCF_Print_Form7 {
    Q_OBJECT

public:
    // Needs the module's data module (Global_Library) to exist.
    explicit TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent = nullptr);
    ~TF_RMapeamentoCamaraResfriamentoV6() override;

    // The controls of the window, by their design names. Null until the controls are built: the
    // window's event filter (installed on the application by the base window) already runs then.
    QLabel *Label1 = nullptr, *Label2 = nullptr, *lblDestino = nullptr, *lblDestinos = nullptr,
           *lblLote = nullptr, *txtLote = nullptr, *lblCamara = nullptr, *txtCamara = nullptr;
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

    // Where a run from "Visualiza" goes: the preview window (Screen, the default), a generation kept
    // without a window (Document), or a PDF file (Pdf, named by setPdfFile). The generation kept
    // or written stays readable until the next run; the preview's goes with the preview window.
    enum class Output { Screen, Document, Pdf };
    void setOutput(Output output) { output_ = output; }
    void setPdfFile(const QString &fileName) {
        pdfFile_ = fileName;
        output_ = Output::Pdf;
    }
    const report::Document &lastDocument() const { return lastDocument_; }
    // The printer a run from "Imprime" prints on; its dialog can be turned off beforehand.
    report::PrinterDevice &printerDevice() { return printer_; }

    // The report's chains, its printed report and the run's state.
    ReportJob &job() { return job_; }

    // What the controls hold, as a run takes it.
    ReportFilters filtros() const;

    // The three options of a run.
    QCheckBox *chkExibirConformePara = nullptr;
    QCheckBox *chkExibirAssinatura = nullptr;
    QCheckBox *chkIncluirCamaraSequestro = nullptr;

    // Output device "Printer": the print dialog (page range, current page the first), then a
    // generation for the printer; false, with nothing generated, when the user cancels the dialog.
    bool ImprimirRelatorio(report::PrinterDevice &printer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criarControles();
    // The non-blank lines of a text box, untrimmed.
    static std::vector<std::string> linhas(const QPlainTextEdit *box);
    // Appends a picker's texts to its box, focuses it and runs its exit handler.
    void acrescentar(QPlainTextEdit *box, const std::vector<std::string> &textos,
                     void (TF_RMapeamentoCamaraResfriamentoV6::*exit)(QObject *));
    void visualizar();
    // The company of the line list's current row, as plain number text.
    std::string empresaDaLinha();
    void imprimir();

    // Made first: a window without the module's data module fails before it builds a control.
    ReportJob job_;
    Ui::TF_RMapeamentoCamaraResfriamentoV6 *ui_;
    Output output_ = Output::Screen;
    QString pdfFile_;
    report::Document lastDocument_;
    report::PrinterDevice printer_;
};

} // namespace r08::reports
