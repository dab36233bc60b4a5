// The desktop shell's ShellExecute, reached through its window list. The calls go to the shell's own
// process (Explorer), which starts the browser with the rights of the user who is logged on.

#include "runtime/shell_open_win32.h"

#include <windows.h>
// After windows.h, which they build on.
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

#include "runtime/com_win32.h"

namespace rt {
namespace {

// Class and service ids, here rather than from the uuid library.
constexpr CLSID kShellWindows = {
    0x9ba05972, 0xf6a8, 0x11cf, {0xa4, 0x42, 0x00, 0xa0, 0xc9, 0x0a, 0x8f, 0x39}};
constexpr GUID kTopLevelBrowser = {
    0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};

// A VARIANT owned for its scope: empty, a number, or a text (a BSTR freed with it).
class Variant {
public:
    Variant() { std::memset(&value_, 0, sizeof value_); }  // VT_EMPTY
    explicit Variant(LONG number) : Variant() {
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    explicit Variant(const wchar_t* text) : Variant() {
        value_.bstrVal = Com().complete ? Com().allocString(text) : nullptr;
        if (value_.bstrVal) value_.vt = VT_BSTR;
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() {
        if (Com().complete) Com().variantClear(&value_);
    }
    VARIANT* get() { return &value_; }
    // A copy for an argument passed by value, which the callee only reads; this object still owns it.
    const VARIANT& value() const { return value_; }
    bool empty() const { return value_.vt == VT_EMPTY; }

private:
    VARIANT value_;
};

template <typename T>
HRESULT QueryInterfaceOf(IUnknown* object, ComPtr<T>& result) {
    return object->QueryInterface(__uuidof(T), result.putVoid());
}

// The desktop window's object in the shell window list, and the desktop window; false when no desktop
// shell is running.
bool FindDesktop(ComPtr<IDispatch>& desktop, HWND* window) {
    ComPtr<IShellWindows> windows;
    if (FAILED(Com().createInstance(kShellWindows, nullptr, CLSCTX_ALL, __uuidof(IShellWindows),
                                    windows.putVoid()))) {
        return false;
    }
    Variant location(LONG{CSIDL_DESKTOP});
    Variant noRoot;
    long handle = 0;
    // S_FALSE: no desktop window is registered.
    if (windows->FindWindowSW(location.get(), noRoot.get(), SWC_DESKTOP, &handle, SWFO_NEEDDISPATCH,
                              desktop.put()) != S_OK ||
        !desktop) {
        return false;
    }
    *window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle));
    return true;
}

// The Shell application object behind the desktop's view: the desktop's top-level browser, its active
// view, the view's background object, and that object's application.
bool ShellApplicationOf(IDispatch* desktop, ComPtr<IShellDispatch2>& shell) {
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    return SUCCEEDED(QueryInterfaceOf(desktop, services)) &&
           SUCCEEDED(services->QueryService(kTopLevelBrowser, __uuidof(IShellBrowser), browser.putVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.put())) && view &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.putVoid())) &&
           background && SUCCEEDED(QueryInterfaceOf(background.get(), folderView)) &&
           SUCCEEDED(folderView->get_Application(application.put())) && application &&
           SUCCEEDED(QueryInterfaceOf(application.get(), shell));
}

}  // namespace

bool OpenThroughDesktopShell(const wchar_t* address) {
    if (!Com().complete) return false;
    ComPtr<IDispatch> desktop;
    HWND desktopWindow = nullptr;
    ComPtr<IShellDispatch2> shell;
    if (!FindDesktop(desktop, &desktopWindow) || !ShellApplicationOf(desktop.get(), shell)) return false;

    ComString file(address);
    Variant noArguments;
    Variant noFolder;
    Variant verb(L"open");
    Variant show(LONG{SW_SHOWNORMAL});
    if (!file.get() || verb.empty()) return false;
    // The shell starts the browser, not this process: let it bring the browser's window to the front,
    // where the browser would come when started from here.
    DWORD shellProcess = 0;
    if (GetWindowThreadProcessId(desktopWindow, &shellProcess) && shellProcess) {
        AllowSetForegroundWindow(shellProcess);
    }
    return SUCCEEDED(
        shell->ShellExecute(file.get(), noArguments.value(), noFolder.value(), verb.value(), show.value()));
}

}  // namespace rt
