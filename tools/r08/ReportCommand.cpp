// r08 report pdf|archive|xlsx: one run of the cold-chamber report written to a PDF file, an archive
// or a spreadsheet, from the command line, by the report window itself (hidden): its boxes filled,
// its options ticked, its run pressed; the generated document then goes to the file.

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QString>
#include <QtGlobal>

#include <cstdio>

#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"
#include "platform/report/output/OutputFile.h"
#include "platform/report/output/ReportArchive.h"
#include "forms/TCF_Preview7.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tools/r08/Commands.h"
#include "tools/r08/Options.h"
#include "tools/r08/OutputGuard.h"

namespace r08::tools {

namespace {

std::vector<std::string> values(const Options &o, const std::string &name) {
    std::vector<std::string> out;
    for (auto it = o.named.lower_bound(name); it != o.named.upper_bound(name); ++it)
        out.push_back(it->second);
    return out;
}

// The lines of a text box, as a user types them one under the other.
QString lines(const std::vector<std::string> &items) {
    QString text;
    for (const auto &item : items)
        text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(item);
    return text;
}


void quietApplication() {
    // Text measurement and the windows need an application; without a display it is offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A run outside a desktop session has no runtime folder; Qt's private fallback serves, and its
    // warning would add a second line to every message of the tool.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
            return;
        if (previous)
            previous(type, context, text);
        else
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    ui::ensureApplication();
}

const char *commandName(report::FileKind kind) {
    switch (kind) {
    case report::FileKind::Pdf:
        return "r08 report pdf";
    case report::FileKind::Archive:
        return "r08 report archive";
    case report::FileKind::Spreadsheet:
        return "r08 report xlsx";
    }
    return "r08 report";
}

int reportOutput(report::FileKind kind, const std::vector<std::string> &args, std::ostream &out,
                 std::ostream &err) {
    const char *const kCommand = commandName(kind);
    Options o;
    if (!parseOptions(args, {"--server", "--line", "--date", "--out", "--company", "--destination", "--lot", "--chamber"},
                      o, err, kCommand, {"--with-sequestration", "--signatures", "--without-conforme-para"}))
        return 2;
    for (const char *single : {"--server", "--line", "--date", "--out", "--company"})
        if (o.named.count(single) > 1) {
            err << kCommand << ": " << single << " is given more than once\n";
            return 2;
        }
    const std::optional<double> line = core::tryStrToFloat(o.get("--line"), core::FormatSettings{});
    const std::optional<core::TDateTime> day = parseDate(o.get("--date"));
    if (!o.positional.empty() || !o.has("--server") || !o.has("--out") || !line || !day) {
        err << kCommand << ": give --server PATH, --line N, --date DD/MM/YYYY and --out FILE\n";
        return 2;
    }
    if (o.has("--company") && !core::tryStrToFloat(o.get("--company"), core::FormatSettings{})) {
        err << kCommand << ": --company takes a company code, not '" << o.get("--company") << "'\n";
        return 2;
    }
    for (const char *name : {"--lot", "--chamber"})
        for (const std::string &v : values(o, name))
            if (!core::tryStrToInt(v)) {
                err << kCommand << ": " << name << " takes a whole number, not '" << v << "'\n";
                return 2;
            }
    // Checked before the database is opened: the report must never replace what it reads.
    if (const std::string clash = databaseClash(o.get("--out"), o.get("--server")); !clash.empty()) {
        err << kCommand << ": " << clash << "\n";
        return 1;
    }

    quietApplication();
    core::FormatSettings formats = core::defaultFormatSettings();
    formats.shortDateFormat = "dd/mm/yyyy";
    core::setDefaultFormatSettings(formats);

    auto library = moduleDataModule(o.get("--server"), o.get("--company", "0"), err, kCommand);
    if (!library)
        return 2;
    data::Global_Library = library.get();
    // What the window would show in a message box is printed instead.
    std::vector<ui::Message> messages;
    ui::setMessageHandler([&](const ui::Message &m) { messages.push_back(m); });
    int result = 0;
    try {
        std::unique_ptr<reports::TF_RMapeamentoCamaraResfriamentoV6> form(
            ui::createForm<reports::TF_RMapeamentoCamaraResfriamentoV6>());
        form->FormShow(form.get());
        form->DBLookupComboBoxLinha->setKeyValue(core::Variant::fromDouble(*line));
        if (form->DBLookupComboBoxLinha->KeyValue().isNull())
            throw core::Exception("the production line " + core::floatToStr(*line) +
                                  " is not one of the lines this user may report on");
        form->cxDateEditDataAbate->setDate(*day);
        form->edtDestinos->setPlainText(lines(values(o, "--destination")));
        form->edtLote->setPlainText(lines(values(o, "--lot")));
        form->edtCamara->setPlainText(lines(values(o, "--chamber")));
        form->chkIncluirCamaraSequestro->setChecked(o.has("--with-sequestration"));
        form->chkExibirAssinatura->setChecked(o.has("--signatures"));
        form->chkExibirConformePara->setChecked(!o.has("--without-conforme-para"));
        form->setSaida(reports::TF_RMapeamentoCamaraResfriamentoV6::Saida::Documento);
        form->B_Visualiza->Click();
        if (!messages.empty()) {
            for (const ui::Message &m : messages)
                err << kCommand << ": " << m.text.trimmed().toStdString() << "\n";
            result = 1;
        } else {
            report::writeDocumentFile(form->ultimoDocumento(), kind, QString::fromStdString(o.get("--out")),
                                      QString::fromStdString(form->ppRel->settings().printJobName));
            out << "wrote " << o.get("--out") << ": " << form->ultimoDocumento().pages.size() << " page(s), "
                << form->cds_Relatorio.recordCount() << " chamber row(s), " << form->cds_Resumo.recordCount()
                << " summary row(s)\n";
        }
    } catch (const core::Exception &e) {
        err << kCommand << ": " << e.what() << "\n";
        result = 1;
    }
    ui::setMessageHandler({});
    data::Global_Library = nullptr;
    return result;
}

} // namespace

int reportPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    return reportOutput(report::FileKind::Pdf, args, out, err);
}

