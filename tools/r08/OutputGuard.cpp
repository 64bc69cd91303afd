#include "tools/r08/OutputGuard.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace r08::tools {

namespace {

namespace fs = std::filesystem;

// The name with every link of its existing part resolved; the name itself when even that fails.
fs::path resolved(const fs::path &name) {
    std::error_code error;
    const fs::path out = fs::weakly_canonical(fs::absolute(name, error), error);
    return error ? name.lexically_normal() : out;
}

bool sameFile(const std::string &a, const std::string &b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether writing `output` would replace one of `protectedNames` (resolved names).
bool clashes(const std::string &output, const std::vector<std::string> &protectedNames) {
    // The name as written (a link there is replaced) and the file a link there leads to.
    const fs::path given(output);
    const std::string candidates[] = {
        (resolved(given.parent_path().empty() ? "." : given.parent_path()) / given.filename()).string(),
        resolved(given).string()};
    for (const std::string &name : protectedNames) {
        bool clash = sameFile(output, name);
        for (const std::string &candidate : candidates)
            clash = clash || candidate == name;
        if (clash)
            return true;
    }
    return false;
}

} // namespace

std::string databaseClash(const std::string &output, const std::string &database) {
    if (output.empty() || database.empty())
        return {};
    // SQLite resolves a link to the database and keeps the companions beside the file it reached.
    const std::string file = resolved(database).string();
    std::vector<std::string> protectedNames{file};
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        protectedNames.push_back(file + suffix);
    if (clashes(output, protectedNames))
        return "the output '" + output + "' is the database file '" + database +
               "' or one of its companion files; give another file name";
    return {};
}

std::string inputClash(const std::string &output, const std::string &input) {
    if (output.empty() || input.empty() || !clashes(output, {resolved(input).string()}))
        return {};
    return "the output '" + output + "' is the file '" + input + "' being read; give another file name";
}

} // namespace r08::tools
