#include "runtime/com_win32.h"

#include "runtime/dynamic_win32.h"

namespace rt {

const ComFunctions& Com() {
    static const ComFunctions functions = [] {
        static const DynamicLibrary ole32(L"ole32.dll");
        static const DynamicLibrary oleaut32(L"oleaut32.dll");
        ComFunctions f;
        f.complete = ole32.Resolve(f.initializeEx, "CoInitializeEx") &&
                     ole32.Resolve(f.createInstance, "CoCreateInstance") &&
                     oleaut32.Resolve(f.allocString, "SysAllocString") &&
                     oleaut32.Resolve(f.freeString, "SysFreeString") &&
                     oleaut32.Resolve(f.variantClear, "VariantClear");
        return f;
    }();
    return functions;
}

bool EnsureComOnUiThread() {
    static const bool initialised = [] {
        if (!Com().complete) return false;
        HRESULT hr = Com().initializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // S_FALSE: already initialised the same way on this thread, which is as good.
        return SUCCEEDED(hr);
    }();
    return initialised;
}

}  // namespace rt
