// The run of the report: the chains on the module's connection, the filter lists staged, the
// datasets opened in the run's order, and the generation.

#include "reports/camara_resfriamento/ReportJob.h"

#include <QFile>

#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"
#include "platform/core/IntConvert.h"
#include "platform/report/output/PdfWriter.h"

static void initReportResources() {
    Q_INIT_RESOURCE(camara_resfriamento);
}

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

bool blank(const std::string &line) {
    for (unsigned char c : line)
        if (c > ' ')
            return false;
    return true;
}

// A list as the page header prints it: the lines as typed, ", " between them, "<Todas>" when empty.
void acrescentarNaLista(std::string &lista, const std::string &linha) {
    lista += (trimmed(lista).empty() ? "" : ", ") + linha;
}

void fecharLista(std::string &lista) {
    if (trimmed(lista).empty())
        lista = "<Todas>";
}

} // namespace

std::vector<std::string> nonBlankLines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!blank(line))
            out.push_back(std::move(line));
        if (end == std::string::npos)
            return out;
        from = end + 1;
    }
}

void stageNumbers(int key, const std::vector<std::string> &lines) {
    for (const std::string &line : lines)
        if (!blank(line))
            data::AddInClause(key, core::Variant::fromInt32(core::strToInt(line)));
}

ReportJob::ReportJob() {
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
    criarRelatorio();
}

ReportJob::~ReportJob() = default;

void ReportJob::chain(db::Query &query, const char *statement, dataset::Provider &provider,
                      dataset::ClientDataSet &cds, dataset::DataSource &source) {
    query.setConnection(&data::Global_Library->DBXConnection);
    query.setSql(statementLines(statement));
    provider.setDataSet(&query);
    cds.setProvider(&provider);
    source.setDataSet(&cds);
}

void ReportJob::openLines() {
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
}

bool ReportJob::chooseLine(double line) {
    if (!cds_LinhaProducao.active())
        openLines();
    for (cds_LinhaProducao.first(); !cds_LinhaProducao.eof(); cds_LinhaProducao.next())
        if (cds_LinhaProducao.fieldByName("ID_LINHA_PRODUCAO").asFloat() == line)
            return true;
    return false;
}

void ReportJob::LerParametrosEmpresa(bool ambos) {
    db::Query q(&data::Global_Library->DBXConnection);
    if (ambos)
        q.setSql({"select data_emissao_relatorio, utiliza_desclassificacao_banda",
                  "  from talvo_pec.parametros", "  where codigo_empresa = :codigo_empresa"});
    else
        q.setSql({"select data_emissao_relatorio", "  from talvo_pec.parametros",
                  "  where codigo_empresa = :codigo_empresa"});
    q.paramByName("CODIGO_EMPRESA")
        .setAsFloat(cds_LinhaProducao.active() ? cds_LinhaProducao.fieldByName("CODIGO_EMPRESA").asFloat()
                                               : 0);
    q.open();
    ImprimiDataEmissao = !q.eof() && q.fieldByName("DATA_EMISSAO_RELATORIO").asFloat() == 1;
    if (ambos)
        considerar_carcaca_A_AB = q.eof() ? 0 : q.fieldByName("UTILIZA_DESCLASSIFICACAO_BANDA").asInteger();
}

bool ReportJob::open(const ReportFilters &f) {
    idLinhaProducao_ = f.productionLine;
    dataAbate_ = f.slaughterDate;
    CarregarFiltroProcedencia(f.destinations);
    CarregarFiltroLote(f.lots);
    DefinirFiltroTipoCamara(f.includeSequestrationChambers);
    data::ClearInClause(1);
    DefinirVisibilidadeOpcoes(f.signatures, f.includeSequestrationChambers);
    std::vector<std::string> camaras;
    for (const std::string &linha : f.chambers)
        if (!blank(linha))
            camaras.push_back(linha);
    stageNumbers(1, camaras);
    if (!AbrirRelatorio(camaras))
        return false;
    DefinirVisibilidadeConformePara(f.conformsToParts);
    return true;
}

namespace {

// Stages the non-blank lines under `chave`, each as `valor` reads it; the flag says whether any was,
// and the list takes the lines as typed, as the page header prints them.
template <typename Valor>
void carregarFiltro(int chave, const std::vector<std::string> &linhas, Valor valor, int &filtrar,
                    std::string &lista) {
    data::ClearInClause(chave);
    filtrar = 0;
    lista.clear();
    for (const std::string &linha : linhas) {
        if (blank(linha))
            continue;
        data::AddInClause(chave, valor(linha));
        filtrar = 1;
        acrescentarNaLista(lista, linha);
    }
    fecharLista(lista);
}

} // namespace

