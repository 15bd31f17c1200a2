/*
 * Renders the record's code, flags, fault address and parameter count as one report line; the
 * parameter values themselves are not printed.
 */
#include "online/crash/FormatExceptionText.h"

#include <cinttypes>
#include <cstdio>

std::string FormatExceptionText(const EXCEPTION_RECORD& record) {
    // Two hex digits per byte: 16 on a 64-bit build, the width the %0* conversion pads the address
    // to.
    constexpr int kPointerDigits = sizeof(void*) * 2;
    char line[160];
    std::snprintf(line, sizeof line,
                  "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,ExceptionAddress:0x%0*" PRIXPTR
                  ",NumberParameters:0x%08x\n\n\n",
                  record.ExceptionCode, record.ExceptionFlags, kPointerDigits,
                  reinterpret_cast<uintptr_t>(record.ExceptionAddress), record.NumberParameters);
    return line;
}
