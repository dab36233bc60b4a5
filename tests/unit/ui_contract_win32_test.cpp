// The window layer's contract, held against the Win32 layer: real windows, real timers, and input sent
// as the window messages a user's mouse and keyboard produce. Needs a display (Xvfb under wine); without
// one the tests are skipped and say so.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tests/unit/ui_contract.h"
#include "ui/ui_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui_contract {
namespace {

using ui::win32::Win32Ui;

class Win32Driver {
public:
    ~Win32Driver() {
        layer_.reset();
        // Takes everything out of the thread's queue, a quit request included.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) DispatchMessageW(&msg);
        }
    }

    bool Ready() {
        HWND probe =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!probe) {
            std::fprintf(stderr,
                         "*** ui_contract_win32_test: no display, so no window can be made: SKIPPED ***\n");
            return false;
        }
        DestroyWindow(probe);
        static bool classes = false;
        if (!classes) ui::win32::RegisterUnitClasses(GetModuleHandleW(nullptr));
        classes = true;
        layer_ = std::make_unique<Win32Ui>(GetModuleHandleW(nullptr));
        return true;
    }
    ui::Ui& Ui() { return *layer_; }
    void Register(WindowId id, const ui::WindowDesc& desc, std::span<const ui::HandlerBinding> handlers,
                  void* context) {
        layer_->Register(id, desc, handlers, context);
        descs_[size_t(id)] = &desc;
    }
    uint64_t Now() { return GetTickCount(); }
    void Block(int ms) { Sleep(DWORD(ms)); }

    void Activate(WindowId window) {
        HWND h = layer_->WindowHandle(window);
        if (!h) return;
        SetForegroundWindow(h);
        SetActiveWindow(h);
        Pump();
    }
    // A press and release in the middle of the unit. The system sends a click on a disabled or hidden
    // unit to no unit at all, so such a unit takes none.
    bool Click(ui::Unit unit) {
        HWND h = TakesInput(unit);
        if (!h) return false;
        ActivateFor(unit.window);
        RECT rc;
        GetClientRect(h, &rc);
        const LPARAM centre = MAKELPARAM(rc.right / 2, rc.bottom / 2);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        PostMessageW(h, WM_LBUTTONUP, 0, centre);
        Pump();
        return true;
    }
    bool Focus(ui::Unit unit) {
        HWND h = TakesInput(unit);
        if (!h) return false;
        ActivateFor(unit.window);
        // A press into a combo box lands in its edit field; where the focus is already, it stays.
        HWND part = FindWindowExW(h, nullptr, L"Edit", nullptr);
        if (!part) part = h;
        if (GetFocus() != part) SetFocus(part);
        Pump();
        return true;
    }
    // Characters typed at the end of the text, one WM_CHAR for each UTF-16 unit.
    bool Type(ui::Unit unit, std::string_view text) {
        if (!Focus(unit)) return false;
        HWND edit = GetFocus();
        const int end = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, WPARAM(end), LPARAM(end));
        for (wchar_t c : ui::win32::WideText(text)) SendMessageW(edit, WM_CHAR, WPARAM(c), 1);
        Pump();
        return true;
    }
    bool OpenList(ui::Unit unit) {
        if (!Focus(unit)) return false;
        SendMessageW(layer_->UnitHandle(unit), CB_SHOWDROPDOWN, TRUE, 0);
        Pump();
        return true;
    }
    bool ListOpen(ui::Unit unit) {
        HWND h = layer_->UnitHandle(unit);
        return h && SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0);
    }
    void PressTab(WindowId window, bool shift) {
        ActivateFor(window);
        if (shift) {
            keybd_event(VK_SHIFT, 0, 0, 0);
            Pump();
        }
        PressKey(VK_TAB);
        if (shift) {
            keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
            Pump();
        }
    }
    void PressEsc(WindowId window) {
        ActivateFor(window);
        PressKey(VK_ESCAPE);
    }
    int FocusedUnit(WindowId window) {
        HWND top = layer_->WindowHandle(window);
        HWND focus = GetFocus();
        if (!top || !focus || GetAncestor(focus, GA_ROOT) != top) return -1;
        for (int i = 0; i < int(descs_[size_t(window)]->units.size()); ++i) {
            HWND h = layer_->UnitHandle({window, i});
            if (h && (h == focus || IsChild(h, focus))) return i;
        }
        return -1;
    }

private:
    void Pump() { layer_->WaitProcessingEvents(5); }
    void ActivateFor(WindowId window) {
        if (GetActiveWindow() != layer_->WindowHandle(window)) Activate(window);
    }
    // The key goes where the keyboard focus is, as a key press does.
    void PressKey(WPARAM key) {
        HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        Pump();
    }
    HWND TakesInput(ui::Unit unit) const {
        HWND h = layer_->UnitHandle(unit);
        return h && IsWindowVisible(h) && IsWindowEnabled(h) ? h : nullptr;
    }

    std::unique_ptr<Win32Ui> layer_;
    const ui::WindowDesc* descs_[2] = {};
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, UiContract, ::testing::Types<Win32Driver>);

}  // namespace ui_contract
