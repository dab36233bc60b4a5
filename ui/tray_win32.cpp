// A window's notification-area icon and the pop-up menu shown from it.

#include "ui/ui_win32.h"

#include <shellapi.h>

#include <cstring>
#include <iterator>

#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

// The tooltip as it fits the icon record: at most its first 62 bytes, never half a double-byte
// character, and nothing from a zero byte on.
std::string_view TooltipBytes(std::string_view tooltip) {
    constexpr size_t kLimit = 62;
    size_t end = 0;
    while (end < tooltip.size() && tooltip[end] != '\0') {
        size_t step = (static_cast<unsigned char>(tooltip[end]) >= 0x80 && end + 1 < tooltip.size()) ? 2 : 1;
        if (end + step > kLimit) break;
        end += step;
    }
    return tooltip.substr(0, end);
}

NOTIFYICONDATAW IconRecord(HWND hwnd) {
    NOTIFYICONDATAW record = {};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = hwnd;
    record.uID = kTrayIconId;
    return record;
}

// The record of a shown icon: its notifications come to the window as kMsgTray.
NOTIFYICONDATAW ShownIconRecord(HWND hwnd, HICON icon, const std::wstring& tip) {
    NOTIFYICONDATAW record = IconRecord(hwnd);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kMsgTray;
    record.hIcon = icon;
    tip.copy(record.szTip, std::size(record.szTip) - 1);
    return record;
}

// A program run as administrator gets no registered messages from the shell, which runs with lower
// rights, unless it lets them through; the shell's word that it started anew must come through. The
// function exists from Windows 7 on; without it there is nothing to let through.
void HearTaskbarCreated(HWND hwnd, UINT message) {
    using Filter = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    static const auto filter = reinterpret_cast<Filter>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")));
    constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
    if (filter && message) filter(hwnd, message, kAllow, nullptr);
}

}  // namespace

void Win32Ui::SetTrayIcon(WindowId id, std::string_view iconFile, std::string_view tooltip) {
    LiveWindow* w = Live(id);
    if (!w) return;
    // Icon bytes from which no icon can be made count as none.
    HICON icon = iconFile.empty() ? nullptr : TrayIconFromIconFile(iconFile);
    if (!icon) {
        RemoveTrayIcon(id);
        return;
    }
    std::wstring tip = WideText(TooltipBytes(tooltip));
    NOTIFYICONDATAW record = ShownIconRecord(w->hwnd, icon, tip);
    if (!w->trayAdded) HearTaskbarCreated(w->hwnd, taskbarCreated_);
    // The system's answer is not examined: without a notification area the program runs on without,
    // until the shell says that its notification area is there (AddTrayIconAgain).
    Shell_NotifyIconW(w->trayAdded ? NIM_MODIFY : NIM_ADD, &record);
    w->trayAdded = true;
    w->trayIcon.reset(icon);  // the icon shown before is destroyed only after the change
    w->trayTip = std::move(tip);
}

// The notification area was started anew (the shell restarted) and has forgotten every icon: the
// window's icon is added again, with the same icon, tooltip, identifier and callback.
void Win32Ui::AddTrayIconAgain(LiveWindow& w) {
    if (!w.trayAdded || !w.trayIcon) return;
    NOTIFYICONDATAW record = ShownIconRecord(w.hwnd, w.trayIcon.get(), w.trayTip);
    Shell_NotifyIconW(NIM_ADD, &record);
}

void Win32Ui::RemoveTrayIcon(WindowId id) {
    LiveWindow* w = Live(id);
    if (!w || !w->trayAdded) return;
    NOTIFYICONDATAW record = IconRecord(w->hwnd);
    Shell_NotifyIconW(NIM_DELETE, &record);
    w->trayAdded = false;
    w->trayIcon.reset();
    w->trayTip.clear();
}

// The children of a top-level menu item, built afresh for every pop-up, shown the notification-area
// way: the window in front, the menu's top-right corner 5 pixels left of and above the pointer, and
// WM_NULL posted after it closes so that the menu closes cleanly when the user clicks elsewhere.
void Win32Ui::PopUpTrayMenu(WindowId id, int menuItem) {
    LiveWindow* w = Live(id);
    if (!w) return;
    const WindowDesc& d = *registered_[size_t(id)].desc;
    if (menuItem < 0 || size_t(menuItem) >= d.menu.size()) return;
    MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    const int level = d.menu[size_t(menuItem)].level;
    int count = 0;
    for (size_t i = size_t(menuItem) + 1; i < d.menu.size() && d.menu[i].level > level; ++i) {
        const MenuItemDesc& m = d.menu[i];
        if (m.hidden) continue;
        if (std::strcmp(m.caption, "-") == 0) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        } else {
            UINT flags = MF_STRING | (m.disabled ? MF_GRAYED : 0u) | (m.checked ? MF_CHECKED : 0u);
            AppendMenuW(menu.get(), flags, UINT_PTR(kFirstMenuId + int(i)), WideText(m.caption).c_str());
        }
        ++count;
    }
    if (count == 0) return;
    POINT pt = {};
    GetCursorPos(&pt);
    HWND hwnd = w->hwnd;
    SetForegroundWindow(hwnd);
    // The menu's loop dispatches messages; the window may be gone when it returns.
    TrackPopupMenu(menu.get(), TPM_RIGHTALIGN, pt.x - 5, pt.y - 5, 0, hwnd, nullptr);
    PostMessageW(hwnd, WM_NULL, 0, 0);
}

}  // namespace ui::win32
