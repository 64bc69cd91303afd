#pragma once

#include <cstdint>
#include <string>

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

    // The parameter block of the connection (UTF-8; sent as Windows-1252).
    std::string DBSyncXE(const std::string &parameterBlock);
    std::string SetEmpresa(double company);
    std::string Ex_F_RMapeamentoCamaraResfriamentoV6(bool modal);
    void LibExit();

private:
    std::string lastError() const;

    void *handle_ = nullptr;
    void (*dbSync_)(std::int32_t, std::int32_t, const char *) = nullptr;
    void (*setEmpresa_)(double) = nullptr;
    void (*openReport_)(std::int32_t, std::uint8_t) = nullptr;
    void (*libExit_)() = nullptr;
    const char *(*lastError_)() = nullptr;
    bool exited_ = false;
};

// A block with the four connection keys; the company line only when one is given. Throws
// std::invalid_argument, naming the setting and never its value, when a value holds a line break
// (it would add keys to the block).
std::string parameterBlock(const std::string &server, const std::string &user, const std::string &password,
                           const std::string &company);

} // namespace r08::host
