// r08 report pdf|archive|xlsx: one run of the cold-chamber report written to a PDF file, an archive
// or a spreadsheet, from the command line, through the report's job as the report window runs it;
// no window is made. r08 report open: an archive written to a file, or shown by the preview program.

#include <QString>
#include <QtGlobal>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"
#include "platform/report/output/OutputFile.h"
#include "platform/report/output/ReportArchive.h"
#include "reports/camara_resfriamento/ReportJob.h"
#include "tools/r08/Commands.h"
#include "tools/r08/HeadlessApplication.h"
#include "tools/r08/Options.h"
#include "tools/r08/OutputGuard.h"

// Declared by the program itself so that posix_spawn can hand the preview program this process's
// environment, including QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
extern char **environ;

namespace r08::tools {

namespace {

// Every value of the option `name`, in the order given: the multimap keeps equal keys in insertion
// order, so `--lot 5 --lot 7` yields {"5", "7"}. Empty when the option is absent.
std::vector<std::string> values(const Options &o, const std::string &name) {
    std::vector<std::string> out;
    for (auto it = o.named.lower_bound(name); it != o.named.upper_bound(name); ++it)
        out.push_back(it->second);
    return out;
}

// The values of a repeatable option as the lines of a window's box: one under the other, a value
// holding line breaks giving as many lines.
std::vector<std::string> lines(const std::vector<std::string> &items) {
    // The values are joined with line breaks before nonBlankLines splits them, so {"A\nB", "C"}
    // becomes "A\nB\nC" and is split as one box text would be.
    std::string text;
    for (const auto &item : items)
        text += (text.empty() ? "" : "\n") + item;
    return reports::nonBlankLines(text);
}

// The command name that prefixes every message. The last return covers a kind value outside the
// three enumerators, which the switch has no default for.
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

// Every command-line value is checked before the database is opened or Qt is started, so a wrong
// command line ends with 2 and touches nothing. After that, 1 means the database, the job or the
// file system refused, and 0 means the file was written.
int reportOutput(report::FileKind kind, const std::vector<std::string> &args, std::ostream &out,
                 std::ostream &err) {
    const char *const kCommand = commandName(kind);
    Options o;
    if (!parseOptions(
            args,
            {"--server", "--line", "--date", "--out", "--company", "--destination", "--lot", "--chamber"}, o,
            err, kCommand, {"--with-sequestration", "--signatures", "--without-conforme-para"}))
        return 2;
    // get() returns only the first value of a name, so a second one would be dropped without a
    // word; these options are refused when repeated instead. --destination, --lot and --chamber
    // may repeat.
    for (const char *single : {"--server", "--line", "--date", "--out", "--company"})
        if (o.named.count(single) > 1) {
            err << kCommand << ": " << single << " is given more than once\n";
            return 2;
        }
    // line and day are checked in the next step together with the required options, so a missing
    // or malformed value of any of them gets the same message.
    const std::optional<double> line = core::tryStrToFloat(o.get("--line"), core::FormatSettings{});
    const std::optional<core::TDateTime> day = parseDate(o.get("--date"));
    if (!o.positional.empty() || !o.has("--server") || !o.has("--out") || !line || !day) {
        err << kCommand << ": give --server PATH, --line N, --date DD/MM/YYYY and --out FILE\n";
        return 2;
    }
    // --company is only checked to be a number here; it is passed on as the text given, with "0"
    // when absent.
    if (o.has("--company") && !core::tryStrToFloat(o.get("--company"), core::FormatSettings{})) {
        err << kCommand << ": --company takes a company code, not '" << o.get("--company") << "'\n";
        return 2;
    }
    // Each --lot and --chamber value must be a whole number; --destination values are not checked.
    for (const char *name : {"--lot", "--chamber"})
        for (const std::string &v : values(o, name))
            if (!core::tryStrToInt(v)) {
                err << kCommand << ": " << name << " takes a whole number, not '" << v << "'\n";
                return 2;
            }
    // Checked before the database is opened: the report must never replace what it reads.
    if (const std::string clash = databaseClash(o.get("--out"), o.get("--server")); !clash.empty()) {
        // Exit 1, not 2: the command line is well formed, but the output would replace the
        // database or one of its companion files.
        err << kCommand << ": " << clash << "\n";
        return 1;
    }

    // Started only after every check has passed, so a refused command line never creates the Qt
    // application; the job needs it for fonts and painting.
    startHeadlessApplication();
    // Changes the process-wide defaults, so dates formatted through them come out as
    // day/month/year, the same form --date takes.
    core::FormatSettings formats = core::defaultFormatSettings();
    formats.shortDateFormat = "dd/mm/yyyy";
    core::setDefaultFormatSettings(formats);

    // A null result ends with 2, without a message from here.
    auto library = moduleDataModule(o.get("--server"), o.get("--company", "0"), err, kCommand);
    if (!library)
        return 2;
    // The job reaches the database through this global, so it is set before the job exists. It is
    // cleared below on every path, before `library` goes out of scope.
    data::Global_Library = library.get();
    int result = 0;
    try {
        reports::ReportJob job;
        // A line this user may not report on is thrown and caught below, so it exits with 1 like
        // any other refusal.
        if (!job.chooseLine(*line))
            throw core::Exception("the production line " + core::floatToStr(*line) +
                                  " is not one of the lines this user may report on");
        job.LerParametrosEmpresa(true);
        reports::ReportFilters filters;
        filters.productionLine = *line;
        filters.slaughterDate = *day;
        filters.destinations = lines(values(o, "--destination"));
        filters.lots = lines(values(o, "--lot"));
        filters.chambers = lines(values(o, "--chamber"));
        filters.includeSequestrationChambers = o.has("--with-sequestration");
        filters.signatures = o.has("--signatures");
        filters.conformsToParts = !o.has("--without-conforme-para");
        // A false result means nothing was found for these filters; the message and exit 1 stand
        // in for the window's message box.
        if (!job.open(filters)) {
            // What the window shows in a message box.
            err << kCommand << ": Nenhum Mapeamento Encontrado Nesta Data!\n";
            result = 1;
        } else {
            // Writes the file of the requested kind and returns the document; the printed counts
            // come from its pages and from the job's two datasets.
            const report::Document document = job.write(kind, QString::fromStdString(o.get("--out")));
            out << "wrote " << o.get("--out") << ": " << document.pages.size() << " page(s), "
                << job.cds_Relatorio.recordCount() << " chamber row(s), " << job.cds_Resumo.recordCount()
                << " summary row(s)\n";
        }
    } catch (const core::Exception &e) {
        err << kCommand << ": " << e.what() << "\n";
        result = 1;
    }
    data::Global_Library = nullptr;
    return result;
}

// The preview program beside this one shows an archive in the preview window; the tool itself has
// no windows. Its exit status is the command's.
int showInPreview(const std::string &archive, std::ostream &err, const char *command) {
    std::error_code error;
    // The path of the running tool, so that the preview program is looked up in the same folder
    // whatever the working directory or PATH is. If the link cannot be read, `error` is set and
    // the command ends with 1 below.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / "r08-preview").string();
    // posix_spawn takes non-const strings; `program` and `archive` stay alive until the child has
    // started.
    char *const argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(archive.c_str()), nullptr};
    pid_t child = 0;
    // Without file actions or attributes, the child shares this process's standard streams.
    if (error || posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        err << command << ": cannot start the preview program " << program << "\n";
        return 1;
    }
    int status = 0;
    // An interrupted wait is retried; any other failure of waitpid ends with 1.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            err << command << ": lost the preview program: " << std::strerror(errno) << "\n";
            return 1;
        }
    // The preview's own exit status is returned; a preview ended by a signal gives 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

// pdf, archive and xlsx take the same options and differ only in the kind of file written.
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
    // The file kind comes from the extension of --out; with no --out it stays empty and the
    // archive is shown instead of written.
    const std::optional<report::FileKind> kind =
        o.has("--out") ? report::fileKindOf(QString::fromStdString(o.get("--out"))) : std::nullopt;
    if (o.has("--out") && !kind) {
        err << kCommand << ": --out names a .pdf, .xlsx or .raf file, not '" << o.get("--out") << "'\n";
        return 2;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Showing needs a display: it is refused when the platform is offscreen or minimal, or when no
    // platform is named and neither DISPLAY nor WAYLAND_DISPLAY is set. With QT_QPA_PLATFORM unset
    // and DISPLAY set to ":0", the preview is started.
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!kind && (platform == "offscreen" || platform == "minimal" || (platform.isEmpty() && !display))) {
        err << kCommand << ": there is no display to show the preview on; give --out FILE\n";
        return 2;
    }
    // With no --out, `out` is empty and inputClash returns nothing, so the preview path always
    // passes this check.
    if (const std::string clash = inputClash(o.get("--out"), archive); !clash.empty()) {
        err << kCommand << ": " << clash << "\n";
        return 1;
    }
    if (!kind) // no file asked: the preview shows it
        return showInPreview(archive, err, kCommand);
    // The headless application is started only when writing a file; the preview program creates
    // its own widget application.
    startHeadlessApplication();
    try {
        const report::Document document = report::readArchive(QString::fromStdString(archive));
        report::writeDocumentFile(document, *kind, QString::fromStdString(o.get("--out")));
        out << "wrote " << o.get("--out") << ": " << document.pages.size() << " page(s), "
            << document.rows.size() << " data row(s)\n";
    } catch (const core::Exception &e) {
        err << kCommand << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace r08::tools
