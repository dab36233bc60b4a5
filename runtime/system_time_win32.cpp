// The clock and the time zone on Windows.

#include <windows.h>

#include "runtime/system_win32.h"

namespace rt {
namespace {

SYSTEMTIME ToSystemTime(const CalendarFields& f) {
    SYSTEMTIME st = {};
    st.wYear = WORD(f.year);
    st.wMonth = WORD(f.month);
    st.wDay = WORD(f.day);
    st.wHour = WORD(f.hour);
    st.wMinute = WORD(f.minute);
    st.wSecond = WORD(f.second);
    return st;
}

// 100-nanosecond units since 1601, or -1 when the system cannot represent the time.
int64_t FileTimeOf(const SYSTEMTIME& st) {
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return -1;
    return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// The right to change the system time is held but disabled in an administrator's token; enabling it
// is harmless where it is not held.
void EnableSystemTimePrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, L"SeSystemtimePrivilege", &privileges.Privileges[0].Luid)) {
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    CloseHandle(token);
}

}  // namespace

DateTime Win32System::CurrentDateTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    DateTime now = kEmptyDate;
    MakeDateTime({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond}, &now);
    return now;
}

uint32_t Win32System::TickCount() { return GetTickCount(); }

DateTime Win32System::GmtToLocal(DateTime gmt) {
    CalendarFields f = SplitDateTime(gmt);
    if (f.year >= 1601) {
        SYSTEMTIME utc = ToSystemTime(f);
        SYSTEMTIME local;
        if (SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) && local.wYear <= 9999) {
            int64_t utcTime = FileTimeOf(utc);
            int64_t localTime = FileTimeOf(local);
            if (utcTime >= 0 && localTime >= 0) {
                double offsetSeconds = double((localTime - utcTime) / 10000000);
                return AddToDateTime(gmt, DateUnit::Second, offsetSeconds);
            }
        }
    }
    // The zone's standard offset, as the bias in minutes that turns local time into UTC.
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return gmt;
    return AddToDateTime(gmt, DateUnit::Second, -60.0 * (zone.Bias + zone.StandardBias));
}

// Not SetLocalTime: it converts with the daylight-saving state in force before the change, so across a
// change it would set the clock an hour wrong.
bool Win32System::SetSystemClockUtc(DateTime utc) {
    EnableSystemTimePrivilege();
    SYSTEMTIME st = ToSystemTime(SplitDateTime(utc));  // rounded to the second, 0 milliseconds
    return SetSystemTime(&st) != FALSE;
}

}  // namespace rt
