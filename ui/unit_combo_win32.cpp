// Combo boxes: the system's drop-down combo box, with its stored items.

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

constexpr int kDefaultListRows = 8;

// The rows of a combo box's list one pixel taller than its font's own row; set after the font, which
// resets them. Windows sets the list's rows through the combo box (CB_SETITEMHEIGHT with 0). Wine
// takes that only from owner-drawn combo boxes and answers CB_ERR; there the list itself is told
// (LB_SETITEMHEIGHT sets every row of a list that does not draw rows of its own heights).
void SetListRowHeight(HWND combo) {
    LRESULT row = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    if (row <= 0 || SendMessageW(combo, CB_SETITEMHEIGHT, 0, row + 1) != CB_ERR) return;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info) && info.hwndList) {
        SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, row + 1);
    }
}

HWND CreateComboBox(const UnitCreate& unit) {
    const UnitDesc& u = unit.desc;
    // The height of a drop-down combo box is how far its open list reaches below its top. Without a
    // reach of its own the list has room for some rows; the system shortens it to the items there are.
    int reach = u.listHeight > 0 ? u.listHeight : u.height + kDefaultListRows * (TextHeight(unit.font) + 3);
    HWND h = CreateWindowExW(0, L"COMBOBOX", L"", unit.style | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                             u.left, u.top, u.width, std::max(reach, u.height), unit.parent,
                             reinterpret_cast<HMENU>(UINT_PTR(unit.id)), unit.instance, nullptr);
    if (!h) return nullptr;
    SendMessageW(h, WM_SETFONT, WPARAM(unit.font), FALSE);
    SendMessageW(h, CB_LIMITTEXT, WPARAM(std::max(u.maxLength, 0)), 0);
    SetListRowHeight(h);
    for (const char* item : u.items) {
        std::wstring wide = WideText(item);
        SendMessageW(h, CB_ADDSTRING, 0, LPARAM(wide.c_str()));
    }
    if (!u.items.empty() && std::strcmp(u.items[0], u.text) == 0) {
        SendMessageW(h, CB_SETCURSEL, 0, 0);
    } else {
        SetWindowTextW(h, WideText(u.text).c_str());
    }
    return h;
}

UnitEvent ComboBoxEvent(UINT code) { return code == CBN_SETFOCUS ? UnitEvent::Focus : UnitEvent::None; }

}  // namespace

const UnitKindRules kComboBoxRules = {CreateComboBox, ComboBoxEvent, FieldColours, nullptr, nullptr};

}  // namespace ui::win32
