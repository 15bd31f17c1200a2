#pragma once
// The crash report's record line:
// "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,ExceptionAddress:0x<address>,
// NumberParameters:0x%08x" and three line breaks, the address in upper-case
// hexadecimal padded to the width of a pointer.
#include "online/crash/DumpCatchInterface.h"

#include <string>

std::string FormatExceptionText(const EXCEPTION_RECORD& record);
