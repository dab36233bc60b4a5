// The program file, files, resources and the shell on Windows.

#include "runtime/system_win32.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/codepage.h"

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
    ShellExecuteW(nullptr, L"open", ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace rt
