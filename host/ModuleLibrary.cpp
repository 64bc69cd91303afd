#include "host/ModuleLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "platform/core/Ansi.h"

namespace r08::host {

namespace {

template <class Fn>
Fn resolve(void *handle, const char *name) {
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
        setEmpresa_ = resolve<decltype(setEmpresa_)>(handle_, "SetEmpresa");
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
    const std::string ansi = core::utf8ToWin1252(block);
    dbSync_(0, 0, ansi.c_str());
    return lastError();
}

std::string ModuleLibrary::SetEmpresa(double company) {
    setEmpresa_(company);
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

std::string parameterBlock(const std::string &server, const std::string &user, const std::string &password,
                           const std::string &company) {
    for (const auto &[name, value] : {std::pair<const char *, const std::string &>{"the server", server},
                                      {"the user", user}, {"the password", password}, {"the company", company}})
        if (value.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument(std::string(name) + " must not hold a line break");
    std::string block = "SERVER NAME=" + server + "\r\nUSER NAME=" + user + "\r\nPASSWORD=" + password + "\r\n";
    if (!company.empty())
        block += "DEFAULT COMPANY=" + company + "\r\n";
    return block;
}

} // namespace r08::host
