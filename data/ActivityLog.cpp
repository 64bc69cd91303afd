#include "data/ActivityLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "data/DeploymentSettings.h"
#include "platform/core/Ansi.h"
#include "platform/core/Exception.h"

namespace r08::data {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ioError(const std::string &what, const fs::path &file, int error) {
    throw core::Exception("I/O error: cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

ActivityLog::ActivityLog(std::function<core::TDateTime()> clock,
                         std::function<std::filesystem::path()> executableFolder)
    : clock_(std::move(clock)), executableFolder_(std::move(executableFolder)) {
    if (!executableFolder_)
        executableFolder_ = data::executableFolder;
}

void ActivityLog::save(const std::string &msg, const std::string &nome) const {
    // The prefix is joined to the date as text: it names a file inside the log folder, never a path.
    if (nome.find_first_of("/\\") != std::string::npos || nome.find("..") != std::string::npos)
        throw core::Exception("invalid log file prefix \"" + nome +
                              "\": it must not hold a path separator or \"..\"");
    const fs::path folder = executableFolder_() / "LogPDV";
    // The date of the name and the timestamp are two readings of the clock: a line written just
    // after midnight may carry the new day in the previous day's file.
    const fs::path file = folder / ((nome.empty() ? std::string("Notificacoes_") : nome) +
                                    core::formatDateTime("yymmdd", clock_()) + ".txt");

    // No place for a log is not the caller's problem: a folder that cannot be created, or a
    // "LogPDV" that is not a folder, means nothing is written.
    std::error_code error;
    if (!fs::exists(folder, error)) {
        fs::create_directories(folder, error);
        if (error)
            return;
    } else if (!fs::is_directory(folder, error)) {
        return;
    }

    std::string lines;
    if (msg.find("INICIO") != std::string::npos)
        lines = msg + "\r\n";
    else if (msg.find("FIM") != std::string::npos)
        lines = msg + "\r\n\r\n";
    else
        lines = core::formatDateTime("dd/mm/yyyy hh:nn:ss", clock_(), core::defaultFormatSettings()) + " - " +
                msg + "\r\n";
    const std::string bytes = core::utf8ToWin1252(lines);

    // Append mode creates a missing file and never empties an existing one.
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "ab"));
    if (!out)
        ioError("open", file, errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        ioError("write", file, errno);
    if (std::fclose(out.release()) != 0)
        ioError("write", file, errno);
}

} // namespace r08::data
