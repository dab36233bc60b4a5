#pragma once
// System libraries that the program uses only seconds after its start (WinHTTP, WinINet), loaded at
// their first use instead of by the loader, so that start-up does not pay for them. A table of typed
// function pointers is filled once from the library; a library or function that is missing leaves the
// table incomplete, and its users then behave as without that service.

#include <windows.h>

namespace rt {

// One system library, loaded when the object is made. It stays loaded for the program's life, never
// freed: calls into it may still be under way on other threads (WinHTTP's time-outs, thread-pool
// timers) when the program ends, so it is meant to live in a function-local static.
class DynamicLibrary {
public:
    explicit DynamicLibrary(const wchar_t* name) : module_(LoadLibraryW(name)) {}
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
    HMODULE module_;
};

}  // namespace rt
