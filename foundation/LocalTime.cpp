/*
 * Formats local times and durations as text and converts local calendar fields to seconds since
 * 1970. Calendar texts go through localtime_r and wcsftime into a fixed buffer. Durations are
 * split by integer division into hours, minutes, seconds and milliseconds, and the narrow variants
 * convert the wide text with WideToOem.
 */
#include "foundation/LocalTime.h"

#include "foundation/SystemTime.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"
#include "platform/sysbox/SystemBox.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>

namespace {

// The texts are built in buffers of this many characters, terminator included.
constexpr size_t kTextLimit = 260;
constexpr unsigned kMsPerSecond = 1000;
constexpr unsigned kMsPerMinute = 60 * kMsPerSecond;
constexpr unsigned kMsPerHour = 60 * kMsPerMinute;

std::wstring FormatFields(const wchar_t* format, const tm& fields) {
    wchar_t buffer[kTextLimit];
    // wcsftime returns 0 when the result and its terminator do not fit in 260 characters, and that
    // gives an empty string.
    const size_t length = std::wcsftime(buffer, kTextLimit, format, &fields);
    return std::wstring(buffer, length);
}

} // namespace

bool LocalTimeOf(tm* out, std::int64_t t) {
    const time_t value = static_cast<time_t>(t);
    return out && localtime_r(&value, out) != nullptr;
}

std::wstring GetDateTime() {
    tm fields{};
    if (!LocalTimeOf(&fields, std::time(nullptr)))
        return L"Error,GetDateTime";
    return FormatFields(L"%Y%m%d#%H-%M-%S", fields);
}

std::wstring FormatLocalTime(const std::wstring& format) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const SYSTEMTIME local = FileTimeToLocalSystemTime(now);
    std::wstring text = FormatWString(format.c_str(), int{local.wYear}, int{local.wMonth},
                                      int{local.wDay}, int{local.wHour}, int{local.wMinute},
                                      int{local.wSecond}, int{local.wMilliseconds});
    // Cut to the same 259 characters that the calendar formats can hold.
    if (text.size() >= kTextLimit)
        text.resize(kTextLimit - 1);
    return text;
}

std::wstring FormatTm(const tm* fields) {
    return fields ? FormatFields(L"%Y-%m-%d#%H-%M-%S", *fields) : std::wstring();
}

std::wstring FormatTime64(std::int64_t t) {
    tm fields{};
    return LocalTimeOf(&fields, t) ? FormatTm(&fields) : std::wstring();
}

std::int64_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month > 0 ? month - 1 : 0;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // tm_isdst 0 reads the fields as standard time; mktime also normalises out-of-range fields, so
    // day 32 of month 1 gives February 1.
    fields.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

std::wstring FormatMilliseconds(unsigned ms) {
    // Hours are not wrapped at 24, so 90061001 ms gives "25-01-01.001"; %.2u pads with zeros to at
    // least two digits.
    return FormatWString(L"%.2u-%.2u-%.2u.%.3u", ms / kMsPerHour, ms % kMsPerHour / kMsPerMinute,
                         ms % kMsPerMinute / kMsPerSecond, ms % kMsPerSecond);
}

std::string FormatMillisecondsA(unsigned ms) {
    return WideToOem(FormatMilliseconds(ms));
}

std::wstring FormatElapsedMsW(unsigned t1, unsigned t2) {
    // Subtracting the smaller value from the larger avoids unsigned wraparound: 500 and 2000, in
    // either order, give 1500, which prints as "00-00-01.500".
    return FormatMilliseconds(t1 > t2 ? t1 - t2 : t2 - t1);
}

std::string FormatElapsedMs(unsigned t1, unsigned t2) {
    return WideToOem(FormatElapsedMsW(t1, t2));
}

void ShowLocalTimeError(int code) {
    ShowSystemBox(L"GetLocalTimeValue", FormatErrorCode(static_cast<unsigned>(code)));
}

bool GetLocalTimeValue(std::int64_t* out, bool showError) {
    const std::int64_t now = std::time(nullptr);
    tm fields{};
    // errno is cleared first so that a stale value is not reported; when localtime_r fails without
    // setting errno, EINVAL is shown instead. A null out only checks.
    errno = 0;
    if (!LocalTimeOf(&fields, now)) {
        if (showError)
            ShowLocalTimeError(errno != 0 ? errno : EINVAL);
        return false;
    }
    if (out)
        *out = now;
    return true;
}
