#pragma once
// A calendar time broken into its fields, as the program's records keep it.
#include <cstdint>
#include <ctime>

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// A file time in local time; all zero when it cannot be converted.
SYSTEMTIME FileTimeToLocalSystemTime(const timespec& fileTime);