int reportArchive(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    return reportOutput(report::FileKind::Archive, args, out, err);
}

int reportXlsx(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    return reportOutput(report::FileKind::Spreadsheet, args, out, err);
}

int reportOpen(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    const char *const kCommand = "r08 report open";
    Options o;
    if (!parseOptions(args, {"--out"}, o, err, kCommand, {}))
        return 2;
    if (o.positional.size() != 1 || o.named.count("--out") > 1) {
        err << kCommand << ": give one archive FILE and at most one --out FILE\n";
        return 2;
    }
    const std::string archive = o.positional.front();
    const std::optional<report::FileKind> kind =
        o.has("--out") ? report::fileKindOf(QString::fromStdString(o.get("--out"))) : std::nullopt;
    if (o.has("--out") && !kind) {
        err << kCommand << ": --out names a .pdf, .xlsx or .raf file, not '" << o.get("--out") << "'\n";
        return 2;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!kind && (platform == "offscreen" || platform == "minimal" || (platform.isEmpty() && !display))) {
        err << kCommand << ": there is no display to show the preview on; give --out FILE\n";
        return 2;
    }
    if (const std::string clash = inputClash(o.get("--out"), archive); !clash.empty()) {
        err << kCommand << ": " << clash << "\n";
        return 1;
    }
    quietApplication();
    try {
        report::Document document = report::readArchive(QString::fromStdString(archive));
        if (!kind) { // no file asked: the preview shows it
            forms::TCF_Preview7 preview;
            preview.ExecuteDocument(std::move(document));
            return 0;
        }
        report::writeDocumentFile(document, *kind, QString::fromStdString(o.get("--out")));
        out << "wrote " << o.get("--out") << ": " << document.pages.size() << " page(s), " << document.rows.size()
            << " data row(s)\n";
    } catch (const core::Exception &e) {
        err << kCommand << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace r08::tools
