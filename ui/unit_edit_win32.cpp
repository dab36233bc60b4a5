// Edit boxes: the system's edit control; a digits-only box filters what is typed into it.

#include <algorithm>

#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

// Typed input of a digits-only edit box: printable characters other than 0-9 and '-' are dropped;
// control keys (Backspace, Ctrl+V, ...) pass, and pasted text is not filtered.
LRESULT CALLBACK DigitFilterProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_CHAR || message == WM_IME_CHAR) && wparam >= 0x20 && wparam != 0x7F &&
        !(wparam >= '0' && wparam <= '9') && wparam != '-') {
        return 0;
    }
    return CallPrevious(hwnd, message, wparam, lparam);
}

HWND CreateEditBox(const UnitCreate& unit) {
    const UnitDesc& u = unit.desc;
    DWORD style = unit.style;
    DWORD exStyle = 0;
    int height = u.height;
    if (u.multiline) {
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        if (!u.hideSelection) style |= ES_NOHIDESEL;
    } else {
        style |= ES_AUTOHSCROLL;
        // Never lower than one line of its font inside the edges.
        height = std::max(height, TextHeight(unit.font) + 2 * GetSystemMetrics(SM_CYEDGE));
    }
    style |= u.align == HAlign::Centre ? ES_CENTER : u.align == HAlign::Right ? ES_RIGHT : ES_LEFT;
    if (u.edge == Edge::Static) exStyle |= WS_EX_STATICEDGE;
    if (u.edge == Edge::Sunken) exStyle |= WS_EX_CLIENTEDGE;
    HWND h =
        CreateWindowExW(exStyle, L"EDIT", WideText(u.text).c_str(), style, u.left, u.top, u.width, height,
                        unit.parent, reinterpret_cast<HMENU>(UINT_PTR(unit.id)), unit.instance, nullptr);
    if (!h) return nullptr;
    SendMessageW(h, WM_SETFONT, WPARAM(unit.font), FALSE);
    // 0 lifts the control's default limit of some 30,000 characters.
    SendMessageW(h, EM_SETLIMITTEXT, WPARAM(std::max(u.maxLength, 0)), 0);
    if (u.digitsOnly) Subclass(h, DigitFilterProc);
    return h;
}

UnitEvent EditBoxEvent(UINT code) { return code == EN_SETFOCUS ? UnitEvent::Focus : UnitEvent::None; }

}  // namespace

const UnitKindRules kEditBoxRules = {CreateEditBox, EditBoxEvent, FieldColours, nullptr, nullptr};

}  // namespace ui::win32
