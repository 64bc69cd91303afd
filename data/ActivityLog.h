#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/DateTime.h"

namespace r08::data {

// The daily activity log: text files in "LogPDV" beside the host executable, one per prefix and day,
// Windows-1252, CR LF. "INICIO" lines and "FIM" lines (with an empty line after) are written bare,
// other messages after a "dd/mm/yyyy hh:mm:ss - " timestamp with the locale's separators.
class ActivityLog {
public:
    // The clock and the executable folder can be injected (tests); by default the local clock and the
    // running program's folder.
    explicit ActivityLog(std::function<core::TDateTime()> clock = core::now,
                         std::function<std::filesystem::path()> executableFolder = {});

    // A folder that cannot be created, or a "LogPDV" that is not a folder, is silently skipped; any
    // other file-system failure throws core::Exception (an input/output error); an existing file is
    // never emptied. A prefix holding a path separator ("/" or "\") or ".." is refused with an
    // error naming it, so no file is ever written outside the log folder.
    void save(const std::string &msg, const std::string &nome) const;

private:
    std::function<core::TDateTime()> clock_;
    std::function<std::filesystem::path()> executableFolder_;
};

} // namespace r08::data
