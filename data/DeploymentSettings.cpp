#include "data/DeploymentSettings.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/Exception.h"

namespace r08::data {

namespace fs = std::filesystem;

std::filesystem::path executableFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw core::Exception("cannot find the folder of the running program: " + error.message());
    return program.parent_path();
}

namespace {

[[noreturn]] void notConfigured() {
    throw core::Exception(std::string("the application role password is not configured: set ") +
                          kRolePasswordSetting + " or put it in " + kModuleConfigFile +
                          " beside the program (readable by its owner only)");
}

// The value of the setting's line in the configuration file; empty when the file or the line is missing.
std::string readConfigFile(const fs::path &file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status))
        return {};
    // A secret that group or others may read (or change) is not trusted.
    const fs::perms shared = fs::perms::group_all | fs::perms::others_all;
    if ((status.permissions() & shared) != fs::perms::none)
        throw core::Exception(file.string() +
                              " is refused: group or others may access it; make it readable by "
                              "its owner only (chmod 600)");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw core::Exception("cannot read " + file.string());
    const std::string key = std::string(kRolePasswordSetting) + "=";
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with(key))
            return line.substr(key.size());
    }
    return {};
}

} // namespace

RolePasswordSource rolePasswordSetting(std::filesystem::path folder) {
    return [folder = std::move(folder)] {
        if (const char *fromEnvironment = std::getenv(kRolePasswordSetting);
            fromEnvironment && *fromEnvironment)
            return std::string(fromEnvironment);
        std::string fromFile = readConfigFile(folder / kModuleConfigFile);
        if (fromFile.empty())
            notConfigured();
        return fromFile;
    };
}

} // namespace r08::data
