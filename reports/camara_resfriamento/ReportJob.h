#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "platform/report/layout/Document.h"
#include "platform/report/layout/Report.h"
#include "platform/report/output/OutputFile.h"

namespace r08::reports {

// What one run of the report covers, as the filter window's controls hold it or a command line
// gives it.
struct ReportFilters {
    double productionLine = 0; // ID_LINHA_PRODUCAO
    core::TDateTime slaughterDate = 0;
    // One entry per line typed in the window's boxes; blank lines count for nothing. Destinations
    // are staged as typed (a trailing blank included); lots and chambers are read as whole numbers.
    std::vector<std::string> destinations;
    std::vector<std::string> lots;
    std::vector<std::string> chambers;
    bool includeSequestrationChambers = false;
    bool signatures = false;
    bool conformsToParts = true; // the "Conforme Para" columns, lot totals and legend
};

// The non-blank lines of a box's text, untrimmed: a line is blank when nothing is left once blanks
// and control characters are taken off both ends.
std::vector<std::string> nonBlankLines(const std::string &text);
// Stages every non-blank line under `key` as a whole number. A line that is no whole number stops
// with the conversion's error; the lines before it stay staged.
void stageNumbers(int key, const std::vector<std::string> &lines);

// One run of the cold-chamber mapping report, without a window: the report's eight dataset chains
// (query -> provider -> client dataset -> data source, every query on the module's connection),
// the report `ppRel` with its pipelines over the chains and its print-time handlers, the staging of
// the filter lists, the statements, and the generation. The filter window fills it from its
// controls and shows what it generates; the command-line tool and the benchmarks use it alone.
// Painting and text measurement need a Qt GUI application (a plain QGuiApplication will do).
class ReportJob {
public:
    // Needs the module's data module (Global_Library) to exist.
    ReportJob();
    ~ReportJob();
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;

    // The data phase of a run: the filter lists staged under keys 3, 4 and 1, the optional parts
    // switched, the chamber query opened; when it has rows, the carcasses, the lots, the summary,
    // the legends and the "Conforme Para" parts. False when the day has no chamber row: nothing
    // more is opened and nothing is generated. A line that is no whole number, or a refusal by the
    // database, throws and stops the run where it stands.
    bool open(const ReportFilters &filters);
    // One generation of ppRel from the datasets as they stand, handed to the caller.
    report::Document generate();
    // A generation written to a PDF file, an archive or a spreadsheet named by the caller (the file
    // is replaced only by a whole new one); the generation written (for a PDF, its pages without
    // their drawing, which went to the file page by page).
    report::Document write(report::FileKind kind, const QString &fileName);
    // The title a file or a print job of the report carries.
    QString jobName() const;

    // The production lines the user may report on (the line list of the window), opened again.
    void openLines();
    // Moves the line list to `line`; false when the user may not report on it.
    bool chooseLine(double line);
    // The company options of the line list's current row: the emission-time switch, and with
    // `ambos` the side option too. With no line the company reads as 0 and finds no parameters.
    void LerParametrosEmpresa(bool ambos);

    // The chains, by their names in the design.
    db::Query Q_LinhaProducao, Q_Relatorio, Q_Classificado, Q_Legenda, Q_Resumo, Q_Lotes, Q_LegendaAnomallias,
        Q_ConformePara;
    dataset::Provider dsp_LinhaProducao, dsp_Relatorio, dsp_classificado, dsp_Legenda, dsp_resumo, Dsp_Lotes,
        dsp_LegendaAnomallias, dsp_ConformePara;
    dataset::ClientDataSet cds_LinhaProducao, cds_Relatorio, cds_classificado, cds_Legenda, cds_Resumo,
        cds_lotes, cds_LegendaAnomalias, cds_ConformePara;
    dataset::DataSource ds_LinhaProducao, DS_Relatorio, DS_Classificado, DS_LEgenda, Ds_Resumo, ds_lotes,
        DS_LegendaAnomallias, ds_ConformePara;

    // The summary statement as it was before any chamber list replaced its markers.
    std::vector<std::string> sqlResumoOriginal;

    // The printed report, loaded from the resources; the handlers are bound by name.
    std::unique_ptr<report::Report> ppRel;

    // What the last run set from its filters, and what the handlers print: the run's flags, the
    // filter lists as the page header prints them ("<Todas>" when empty), the company's
    // emission-time and side options.
    int filtrarProcedencia = 0;
    int filtrarLote = 0;
    int filtrarTipoCamara = 1;
    std::string listaProcedenciaFiltro = "<Todas>";
    std::string listaLoteFiltro = "<Todas>";
    bool ImprimiDataEmissao = false;
    int considerar_carcaca_A_AB = 0;

    // The steps of the data phase, by their names in the design.
    void CarregarFiltroProcedencia(const std::vector<std::string> &linhas);
    void CarregarFiltroLote(const std::vector<std::string> &linhas);
    void DefinirFiltroTipoCamara(bool incluirCamaraSequestro);
    // The data phase after the filter lists are staged: reopens the chamber query; when it has rows,
    // the carcasses, the lots, the summary (its text restored, the chamber list put in its
    // markers), the legend keys 5, 6 and 7 and the three legends. Whether the chamber query found
    // rows.
    bool AbrirRelatorio(const std::vector<std::string> &linhasCamara);
    void AbrirDadosRelatorio(const std::vector<std::string> &linhasCamara);
    // The non-blank chamber lines, each trimmed and read as a whole number, written in decimal and
    // joined by ",". Throws ConvertError for a line that is no whole number.
    static std::string MontarListaCamaras(const std::vector<std::string> &linhasCamara);
    // Stages the codes of the summary under keys 5 (destinations), 6 (anomalies) and 7 (statuses).
    void CarregarLegendas();
    // The switches a run sets: the signature block and the sequestration note before the data is
    // opened, the "Conforme Para" printables once the data holds rows.
    void DefinirVisibilidadeOpcoes(bool assinatura, bool incluirCamaraSequestro);
    void DefinirVisibilidadeConformePara(bool exibir);

    // Print-time handlers.
    void ppRelBeforePrint(const report::EventSender &sender);
    void ppHeaderBand2BeforePrint(const report::EventSender &sender);
    void ppGroupHeaderBand2BeforePrint(const report::EventSender &sender);
    void ppDetailBand6BeforePrint(const report::EventSender &sender);

private:
    void chain(db::Query &query, const char *statement, dataset::Provider &provider,
               dataset::ClientDataSet &cds, dataset::DataSource &source);
    void criarRelatorio();
    // Whether the chamber header, repeated with a lot list of `lotes` lots, still leaves a further page
    // of the chamber at least half of its free space for the carcass list.
    bool listaDeLotesCabeNaContinuacao(int lotes);

    // The run's values that the statements take.
    double idLinhaProducao_ = 0;
    core::TDateTime dataAbate_ = 0;
    // ID_CAMARA of the chamber whose header printed last in this generation: printing it again is a
    // further page of that chamber.
    std::string camaraDoCabecalho_;
};

} // namespace r08::reports