void ReportJob::CarregarFiltroProcedencia(const std::vector<std::string> &linhas) {
    // Destinations are staged as typed, a trailing blank included.
    carregarFiltro(
        3, linhas, [](const std::string &linha) { return core::Variant::fromUnicodeString(linha); },
        filtrarProcedencia, listaProcedenciaFiltro);
}

void ReportJob::CarregarFiltroLote(const std::vector<std::string> &linhas) {
    carregarFiltro(
        4, linhas, [](const std::string &linha) { return core::Variant::fromInt32(core::strToInt(linha)); },
        filtrarLote, listaLoteFiltro);
}

void ReportJob::DefinirFiltroTipoCamara(bool incluirCamaraSequestro) {
    filtrarTipoCamara = incluirCamaraSequestro ? 0 : 1;
}

namespace {

// The run's values as the report's statements take them; only the chamber and summary statements
// read the chamber type.
void bindRun(db::Query &q, double linha, core::TDateTime dia, int procedencia, int lote, int tipoCamara) {
    q.paramByName("ID_LINHA_PRODUCAO").setAsFloat(linha);
    q.paramByName("DATA_ABATE").setAsDateTime(dia);
    q.paramByName("filtrarProcedencia").setAsFloat(procedencia);
    q.paramByName("filtrarLote").setAsFloat(lote);
    if (db::Param *tipo = q.findParam("FILTRAR_TIPO_CAMARA"))
        tipo->setAsFloat(tipoCamara);
}

} // namespace

bool ReportJob::AbrirRelatorio(const std::vector<std::string> &linhasCamara) {
    cds_Relatorio.close();
    bindRun(Q_Relatorio, idLinhaProducao_, dataAbate_, filtrarProcedencia, filtrarLote, filtrarTipoCamara);
    cds_Relatorio.open();
    if (cds_Relatorio.recordCount() == 0)
        return false;
    AbrirDadosRelatorio(linhasCamara);
    return true;
}

void ReportJob::AbrirDadosRelatorio(const std::vector<std::string> &linhasCamara) {
    cds_Relatorio.first();
    cds_classificado.close();
    bindRun(Q_Classificado, idLinhaProducao_, dataAbate_, filtrarProcedencia, filtrarLote, filtrarTipoCamara);
    cds_classificado.open();

    // The lots take line and date (the lot date) from the first chamber row.
    cds_lotes.close();
    bindRun(Q_Lotes, cds_Relatorio.fieldByName("ID_LINHA_PRODUCAO").asFloat(),
            cds_Relatorio.fieldByName("DATA_ABATE").asDateTime(), filtrarProcedencia, filtrarLote,
            filtrarTipoCamara);
    cds_lotes.open();

    cds_Resumo.close();
    Q_Resumo.setSql(sqlResumoOriginal);
    const std::string camaras = MontarListaCamaras(linhasCamara);
    if (!camaras.empty())
        data::ReplaceInSQL(Q_Resumo, "/*FILTRO_ID_CAMARAS*/", " AND C.CODIGO_CAMARA IN ( " + camaras + " ) ");
    bindRun(Q_Resumo, idLinhaProducao_, dataAbate_, filtrarProcedencia, filtrarLote, filtrarTipoCamara);
    cds_Resumo.open();

    CarregarLegendas();
    for (dataset::ClientDataSet *legend : {&cds_Legenda, &cds_LegendaAnomalias, &cds_ConformePara}) {
        legend->close();
        legend->open();
    }
    cds_Resumo.first();
}

std::string ReportJob::MontarListaCamaras(const std::vector<std::string> &linhasCamara) {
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

void ReportJob::CarregarLegendas() {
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

report::Document ReportJob::generate() {
    return ppRel->generate();
}

report::Document ReportJob::write(report::FileKind kind, const QString &fileName) {
    // A PDF takes each page as it is finished, so a long day never holds all its pages at once.
    if (kind == report::FileKind::Pdf)
        return report::writePdf(*ppRel, fileName, jobName());
    report::Document document = generate();
    report::writeDocumentFile(document, kind, fileName, jobName());
    return document;
}

QString ReportJob::jobName() const {
    return QString::fromStdString(ppRel->settings().printJobName);
}

} // namespace r08::reports
