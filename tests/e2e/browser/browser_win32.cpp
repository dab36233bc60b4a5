// A stand-in browser for the tests of opening web addresses: registered as the open command of the
// http and https schemes, it appends one line to "command_lines.txt" in its own folder and ends: the
// process id of the process that started it, a tab and its whole command line, as UTF-8 and followed by
// a line feed. Nothing else: no window, no output.

#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <string>

namespace {

DWORD ParentProcessId() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    DWORD self = GetCurrentProcessId(), parent = 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    }
    CloseHandle(snapshot);
    return parent;
}

std::string Utf8(const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    std::wstring file(path, length);
    file.erase(file.find_last_of(L"\\/") + 1);
    file += L"command_lines.txt";

    std::string line = std::to_string(ParentProcessId()) + "\t" + Utf8(GetCommandLineW()) + "\n";
    // Opened for appending only, so that starts close together each add their whole line.
    HANDLE out = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    BOOL ok = WriteFile(out, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(out);
    return ok && written == line.size() ? 0 : 1;
}
