// The run of the report form: the controls handed to the report job, and what it generates
// previewed, printed or written to a PDF file.

#include <QCheckBox>
#include <QPlainTextEdit>

#include "forms/TCF_Preview7.h"
#include "platform/report/output/OutputFile.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::reports {

ReportFilters TF_RMapeamentoCamaraResfriamentoV6::filtros() const {
    ReportFilters f;
    const core::Variant linha = DBLookupComboBoxLinha->KeyValue();
    f.productionLine = linha.isNull() ? 0 : linha.toDouble();
    f.slaughterDate = cxDateEditDataAbate->Date();
    f.destinations = linhas(edtDestinos);
    f.lots = linhas(edtLote);
    f.chambers = linhas(edtCamara);
    f.includeSequestrationChambers = chkIncluirCamaraSequestro->isChecked();
    f.signatures = chkExibirAssinatura->isChecked();
    f.conformsToParts = chkExibirConformePara->isChecked();
    return f;
}

void TF_RMapeamentoCamaraResfriamentoV6::B_VisualizaClick(QObject *Sender) {
    TCF_Print_Form7::B_VisualizaClick(Sender);
    lastDocument_ = {};
    if (!job_.open(filtros())) {
        ui::showMessage(QString::fromUtf8("Nenhum Mapeamento Encontrado Nesta Data! "),
                        ui::MessageIcon::Information, this);
        return;
    }
    if (Sender == B_Imprime)
        imprimir();
    else
        visualizar();
}

void TF_RMapeamentoCamaraResfriamentoV6::visualizar() {
    job_.ppRel->settings().deviceType = "Screen";
    if (output_ == Output::Pdf) {
        lastDocument_ = job_.write(report::FileKind::Pdf, pdfFile_);
        return;
    }
    if (output_ == Output::Document) {
        lastDocument_ = job_.generate();
        return;
    }
    // The preview window lives for one preview and is released however it ends; the generation it
    // shows is its own and goes with it.
    std::unique_ptr<forms::TCF_Preview7> preview(new forms::TCF_Preview7(this));
    forms::CF_Preview7 = preview.get();
    // The report window closed while its preview is open (its pages may still be coming) takes the
    // preview with it.
    connect(this, &TCF_Global_Form7::closed, preview.get(), &QWidget::close);
    struct Forget {
        ~Forget() { forms::CF_Preview7 = nullptr; }
    } forget;
    preview->Execute(*job_.ppRel);
}

void TF_RMapeamentoCamaraResfriamentoV6::imprimir() {
    job_.ppRel->settings().deviceType = "Printer";
    ImprimirRelatorio(printer_);
}

bool TF_RMapeamentoCamaraResfriamentoV6::ImprimirRelatorio(report::PrinterDevice &printer) {
    // The dialog comes first: a cancel costs no generation. The page count is not known yet, so
    // any range may be chosen; the printer prints what exists of it.
    if (!printer.setup(0, 1, this))
        return false;
    printer.print(job_.generate(), job_.jobName());
    return true;
}

} // namespace r08::reports
