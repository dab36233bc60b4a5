// The program file, files, resources and the shell on Windows.

#include "runtime/system_win32.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "runtime/codepage.h"
#include "runtime/com_win32.h"
#include "runtime/shell_open_win32.h"

namespace rt {
namespace {

struct FileHandle {
    HANDLE handle;
    explicit FileHandle(HANDLE h) : handle(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (ok()) CloseHandle(handle);
    }
    bool ok() const { return handle != INVALID_HANDLE_VALUE; }
};

// The program file's full path; the buffer grows until the path fits.
std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring ToWide(std::string_view text) {
    std::u16string units = GbkToUtf16(text.substr(0, text.find('\0')));
    return std::wstring(units.begin(), units.end());
}

Text FromWide(std::wstring_view text) { return Utf16ToGbk(std::u16string(text.begin(), text.end())); }

Win32System::Win32System() {
    // Split in UTF-16, where a backslash is always a backslash.
    std::wstring path = ModuleFileName();
    size_t backslash = path.rfind(L'\\');
    if (backslash == std::wstring::npos) {
        programFileName_ = FromWide(path);
    } else {
        programDirectory_ = FromWide(std::wstring_view(path).substr(0, backslash));
        programFileName_ = FromWide(std::wstring_view(path).substr(backslash + 1));
    }
}

Text Win32System::ProgramDirectory() { return programDirectory_; }
Text Win32System::ProgramFileName() { return programFileName_; }

Bytes Win32System::ReadWholeFile(std::string_view path) {
    FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) return {};
    // A file larger than this cannot be held by a 32-bit program beside everything else; like an
    // unreadable file it reads as no bytes instead of exhausting the address space.
    constexpr uint64_t kLargestFile = 16u << 20;
    Bytes content;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.handle, &size) || uint64_t(size.QuadPart) > kLargestFile) return {};
    content.reserve(size_t(size.QuadPart));
    // Read to the end rather than to the size seen at the start: the file may change meanwhile.
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr)) return {};
        if (got == 0) return content;
        if (content.size() + got > kLargestFile) return {};
        content.append(buffer, got);
    }
}

bool Win32System::WriteWholeFile(std::string_view path, std::initializer_list<std::string_view> blocks) {
    if (path.empty()) return false;
    FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) return false;
    for (std::string_view block : blocks) {
        while (!block.empty()) {
            DWORD written = 0;
            DWORD chunk = DWORD(std::min<size_t>(block.size(), 1u << 30));
            if (!WriteFile(file.handle, block.data(), chunk, &written, nullptr) || written == 0) return false;
            block.remove_prefix(written);
        }
    }
    return true;
}

Bytes Win32System::ResourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return Bytes(static_cast<const char*>(data), SizeofResource(module, found));
}

void Win32System::OpenWebAddress(std::string_view address) {
    // The address may come from a page fetched over plain HTTP: "open" would also start a program or
    // open a local file named there, so only web addresses reach the shell.
    if (!IsWebAddress(address)) return;
    std::wstring wide = ToWide(address);
    // Both ways may use COM, and ShellExecute asks for a thread initialised apartment-threaded without
    // OLE1 DDE. When COM cannot be had, ShellExecuteW below is tried all the same.
    bool com = EnsureComOnUiThread();
    // The desktop shell starts the browser with the user's own rights: this program may run elevated,
    // and a browser started from here would be elevated too. Only without a running desktop shell, or
    // when the way to it fails, does this process start it.
    if (com && OpenThroughDesktopShell(wide.c_str())) return;
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace rt
