#include "platform/db/embedded/DatabaseFile.h"

#include "platform/core/Text.h"

namespace r08::db::embedded {

bool namesMemoryDatabase(const std::string &path) {
    return path.empty() || path == ":memory:";
}

std::string sqliteFileName(const std::string &path) {
    // SQLite reads a name that starts with "file:" as a URI when URIs are enabled (a build or process
    // setting, not ours to rely on); "./" before it keeps the same file and makes it a path.
    if (core::toUpperAscii(path.substr(0, 5)) == "FILE:")
        return "./" + path;
    return path;
}

} // namespace r08::db::embedded
