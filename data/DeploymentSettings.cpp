#include "data/DeploymentSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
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

// Closes a descriptor on every path.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The value of the setting's line in the configuration file; empty when the file or the line is
// missing. The file is opened once, without blocking (a FIFO of that name must not hang the
// connect), and every check is made on the open file, so it cannot be swapped between check and read.
std::string readConfigFile(const fs::path &file) {
    const Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) {
        if (errno == ENOENT)
            return {};
        throw core::Exception("cannot read " + file.string() + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0)
        throw core::Exception("cannot read " + file.string() + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw core::Exception(file.string() + " is refused: it is not a regular file");
    if (status.st_uid != ::geteuid())
        throw core::Exception(file.string() + " is refused: it is not owned by the user running the program");
    // A secret that group or others may read (or change) is not trusted.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw core::Exception(file.string() +
                              " is refused: group or others may access it; make it readable by "
                              "its owner only (chmod 600)");
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw core::Exception("cannot read " + file.string() + ": " + std::strerror(errno));
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string key = std::string(kRolePasswordSetting) + "=";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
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
