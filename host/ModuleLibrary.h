#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace r08::host {

// The report module loaded with dlopen and its exports resolved by name, as the enterprise program
// loads it. Each call returns the module's message when the export failed, else an empty text.
class ModuleLibrary {
public:
    // Throws std::runtime_error when the library cannot be loaded or lacks an export.
    explicit ModuleLibrary(const std::string &path);
    ~ModuleLibrary(); // calls LibExit, then unloads
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    // The parameter block of the connection (UTF-8; sent as Windows-1252). Throws
    // std::invalid_argument, without calling the module, when the block holds a character the code
    // page lacks or is not UTF-8 (the module would read "?" in its place), or a NUL byte (the module
    // would read the block only up to it).
    std::string DBSyncXE(const std::string &parameterBlock);
    std::string SetEmpresa(double company);
    std::string Ex_F_RMapeamentoCamaraResfriamentoV6(bool modal);
    void LibExit();

private:
    std::string lastError() const;

    void *handle_ = nullptr;
    void (*dbSync_)(std::int32_t, std::int32_t, const char *) = nullptr;
    void (*setCompany_)(double) = nullptr;
    void (*openReport_)(std::int32_t, std::uint8_t) = nullptr;
    void (*libExit_)() = nullptr;
    const char *(*lastError_)() = nullptr;
    bool exited_ = false;
};

// Why `value` cannot travel in the parameter block under `key`, or nothing: a line break would add
// lines (and so keys) to the block; a NUL byte would end the block there; a character outside Windows-1252,
// or bytes that are not UTF-8, would reach the module as "?" (another database file, a password of question
// marks); a line past the module's bound is refused there. Never quotes the value.
std::optional<std::string> parameterValueRefusal(std::string_view key, const std::string &value);

// A block with the four connection keys; the company line only when one is given. Throws
// std::invalid_argument, naming the setting and never its value, when a value is refused by
// parameterValueRefusal.
std::string parameterBlock(const std::string &server, const std::string &user, const std::string &password,
                           const std::string &company);

} // namespace r08::host
