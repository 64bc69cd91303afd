// The printed report of a run: ppRel loaded from the resources, its pipelines over the run's data
// sources, the handlers that adapt each generation, and the switches a run sets from its options.

#include <algorithm>

#include "data/ServerHelpers.h"
#include "platform/core/Exception.h"
#include "platform/dataset/Field.h"
#include "platform/report/model/DefinitionLoader.h"
#include "reports/camara_resfriamento/ReportJob.h"

namespace r08::reports {

namespace {

const char *const kDefinition = ":/reports/camara_resfriamento/layout/ppRel.json";

// Restricts a chamber-dependent dataset to one chamber; the dataset then stands on that chamber's
// first row. Every page asks again: when the dataset already shows that chamber, it only goes back
// to the first row, so that a day of many pages does not read the whole dataset once per page.
void filtrarCamara(dataset::ClientDataSet &cds, const std::string &idCamara) {
    const std::string filtro = "ID_CAMARA = " + idCamara;
    if (cds.filtered() && cds.filter() == filtro) {
        cds.first();
        return;
    }
    cds.setFiltered(false);
    cds.setFilter(filtro);
    cds.setFiltered(true);
}

} // namespace

void ReportJob::criarRelatorio() {
    ppRel = std::make_unique<report::Report>(report::loadReportDefinition(kDefinition));
    const std::pair<const char *, dataset::DataSource *> pipelines[] = {
        {"ppBDEPipeline1", &DS_Relatorio},
        {"ppBDEPipeline2", &DS_Classificado},
        {"ppBDEPipeline5", &ds_lotes},
        {"ppBDEPipeline4", &Ds_Resumo},
        {"ppBDEPipeline3", &DS_LEgenda},
        {"ppResumoConformePara", &ds_ConformePara},
        {"ppBDEPipeline6", &DS_LegendaAnomallias},
    };
    for (const auto &[name, source] : pipelines)
        ppRel->pipeline(name).setDataSource(source);

    using Handler = void (ReportJob::*)(const report::EventSender &);
    const std::pair<const char *, Handler> handlers[] = {
        {"ppRelBeforePrint", &ReportJob::ppRelBeforePrint},
        {"ppHeaderBand2BeforePrint", &ReportJob::ppHeaderBand2BeforePrint},
        {"ppGroupHeaderBand2BeforePrint", &ReportJob::ppGroupHeaderBand2BeforePrint},
        {"ppDetailBand6BeforePrint", &ReportJob::ppDetailBand6BeforePrint},
    };
    for (const auto &[name, handler] : handlers)
        ppRel->setHandler(name,
                          [this, handler](const report::EventSender &sender) { (this->*handler)(sender); });
}

void ReportJob::DefinirVisibilidadeOpcoes(bool assinatura, bool incluirCamaraSequestro) {
    ppRel->component("ppRegionAssinatura").visible = assinatura;
    ppRel->component("pplblIncluirCamaraSequestro").visible = incluirCamaraSequestro;
}

void ReportJob::DefinirVisibilidadeConformePara(bool exibir) {
    for (const char *name : {"ppRegionConformePara", "ppRegionDadosConformePara", "ppRegionTotalPorLote",
                             "ppRegionResumoConformePara", "ppRegionResumoDadosConformePara",
                             "ppRegionResumoTotalConformePara", "ppSubReport3"})
        ppRel->component(name).visible = exibir;
}

void ReportJob::ppRelBeforePrint(const report::EventSender &) {
    auto &logo = ppRel->component<report::TppImage>("ppImage2");
    if (logo.visible && logo.tag == 0) {
        // Marked first, so that a failing request is not repeated while the job (and its window) lives.
        logo.tag = 1;
        try {
            std::unique_ptr<QImage> bitmap = data::GetCompanyLogo();
            logo.picture = bitmap ? *bitmap : QImage();
        } catch (...) {
            // No logo is no reason to stop a report: the image area stays as it was.
        }
    }
    ppRel->component<report::TppLabel>("pplblProcedencia").caption = listaProcedenciaFiltro;
    ppRel->component<report::TppLabel>("pplblLote").caption = listaLoteFiltro;
    ppRel->component<report::TppLabel>("ppLabel18").caption =
        considerar_carcaca_A_AB == 0 ? "Total de Carcaças na Câmara:" : "Total de Meias Carcaças na Câmara:";
    camaraDoCabecalho_.clear();
}

void ReportJob::ppHeaderBand2BeforePrint(const report::EventSender &) {
    // The page that starts belongs to the chamber of the current chamber row.
    filtrarCamara(cds_lotes, cds_Relatorio.fieldByName("ID_CAMARA").asString());
    filtrarCamara(cds_classificado, cds_Relatorio.fieldByName("ID_CAMARA").asString());
    ppRel->component("ppSystemVariable2").visible = ImprimiDataEmissao;
    ppRel->component("ppLabel40").visible = ImprimiDataEmissao;
}

void ReportJob::ppGroupHeaderBand2BeforePrint(const report::EventSender &) {
    // The lot list prints in full where the chamber starts. A further page of the chamber repeats it
    // while it leaves the carcass list room; a longer list would fill those pages with headers, and
    // they show a note pointing to the chamber's first page instead.
    const std::string camara = cds_Relatorio.fieldByName("ID_CAMARA").asString();
    const bool continuacao = camara == camaraDoCabecalho_;
    camaraDoCabecalho_ = camara;
    const bool lista = !continuacao || listaDeLotesCabeNaContinuacao(cds_lotes.recordCount());
    ppRel->component("ppSubReport1").visible = lista;
    ppRel->component("pplblLotesNaPrimeiraPagina").visible = !lista;
}

bool ReportJob::listaDeLotesCabeNaContinuacao(int lotes) {
    const auto &lista = ppRel->component<report::TppSubReport>("ppSubReport1");
    const int linhas = (lotes + lista.report->columns.count - 1) / lista.report->columns.count;
    const double cabecalho = ppRel->band("ppGroupHeaderBand2").height +
                             std::max(0.0, linhas * lista.report->detail->height - lista.height);
    const double livre = ppRel->settings().page.printableArea().height() -
                         ppRel->band("ppHeaderBand2").height - ppRel->band("ppFooterBand2").height;
    return cabecalho <= livre / 2;
}

void ReportJob::ppDetailBand6BeforePrint(const report::EventSender &) {
    const bool graxaria = cds_classificado.fieldByName("GRAXARIA").asFloat() == 1;
    ppRel->component<report::TppShape>("ppShape45").fill =
        graxaria ? QColor(255, 0, 0) : QColor(255, 255, 255);
    ppRel->component<report::TppDBText>("ppDBText4").font.color =
        graxaria ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

} // namespace r08::reports
