// Check boxes and push buttons: the system's button control. Push buttons are drawn by the layer
// (style_win32.cpp), which needs to know while the mouse is over one.

#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

// Keeps a push button's mouse-over state (kHotProperty) for its drawing.
LRESULT CALLBACK HotTrackProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEMOVE:
            if (!GetPropW(hwnd, kHotProperty)) {
                SetPropW(hwnd, kHotProperty, HANDLE(1));
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
        case WM_NCDESTROY:
            RemovePropW(hwnd, kHotProperty);
            if (message == WM_MOUSELEAVE) InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
    }
    return CallPrevious(hwnd, message, wparam, lparam);
}

HWND CreateButton(const UnitCreate& unit, DWORD style) {
    const UnitDesc& u = unit.desc;
    if (*u.onFocus) style |= BS_NOTIFY;
    HWND h = CreateWindowExW(0, L"BUTTON", WideText(u.text).c_str(), unit.style | style, u.left, u.top,
                             u.width, u.height, unit.parent, reinterpret_cast<HMENU>(UINT_PTR(unit.id)),
                             unit.instance, nullptr);
    if (h) SendMessageW(h, WM_SETFONT, WPARAM(unit.font), FALSE);
    return h;
}

HWND CreateCheckBox(const UnitCreate& unit) {
    const UnitDesc& u = unit.desc;
    DWORD align = u.align == HAlign::Centre ? BS_CENTER : u.align == HAlign::Right ? BS_RIGHT : BS_LEFT;
    HWND h = CreateButton(unit, BS_AUTOCHECKBOX | align);
    if (h && u.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
    return h;
}

HWND CreatePushButton(const UnitCreate& unit) {
    HWND h = CreateButton(unit, BS_OWNERDRAW);
    if (h) Subclass(h, HotTrackProc);
    return h;
}

// A check box shows on the background around it unless it has a colour of its own.
ControlColours CheckBoxColours(const UnitDesc& desc, const ColourQuery& query) {
    return {desc.textColour != kNoColour ? ToColorRef(desc.textColour) : query.palette.controlText,
            desc.backColour != kNoColour ? ToColorRef(desc.backColour) : query.behind};
}

}  // namespace

const UnitKindRules kCheckBoxRules = {CreateCheckBox, ButtonEvent, CheckBoxColours, nullptr, nullptr};
const UnitKindRules kPushButtonRules = {CreatePushButton, ButtonEvent, nullptr, nullptr, nullptr};

}  // namespace ui::win32
