#include "module/Exports.h"

#include <exception>
#include <string>

#include "module/ModuleLifecycle.h"

namespace {

// The text of the last failure and whether the last call failed. A successful call only clears the
// flag, so a text handed out stays valid until the next failing call replaces it.
std::string lastErrorText;
bool lastCallFailed = false;

void failed(const char *message) {
    lastErrorText = message;
    lastCallFailed = true;
}

// Runs an export's work; nothing thrown inside crosses the C boundary.
template <typename Work> void guarded(Work work) {
    lastCallFailed = false;
    try {
        work();
    } catch (const std::exception &e) {
        failed(e.what());
    } catch (...) {
        failed("unknown error");
    }
}

r08::module::ModuleLifecycle &lifecycle() {
    return r08::module::ModuleLifecycle::instance();
}

// The load sequence runs when the library is loaded; its failure is the first call's error.
__attribute__((constructor)) void loadModule() {
    guarded([] { lifecycle().load(); });
}

__attribute__((destructor)) void unloadModule() {
    try {
        lifecycle().unload();
    } catch (...) {
    }
    r08::module::ModuleLifecycle::destroyInstance();
}

} // namespace

void R08_CALL DBSyncXE(std::int32_t, std::int32_t, const char *parameterBlock) {
    guarded([&] { lifecycle().dbSyncXE(parameterBlock); });
}

void R08_CALL SetEmpresa(double codigoEmpresa) {
    guarded([&] { lifecycle().setCompany(codigoEmpresa); });
}

void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t, std::uint8_t modal) {
    guarded([&] { lifecycle().openReport(modal != 0); });
}

void R08_CALL LibExit() {
    guarded([] { lifecycle().libExit(); });
}

const char *R08_CALL GetLastModuleError() {
    return lastCallFailed ? lastErrorText.c_str() : nullptr;
}
