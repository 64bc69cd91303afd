// r08 report pdf: one run of the cold-chamber report written to a PDF file, from the command line.

#include <QApplication>
#include <QCheckBox>
#include <QString>

#include "data/ServerHelpers.h"
#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"
#include "platform/db/Query.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tools/r08/Commands.h"
#include "tools/r08/Options.h"

namespace r08::tools {

namespace {

const char *const kCommand = "r08 report pdf";

// A filter list as the page header prints it.
std::string joined(const std::vector<std::string> &values) {
    std::string text;
    for (const auto &v : values)
        text += (text.empty() ? "" : ", ") + v;
    return text.empty() ? "<Todas>" : text;
}

std::vector<std::string> values(const Options &o, const std::string &name) {
    std::vector<std::string> out;
    for (auto it = o.named.lower_bound(name); it != o.named.upper_bound(name); ++it)
        out.push_back(it->second);
    return out;
}

// The company of the chosen line and its report options, read as the filter form reads them.
void readCompanyOptions(reports::TF_RMapeamentoCamaraResfriamentoV6 &form, double line) {
    dataset::ClientDataSet &lines = form.cds_LinhaProducao;
    lines.close();
    lines.open();
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.fieldByName("ID_LINHA_PRODUCAO").asFloat() == line)
            break;
    if (lines.eof())
        throw core::Exception("the production line " + core::floatToStr(line) +
                              " is not one of the lines this user may report on");
    db::Query q(&data::Global_Library->DBXConnection);
    q.setSql({"select data_emissao_relatorio, utiliza_desclassificacao_banda", "  from talvo_pec.parametros",
              "  where codigo_empresa = :codigo_empresa"});
    q.paramByName("CODIGO_EMPRESA").setAsFloat(lines.fieldByName("CODIGO_EMPRESA").asFloat());
    q.open();
    form.ImprimiDataEmissao = !q.eof() && q.fieldByName("DATA_EMISSAO_RELATORIO").asFloat() == 1;
    form.considerar_carcaca_A_AB = q.eof() ? 0 : q.fieldByName("UTILIZA_DESCLASSIFICACAO_BANDA").asInteger();
}

} // namespace

int reportPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Options o;
    if (!parseOptions(args, {"--server", "--line", "--date", "--out", "--company", "--destination", "--lot", "--chamber"},
                      o, err, kCommand, {"--with-sequestration", "--signatures", "--without-conforme-para"}))
        return 2;
    double line = 0;
    core::TDateTime day = 0;
    if (!o.positional.empty() || !o.has("--server") || !o.has("--out") ||
        !core::tryStrToFloat(o.get("--line"), line, core::FormatSettings{}) || !parseDate(o.get("--date"), day)) {
        err << kCommand << ": give --server PATH, --line N, --date DD/MM/YYYY and --out FILE\n";
        return 2;
    }
    std::vector<int> lots, chambers;
    for (auto [name, list] : {std::pair{"--lot", &lots}, std::pair{"--chamber", &chambers}})
        for (const std::string &v : values(o, name)) {
            const auto number = core::tryStrToInt(v);
            if (!number) {
                err << kCommand << ": " << name << " takes a whole number, not '" << v << "'\n";
                return 2;
            }
            list->push_back(*number);
        }

    // Text measurement and the report form need an application; without a display it is offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::ensureApplication();
    core::FormatSettings formats = core::defaultFormatSettings();
    formats.shortDateFormat = "dd/mm/yyyy";
    core::setDefaultFormatSettings(formats);

    auto library = moduleDataModule(o.get("--server"), o.get("--company", "0"), err, kCommand);
    if (!library)
        return 2;
    data::Global_Library = library.get();
    int result = 0;
    try {
        reports::TF_RMapeamentoCamaraResfriamentoV6 form;
        readCompanyOptions(form, line);
        form.chkIncluirCamaraSequestro->setChecked(o.has("--with-sequestration"));
        form.chkExibirAssinatura->setChecked(o.has("--signatures"));
        form.chkExibirConformePara->setChecked(!o.has("--without-conforme-para"));

        reports::ParametrosExecucao p;
        p.idLinhaProducao = line;
        p.dataAbate = day;
        const std::vector<std::string> destinations = values(o, "--destination");
        data::ClearInClause(3);
        for (const auto &d : destinations)
            data::AddInClause(3, core::Variant::fromUnicodeString(d));
        p.filtrarProcedencia = destinations.empty() ? 0 : 1;
        form.listaProcedenciaFiltro = joined(destinations);
        data::ClearInClause(4);
        for (int lot : lots)
            data::AddInClause(4, core::Variant::fromInt32(lot));
        p.filtrarLote = lots.empty() ? 0 : 1;
        form.listaLoteFiltro = joined(values(o, "--lot"));
        p.filtrarTipoCamara = o.has("--with-sequestration") ? 0 : 1;
        data::ClearInClause(1);
        std::vector<std::string> chamberLines;
        for (int chamber : chambers) {
            data::AddInClause(1, core::Variant::fromInt32(chamber));
            chamberLines.push_back(std::to_string(chamber));
        }
        form.DefinirVisibilidadeOpcoes();
        if (!form.AbrirRelatorio(p, chamberLines)) {
            err << kCommand << ": Nenhum Mapeamento Encontrado Nesta Data!\n";
            result = 1;
        } else {
            form.DefinirVisibilidadeConformePara();
            const report::Document document = form.GerarPdf(QString::fromStdString(o.get("--out")));
            out << "wrote " << o.get("--out") << ": " << document.pages.size() << " page(s), "
                << form.cds_Relatorio.recordCount() << " chamber row(s), " << form.cds_Resumo.recordCount()
                << " summary row(s)\n";
        }
    } catch (const core::Exception &e) {
        err << kCommand << ": " << e.what() << "\n";
        result = 1;
    }
    data::Global_Library = nullptr;
    return result;
}

} // namespace r08::tools
