#pragma once

// The module's exports, by name and with C linkage. On a 32-bit x86 build they use the host's
// register convention (first three 32-bit arguments in EAX, EDX, ECX, floating-point arguments on
// the stack, removed by the callee); elsewhere the platform's C convention. No export returns a value
// or lets an error escape: a failed call leaves its message for GetLastModuleError.

#include <cstdint>

#if defined(__i386__)
#define R08_CALL __attribute__((regparm(3), stdcall))
#else
#define R08_CALL
#endif
#define R08_EXPORT extern "C" __attribute__((visibility("default")))

R08_EXPORT void R08_CALL DBSyncXE(std::int32_t ignored1, std::int32_t ignored2, const char *parameterBlock);
R08_EXPORT void R08_CALL SetEmpresa(double codigoEmpresa);
R08_EXPORT void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t ignored, std::uint8_t modal);
R08_EXPORT void R08_CALL LibExit();
// The message of the last export that failed, as UTF-8 text; null when the last call succeeded.
// The text stays valid until the next failing export call (a later successful call does not free it).
R08_EXPORT const char *R08_CALL GetLastModuleError();
