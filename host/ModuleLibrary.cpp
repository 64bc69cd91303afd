#include "host/ModuleLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <utility>

#include "module/ConnectionParameterBlock.h"
#include "platform/core/Ansi.h"

namespace r08::host {

namespace {

constexpr std::string_view kOutsideCodePage =
    "must hold only characters of Windows-1252, the code page of the parameter block, in valid UTF-8";

template <class Fn> Fn resolve(void *handle, const char *name) {
    void *symbol = dlsym(handle, name);
    if (!symbol)
        throw std::runtime_error(std::string("the module does not export ") + name);
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

ModuleLibrary::ModuleLibrary(const std::string &path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error("cannot load " + path + ": " + dlerror());
    try {
        dbSync_ = resolve<decltype(dbSync_)>(handle_, "DBSyncXE");
        setCompany_ = resolve<decltype(setCompany_)>(handle_, "SetEmpresa");
        openReport_ = resolve<decltype(openReport_)>(handle_, "Ex_F_RMapeamentoCamaraResfriamentoV6");
        libExit_ = resolve<decltype(libExit_)>(handle_, "LibExit");
        lastError_ = resolve<decltype(lastError_)>(handle_, "GetLastModuleError");
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

ModuleLibrary::~ModuleLibrary() {
    LibExit();
    dlclose(handle_);
}

std::string ModuleLibrary::lastError() const {
    const char *message = lastError_();
    return message ? message : "";
}

std::string ModuleLibrary::DBSyncXE(const std::string &block) {
    const std::optional<std::string> ansi = core::utf8ToWin1252Exactly(block);
    if (!ansi)
        throw std::invalid_argument("the parameter block " + std::string(kOutsideCodePage));
    if (ansi->find('\0') != std::string::npos) // the module reads the block up to the first NUL
        throw std::invalid_argument("the parameter block must not hold a NUL byte");
    dbSync_(0, 0, ansi->c_str());
    return lastError();
}

std::string ModuleLibrary::SetEmpresa(double company) {
    setCompany_(company);
    return lastError();
}

std::string ModuleLibrary::Ex_F_RMapeamentoCamaraResfriamentoV6(bool modal) {
    openReport_(0, modal ? 1 : 0);
    return lastError();
}

void ModuleLibrary::LibExit() {
    if (!exited_) {
        exited_ = true;
        libExit_();
    }
}

std::optional<std::string> parameterValueRefusal(std::string_view key, const std::string &value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        return "must not hold a line break";
    if (value.find('\0') != std::string::npos)
        return "must not hold a NUL byte";
    const std::optional<std::string> ansi = core::utf8ToWin1252Exactly(value);
    if (!ansi)
        return std::string(kOutsideCodePage);
    if (key.size() + 1 + ansi->size() > module::kMaxParameterLineBytes)
        return "is longer than a line of the parameter block may be (" +
               std::to_string(module::kMaxParameterLineBytes) + " bytes with its name)";
    return std::nullopt;
}

std::string parameterBlock(const std::string &server, const std::string &user, const std::string &password,
                           const std::string &company) {
    const std::pair<const char *, const std::string &> lines[] = {
        {"SERVER NAME", server}, {"USER NAME", user}, {"PASSWORD", password}, {"DEFAULT COMPANY", company}};
    std::string block;
    for (const auto &[key, value] : lines) {
        if (const auto refusal = parameterValueRefusal(key, value))
            throw std::invalid_argument(std::string(key) + " " + *refusal);
        if (!value.empty() || std::string_view(key) != "DEFAULT COMPANY")
            block += std::string(key) + "=" + value + "\r\n";
    }
    return block;
}

} // namespace r08::host
