// The program file, files, resources and the shell on Windows.

#include "runtime/system_win32.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    ~FileHandle() { Close(); }
    bool ok() const { return handle != INVALID_HANDLE_VALUE; }
    void Close() {
        if (ok()) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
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

// Reads exactly size bytes unless the file ends or fails first.
bool ReadExactly(HANDLE file, char* data, DWORD size) {
    while (size > 0) {
        DWORD got = 0;
        if (!ReadFile(file, data, size, &got, nullptr) || got == 0) return false;
        data += got;
        size -= got;
    }
    return true;
}

// True when the file holds exactly the blocks' bytes, one after the other, and nothing more.
bool FileHolds(const std::wstring& path, std::initializer_list<std::string_view> blocks) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file.ok() || !GetFileSizeEx(file.handle, &size)) return false;
    uint64_t total = 0;
    for (std::string_view block : blocks) total += block.size();
    if (uint64_t(size.QuadPart) != total) return false;
    char buffer[64 * 1024];
    for (std::string_view block : blocks) {
        while (!block.empty()) {
            DWORD chunk = DWORD(std::min(block.size(), sizeof buffer));
            if (!ReadExactly(file.handle, buffer, chunk) || block.compare(0, chunk, {buffer, chunk}) != 0) {
                return false;
            }
            block.remove_prefix(chunk);
        }
    }
    return true;
}

bool WriteBlocks(HANDLE file, std::initializer_list<std::string_view> blocks) {
    for (std::string_view block : blocks) {
        while (!block.empty()) {
            DWORD written = 0;
            DWORD chunk = DWORD(std::min<size_t>(block.size(), 1u << 30));
            if (!WriteFile(file, block.data(), chunk, &written, nullptr) || written == 0) return false;
            block.remove_prefix(written);
        }
    }
    return true;
}

enum class Replaced { Yes, WriteFailed, Impossible };

// Writes the blocks to a file beside the path, on disk before it goes on, and moves that file over the
// path in one step: a stop at any moment leaves the path with its old bytes or the new ones. On return
// no file is left beside it. A write that fails there (a full disk) leaves the path as it was, where
// writing in place would cut it; where the file cannot be made or moved, the path has to be written in
// place.
Replaced ReplaceInOneStep(const std::wstring& path, std::initializer_list<std::string_view> blocks) {
    std::wstring beside = path + L".new";
    {
        FileHandle file(CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.ok()) return Replaced::Impossible;
        if (!WriteBlocks(file.handle, blocks) || !FlushFileBuffers(file.handle)) {
            file.Close();
            DeleteFileW(beside.c_str());
            return Replaced::WriteFailed;
        }
    }
    if (MoveFileExW(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Replaced::Yes;
    }
    DeleteFileW(beside.c_str());
    return Replaced::Impossible;
}

}  // namespace

std::wstring ToWide(std::string_view text) {
    std::u16string units = GbkToUtf16(text.substr(0, text.find('\0')));
    return std::wstring(units.begin(), units.end());
}

Text FromWide(std::wstring_view text) { return Utf16ToGbk(std::u16string(text.begin(), text.end())); }

namespace {

// The system's short (8.3) form of an existing path; empty when it has none to give.
std::wstring ShortPathName(const std::wstring& path) {
    std::wstring result(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetShortPathNameW(path.c_str(), result.data(), DWORD(result.size()));
        if (length == 0) return {};
        if (length < result.size()) {
            result.resize(length);
            return result;
        }
        result.resize(length);  // the size needed, terminating zero included
    }
}

bool SurvivesCodePage(std::wstring_view path) { return ToWide(FromWide(path)) == path; }

}  // namespace

std::wstring ProgramPathFor(const std::wstring& modulePath) {
    if (SurvivesCodePage(modulePath)) return modulePath;
    std::wstring shortPath = ShortPathName(modulePath);
    if (shortPath.empty() || !SurvivesCodePage(shortPath)) return modulePath;
    return shortPath;
}

Win32System::Win32System() {
    // Split in UTF-16, where a backslash is always a backslash.
    std::wstring path = ProgramPathFor(ModuleFileName());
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
    std::wstring wide = ToWide(path);
    if (FileHolds(wide, blocks)) return true;
    switch (ReplaceInOneStep(wide, blocks)) {
        case Replaced::Yes:
            return true;
        case Replaced::WriteFailed:
            return false;
        case Replaced::Impossible:
            break;
    }
    FileHandle file(
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.ok() && WriteBlocks(file.handle, blocks);
}

namespace {

// The bytes of resource `id` of `type` in the program file; empty when it has none.
std::string_view ResourceData(HMODULE module, int id, int type) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return std::string_view(static_cast<const char*>(data), SizeofResource(module, found));
}

uint16_t ReadUint16(std::string_view bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

void AppendUint16(Bytes& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8 & 0xFF));
}

// The icon file that the resource compiler split into an icon group (RT_GROUP_ICON) and its images
// (RT_ICON), put back together: the group's header and entries, each entry's image id replaced by the
// offset of the image in the file, then the images in the group's order. Empty when a part is missing.
Bytes IconFileFromGroup(HMODULE module, std::string_view group) {
    constexpr size_t kHeader = 6, kGroupEntry = 14, kFileEntry = 16;
    if (group.size() < kHeader) return {};
    const size_t count = ReadUint16(group, 4);
    if (group.size() < kHeader + count * kGroupEntry) return {};
    std::vector<std::string_view> images;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t imageId = ReadUint16(group, kHeader + i * kGroupEntry + 12);
        images.push_back(ResourceData(module, imageId, 3));  // RT_ICON
        if (images.back().empty()) return {};
    }
    Bytes file(group.substr(0, kHeader));
    size_t offset = kHeader + count * kFileEntry;
    for (size_t i = 0; i < count; ++i) {
        // Width, height, colours, reserved, planes, bits per pixel and size are the same in both forms.
        file.append(group.substr(kHeader + i * kGroupEntry, 12));
        AppendUint16(file, uint32_t(offset));
        AppendUint16(file, uint32_t(offset >> 16));
        offset += images[i].size();
    }
    for (std::string_view image : images) file.append(image);
    return file;
}

}  // namespace

Bytes Win32System::ResourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    std::string_view data = ResourceData(module, id, 10);  // RT_RCDATA
    if (!data.empty()) return Bytes(data);
    // The program icon is stored once, as the icon group that the shell shows for the program file.
    std::string_view group = ResourceData(module, id, 14);  // RT_GROUP_ICON
    return group.empty() ? Bytes() : IconFileFromGroup(module, group);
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
