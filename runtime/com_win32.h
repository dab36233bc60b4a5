#pragma once
// COM for the few shell and Task Scheduler calls the program makes. ole32 and oleaut32 are loaded at
// their first use, like WinHTTP and WinINet, so that start-up does not pay for them.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

namespace rt {

struct ComFunctions {
    decltype(&CoInitializeEx) initializeEx = nullptr;
    decltype(&CoCreateInstance) createInstance = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;
    decltype(&VariantClear) variantClear = nullptr;
    bool complete = false;
};

// The functions, looked up once; `complete` only when every one was found.
const ComFunctions& Com();

// Initialises COM once on the program's user-interface thread (the only thread that may call it),
// apartment-threaded and without OLE1 DDE, as the shell's functions expect; false when COM cannot be
// had. The thread stays initialised for the program's life.
bool EnsureComOnUiThread();

// A BSTR owned for its scope; empty (nullptr) when COM is missing.
class ComString {
public:
    explicit ComString(const wchar_t* text) : text_(Com().complete ? Com().allocString(text) : nullptr) {}
    ComString(const ComString&) = delete;
    ComString& operator=(const ComString&) = delete;
    ~ComString() {
        if (text_) Com().freeString(text_);
    }
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

// A COM interface pointer owned for its scope.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    // For the out parameter of a call that hands over a new reference.
    T** put() {
        if (p_) p_->Release();
        p_ = nullptr;
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace rt
