/*
 * Checks the text made from an exception record: code and flags as eight hex digits, the address
 * padded to sixteen upper-case digits, then three newlines.
 */
#include "online/crash/FormatExceptionText.h"

#include <gtest/gtest.h>

TEST(FormatExceptionText, WritesTheRecordLineWithAPointerWideUpperCaseAddress) {
    EXCEPTION_RECORD record;
    record.ExceptionCode = 11;
    record.ExceptionFlags = 2;
    record.ExceptionAddress = reinterpret_cast<void*>(uintptr_t{0x5563ab12cd});
    record.NumberParameters = 2;
    EXPECT_EQ(FormatExceptionText(record),
              "ExceptionCode:0x0000000b,ExceptionFlags:0x00000002,"
              "ExceptionAddress:0x0000005563AB12CD,NumberParameters:0x00000002\n\n\n");
}
