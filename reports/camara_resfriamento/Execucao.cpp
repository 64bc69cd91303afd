// The run of the report form: the filter lists staged, the datasets opened, the optional parts
// switched, and the report previewed, printed or written to a PDF file.

#include <QCheckBox>
#include <QPlainTextEdit>

#include "data/ServerHelpers.h"
#include "forms/TCF_Preview7.h"
#include "platform/core/Exception.h"
#include "platform/core/IntConvert.h"
#include "platform/report/view/TppViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::reports {

namespace {

// A list as the page header prints it: the lines as typed, ", " between them, "<Todas>" when empty.
void acrescentarNaLista(std::string &lista, const std::string &linha) {
    const bool vazia = lista.find_first_not_of(" \t\r\n") == std::string::npos;
    lista += (vazia ? "" : ", ") + linha;
}

void fecharLista(std::string &lista) {
    if (lista.find_first_not_of(" \t\r\n") == std::string::npos)
        lista = "<Todas>";
}

} // namespace

void TF_RMapeamentoCamaraResfriamentoV6::CarregarFiltroProcedencia() {
    data::ClearInClause(3);
    filtrarProcedencia = 0;
    listaProcedenciaFiltro.clear();
    for (const std::string &linha : linhas(edtDestinos)) {
        data::AddInClause(3, core::Variant::fromUnicodeString(linha));
        filtrarProcedencia = 1;
        acrescentarNaLista(listaProcedenciaFiltro, linha);
    }
    fecharLista(listaProcedenciaFiltro);
}

void TF_RMapeamentoCamaraResfriamentoV6::CarregarFiltroLote() {
    data::ClearInClause(4);
    filtrarLote = 0;
    listaLoteFiltro.clear();
    for (const std::string &linha : linhas(edtLote)) {
        data::AddInClause(4, core::Variant::fromInt32(core::strToInt(linha)));
        filtrarLote = 1;
        acrescentarNaLista(listaLoteFiltro, linha);
    }
    fecharLista(listaLoteFiltro);
}

void TF_RMapeamentoCamaraResfriamentoV6::DefinirFiltroTipoCamara() {
    filtrarTipoCamara = chkIncluirCamaraSequestro->isChecked() ? 0 : 1;
}

void TF_RMapeamentoCamaraResfriamentoV6::B_VisualizaClick(QObject *Sender) {
    TCF_Print_Form7::B_VisualizaClick(Sender);
    CarregarFiltroProcedencia();
    CarregarFiltroLote();
    DefinirFiltroTipoCamara();
    data::ClearInClause(1);
    DefinirVisibilidadeOpcoes();
    carregarNumeros(1, edtCamara);

    ParametrosExecucao p;
    const core::Variant linha = DBLookupComboBoxLinha->KeyValue();
    p.idLinhaProducao = linha.isNull() ? 0 : linha.toDouble();
    p.dataAbate = cxDateEditDataAbate->Date();
    p.filtrarProcedencia = filtrarProcedencia;
    p.filtrarLote = filtrarLote;
    p.filtrarTipoCamara = filtrarTipoCamara;
    if (!AbrirRelatorio(p, linhas(edtCamara))) {
        ui::showMessage(QString::fromUtf8("Nenhum Mapeamento Encontrado Nesta Data! "), ui::MessageIcon::Information,
                        this);
        return;
    }
    DefinirVisibilidadeConformePara();
    if (Sender == B_Imprime)
        imprimir();
    else
        visualizar();
}

void TF_RMapeamentoCamaraResfriamentoV6::visualizar() {
    ppRel->settings().deviceType = "Screen";
    if (saida_ == Saida::Pdf) {
        ultimoDocumento_ = GerarPdf(arquivoPdf_);
        return;
    }
    if (saida_ == Saida::Documento) {
        ultimoDocumento_ = GerarRelatorio();
        return;
    }
    // The preview window lives for one preview and is released however it ends.
    std::unique_ptr<forms::TCF_Preview7> preview(new forms::TCF_Preview7(this));
    forms::CF_Preview7 = preview.get();
    struct Forget {
        ~Forget() { forms::CF_Preview7 = nullptr; }
    } forget;
    preview->Execute(*ppRel);
    ultimoDocumento_ = preview->ppViewer1->document();
}

void TF_RMapeamentoCamaraResfriamentoV6::imprimir() {
    ppRel->settings().deviceType = "Printer";
    ImprimirRelatorio(printer_);
}

} // namespace r08::reports
