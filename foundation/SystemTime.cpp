#include "foundation/SystemTime.h"

// Converts the seconds through localtime_r, adding 1900 to the year and 1 to the zero-based month;
// nanoseconds become milliseconds, so 999999999 gives 999. A failed conversion returns the
// zero-initialised result.
SYSTEMTIME FileTimeToLocalSystemTime(const timespec& fileTime) {
    SYSTEMTIME result;
    tm local{};
    if (!localtime_r(&fileTime.tv_sec, &local))
        return result;
    result.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    result.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    result.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    result.wDay = static_cast<uint16_t>(local.tm_mday);
    result.wHour = static_cast<uint16_t>(local.tm_hour);
    result.wMinute = static_cast<uint16_t>(local.tm_min);
    result.wSecond = static_cast<uint16_t>(local.tm_sec);
    result.wMilliseconds = static_cast<uint16_t>(fileTime.tv_nsec / 1000000);
    return result;
}
