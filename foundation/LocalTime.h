#pragma once
// Local-time texts and values. Time values are seconds since 1970 (64 bits).
#include <cstdint>
#include <ctime>
#include <string>

// Now as "YYYYmmdd#HH-MM-SS" (24-hour), or "Error,GetDateTime" when the local
// time cannot be computed.
std::wstring GetDateTime();
// format filled with the year, month, day, hour, minute, second and
// millisecond of now, in that order, as ints; cut to 259 characters, empty
// when format cannot be applied.
std::wstring FormatLocalTime(const std::wstring& format);
// "YYYY-mm-dd#HH-MM-SS" of the fields; empty for null.
std::wstring FormatTm(const tm* fields);
// The same for the local time of t; empty when it cannot be converted.
std::wstring FormatTime64(std::int64_t t);
// The value of the given local time read with daylight saving time off; month
// 1 to 12, where 0 counts as January too. -1 when it cannot be represented.
std::int64_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second);

// "HH-MM-SS.mmm" of a duration in milliseconds: 3723004 gives "01-02-03.004".
std::wstring FormatMilliseconds(unsigned ms);
std::string FormatMillisecondsA(unsigned ms);
// FormatMilliseconds of |t2 - t1|.
std::string FormatElapsedMs(unsigned t1, unsigned t2);
std::wstring FormatElapsedMsW(unsigned t1, unsigned t2);

// Stores now in out. False when its local time cannot be computed, after
// showing the error in a system box titled "GetLocalTimeValue" when showError.
bool GetLocalTimeValue(std::int64_t* out, bool showError);
// That box alone, for the C runtime's error number code.
void ShowLocalTimeError(int code);
// True when the local time of t could be computed into out.
bool LocalTimeOf(tm* out, std::int64_t t);
