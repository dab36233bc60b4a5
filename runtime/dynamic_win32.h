#pragma once
// System libraries that the program uses only seconds after its start (WinHTTP, WinINet), loaded at
// their first use instead of by the loader, so that start-up does not pay for them. A table of typed
// function pointers is filled once from the library; a library or function that is missing leaves the
// table incomplete, and its users then behave as without that service.

#include <windows.h>

#include <cwchar>

namespace rt {

// One system library, loaded when the object is made. It stays loaded for the program's life, never
// freed: calls into it may still be under way on other threads (WinHTTP's time-outs, thread-pool
// timers) when the program ends, so it is meant to live in a function-local static.
class DynamicLibrary {
public:
    // Loaded from the system folder by its full path, never from the program's own folder, where
    // anybody who can write there could plant a library of the same name.
    explicit DynamicLibrary(const wchar_t* name) : module_(LoadFromSystemFolder(name)) {}
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Sets `function` to the library's export `name`; false (and nullptr) when the library or the
    // export is missing.
    template <typename F>
    bool Resolve(F*& function, const char* name) const {
        function =
            module_ ? reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
        return function != nullptr;
    }

private:
    static HMODULE LoadFromSystemFolder(const wchar_t* name) {
        wchar_t path[MAX_PATH];
        UINT length = GetSystemDirectoryW(path, MAX_PATH);
        size_t nameLength = std::wcslen(name);
        if (length == 0 || length + 1 + nameLength >= MAX_PATH) return nullptr;
        path[length] = L'\\';
        std::wmemcpy(path + length + 1, name, nameLength + 1);
        return LoadLibraryW(path);
    }

    HMODULE module_;
};

// Restricts, for the whole process, the folders searched for a library named without a path (also the
// libraries that a loaded library imports) to the system folder, so that a library planted beside the
// program, in its folder or the current one, is never loaded. Meant as the first thing the program
// does. SetDefaultDllDirectories is on Windows 8 and later and on Windows 7 with update KB2533623;
// without it nothing changes, and false is returned.
inline bool RestrictLibrarySearchToSystemFolder() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    auto set = kernel32 ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                              reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")))
                        : nullptr;
    return set && set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace rt
