#pragma once
// The system services of the program on Windows. Texts are code page 936 bytes; every call goes to the
// wide Windows functions with explicit conversions, so names, values and files come out as the ANSI
// functions store them on a Chinese system.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datetime.h"
#include "runtime/system.h"
#include "runtime/text.h"

namespace rt {

class Win32System : public System {
public:
    // Takes the program file's path once, as the system reports it at start (ProgramPathFor).
    Win32System();

    // GetLocalTime in whole seconds; GetTickCount.
    DateTime CurrentDateTime() override;
    uint32_t TickCount() override;
    // SystemTimeToTzSpecificLocalTime with the current zone, so the offset in force at that instant
    // (daylight saving included); an instant the system cannot convert (before 1601, or a result past
    // 9999) gets the zone's standard offset.
    DateTime GmtToLocal(DateTime gmt) override;
    // SetSystemTime with the time rounded to the second and 0 milliseconds, after enabling the right to
    // change the system time where the account holds it.
    bool SetSystemClockUtc(DateTime utc) override;

    Text ProgramDirectory() override;
    Text ProgramFileName() override;

    Bytes ReadWholeFile(std::string_view path) override;
    bool WriteWholeFile(std::string_view path, std::initializer_list<std::string_view> blocks) override;

    // HKEY_LOCAL_MACHINE in the program's default view: a 32-bit program on 64-bit Windows sees the
    // 32-bit view of Software, which is also where the system looks for the log-on entry.
    bool RegistryItemExists(std::string_view path) override;
    Text ReadRegistryText(std::string_view path) override;
    bool WriteRegistryValue(std::string_view path, const RegistryValue& value) override;
    bool DeleteRegistryItem(std::string_view path) override;

    // A task in the Task Scheduler's root folder: a log-on trigger for the current user, the program
    // path as its one action, the highest run level with the user's interactive token, no run time
    // limit, started and kept running on battery.
    bool RegisterLogonTask(std::string_view name, std::string_view programPath) override;
    bool DeleteLogonTask(std::string_view name) override;

    // An RCDATA resource of the program file, or an icon group of it as an icon file.
    Bytes ResourceBytes(int id) override;

    // A request object over WinHTTP, in the one session that all time requests share; nullptr when
    // no WinHTTP session can be opened.
    std::unique_ptr<TimeRequest> CreateTimeRequest() override;
    // Loads WinHTTP and opens that session in a thread-pool work item.
    void PrepareTimeRequests() override;
    // WinINet: one HTTP/1.0 GET over a direct connection with the cache bypassed; at most kMaxPageBytes
    // of the body, and within WinINet's default time-outs as a whole, however the server answers.
    Bytes HttpGet(std::string_view address) override;
    // "open" for web addresses only (IsWebAddress), through the desktop shell so that the browser runs
    // with the user's own rights; ShellExecute from here only where no desktop shell is running.
    void OpenWebAddress(std::string_view address) override;

private:
    Text programDirectory_;
    Text programFileName_;
};

// The path the program goes by: its module path, or where code page 936 cannot hold that path (a
// folder named with letters outside it) the path's short form, which can, so fwq.ini and the log-on
// entry name files that exist. Without a short form that survives the conversion, the module path.
std::wstring ProgramPathFor(const std::wstring& modulePath);

// Texts at the wide system calls: a text ends at its first zero byte there.
std::wstring ToWide(std::string_view text);
Text FromWide(std::wstring_view text);

}  // namespace rt
