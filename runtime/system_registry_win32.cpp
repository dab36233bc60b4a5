// The registry under HKEY_LOCAL_MACHINE on Windows, through the wide functions.

#include <windows.h>

#include <string>

#include "runtime/system_win32.h"

namespace rt {
namespace {

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

struct WidePath {
    std::wstring key;
    std::wstring valueName;
};

WidePath WideRegistryPath(std::string_view path) {
    RegistryPath split = SplitRegistryPath(path.substr(0, path.find('\0')));
    return {ToWide(split.key), ToWide(split.valueName)};
}

bool OpenKey(const std::wstring& keyPath, REGSAM access, RegistryKey& key) {
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, access, key.out()) == ERROR_SUCCESS;
}

// The value's type and data, whatever their size: the buffer grows while the value does not fit.
bool QueryValue(HKEY key, const std::wstring& name, DWORD& type, std::string& data) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    for (;;) {
        data.assign(size_t(size), '\0');
        DWORD got = size;
        LONG result =
            RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
        if (result == ERROR_SUCCESS) {
            data.resize(got);
            return true;
        }
        if (result != ERROR_MORE_DATA) return false;
        size = got > size ? got : size * 2 + 2;
    }
}

// A string value's text: UTF-16 units up to the first zero unit, or all of them when the data has no
// terminating zero; an odd last byte is no unit.
std::wstring StringData(const std::string& data) {
    std::wstring text(data.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = wchar_t(uint8_t(data[2 * i]) | (uint8_t(data[2 * i + 1]) << 8));
    }
    size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) text.resize(zero);
    return text;
}

std::wstring Expanded(const std::wstring& text) {
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    while (needed > 0) {
        std::wstring expanded(needed, L'\0');
        DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
        if (written == 0) break;
        if (written <= needed) {
            expanded.resize(written - 1);  // the count includes the terminating zero
            return expanded;
        }
        needed = written;
    }
    return text;
}

}  // namespace

bool Win32System::RegistryItemExists(std::string_view path) {
    WidePath wide = WideRegistryPath(path);
    RegistryKey key;
    if (!OpenKey(wide.key, KEY_READ, key)) return false;
    return RegQueryValueExW(key.get(), wide.valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

Text Win32System::ReadRegistryText(std::string_view path) {
    WidePath wide = WideRegistryPath(path);
    RegistryKey key;
    if (!OpenKey(wide.key, KEY_READ, key)) return {};
    DWORD type = REG_NONE;
    std::string data;
    if (!QueryValue(key.get(), wide.valueName, type, data)) return {};
    if (type == REG_SZ) return FromWide(StringData(data));
    if (type == REG_EXPAND_SZ) return FromWide(Expanded(StringData(data)));
    return {};
}

bool Win32System::WriteRegistryValue(std::string_view path, const RegistryValue& value) {
    WidePath wide = WideRegistryPath(path);
    RegistryKey key;
    // RegCreateKeyW also creates the missing keys on the way.
    if (!OpenKey(wide.key, KEY_WRITE, key) &&
        RegCreateKeyW(HKEY_LOCAL_MACHINE, wide.key.c_str(), key.out()) != ERROR_SUCCESS) {
        return false;
    }
    LONG result;
    if (value.type == RegistryValue::Type::Dword) {
        DWORD data = value.dword;
        result = RegSetValueExW(key.get(), wide.valueName.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&data), sizeof data);
    } else {
        // The text's units and the terminating zero.
        std::wstring text = ToWide(value.text);
        result = RegSetValueExW(key.get(), wide.valueName.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                DWORD((text.size() + 1) * sizeof(wchar_t)));
    }
    return result == ERROR_SUCCESS;
}

bool Win32System::DeleteRegistryItem(std::string_view path) {
    WidePath wide = WideRegistryPath(path);
    {
        RegistryKey key;
        if (OpenKey(wide.key, KEY_WRITE, key) &&
            RegDeleteValueW(key.get(), wide.valueName.c_str()) == ERROR_SUCCESS) {
            return true;
        }
    }
    // Else the key of the whole path.
    std::wstring whole = ToWide(path);
    return !whole.empty() && RegDeleteKeyW(HKEY_LOCAL_MACHINE, whole.c_str()) == ERROR_SUCCESS;
}

}  // namespace rt
