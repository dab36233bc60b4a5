// The keyboard in the layer's windows: Tab and Shift+Tab among the tab stops, Esc closing a window
// that asks for it, and the unit that gets the focus when a window is activated.

#include <algorithm>
#include <vector>

#include "ui/balloon_win32.h"
#include "ui/ui_win32.h"

namespace ui::win32 {

void Win32Ui::OnActivate(LiveWindow& w, WPARAM wparam) {
    if (LOWORD(wparam) == WA_INACTIVE) {
        w.lastFocus = UnitOf(w, GetFocus());
        return;
    }
    if (HIWORD(wparam)) return;  // activated while minimised: the focus stays with the window
    int target = w.lastFocus >= 0 && CanTakeFocus(w, w.lastFocus) ? w.lastFocus : FocusRuleUnit(w);
    ::SetFocus(target >= 0 ? w.units[size_t(target)].hwnd : w.hwnd);
}

bool Win32Ui::PreTranslate(const MSG& msg) {
    BalloonPopup::OnInput(msg);  // a key or button press hides the balloons that stay
    if (msg.message != WM_KEYDOWN || !msg.hwnd) return false;
    LiveWindow* w = LiveOf(GetAncestor(msg.hwnd, GA_ROOT));
    if (!w) return false;
    if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        MoveFocusByTab(*w, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (msg.wParam == VK_ESCAPE && registered_[size_t(w->id)].desc->escCloses) {
        // An open drop-down list takes the key itself and closes.
        int focus = UnitOf(*w, GetFocus());
        if (focus >= 0 && registered_[size_t(w->id)].desc->units[size_t(focus)].kind == UnitKind::ComboBox &&
            SendMessageW(w->units[size_t(focus)].hwnd, CB_GETDROPPEDSTATE, 0, 0)) {
            return false;
        }
        SendMessageW(w->hwnd, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

// Tab order: visible, enabled tab stops by ascending tab order, equal tab orders from the unit stored
// last to the unit stored first; Tab moves forward and wraps, Shift+Tab backward.
void Win32Ui::MoveFocusByTab(LiveWindow& w, bool backward) {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    std::vector<int> order;
    for (size_t i = 0; i < d.units.size(); ++i) {
        if (d.units[i].tabStop && CanTakeFocus(w, int(i))) order.push_back(int(i));
    }
    if (order.empty()) return;
    auto before = [&](int a, int b) {
        if (d.units[size_t(a)].tabOrder != d.units[size_t(b)].tabOrder) {
            return d.units[size_t(a)].tabOrder < d.units[size_t(b)].tabOrder;
        }
        return a > b;
    };
    std::sort(order.begin(), order.end(), before);
    // From a unit that is no tab stop the key goes on from that unit's place in the order, as a dialog's
    // next tab item follows the control it starts from; from no unit it starts at an end.
    int current = UnitOf(w, GetFocus());
    int next;
    if (current < 0) {
        next = backward ? order.back() : order.front();
    } else if (!backward) {
        auto after = std::upper_bound(order.begin(), order.end(), current, before);
        next = after != order.end() ? *after : order.front();
    } else {
        auto at = std::lower_bound(order.begin(), order.end(), current, before);
        next = at != order.begin() ? *(at - 1) : order.back();
    }
    HWND h = w.units[size_t(next)].hwnd;
    ::SetFocus(h);
    // As in dialogs, a text field reached by Tab has its whole text selected.
    if (d.units[size_t(next)].kind == UnitKind::EditBox) SendMessageW(h, EM_SETSEL, 0, -1);
    if (d.units[size_t(next)].kind == UnitKind::ComboBox)
        SendMessageW(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// The visible, enabled tab stop with the lowest tab order; among equal tab orders the one stored last.
int Win32Ui::FocusRuleUnit(LiveWindow& w) const {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    int best = -1;
    for (size_t i = 0; i < d.units.size(); ++i) {
        if (!d.units[i].tabStop || !CanTakeFocus(w, int(i))) continue;
        if (best < 0 || d.units[i].tabOrder <= d.units[size_t(best)].tabOrder) best = int(i);
    }
    return best;
}

bool Win32Ui::CanTakeFocus(const LiveWindow& w, int index) const {
    HWND h = w.units[size_t(index)].hwnd;
    if (!h || !IsWindowVisible(h)) return false;
    for (HWND x = h; x && x != w.hwnd; x = GetParent(x)) {
        if (!IsWindowEnabled(x)) return false;
    }
    return true;
}

// The unit that a window belongs to: the unit itself or a part of it (the edit field and the list of
// a combo box). The edit field is found up through the parents; the open list of a drop-down combo
// box is a window of the desktop, not of the combo box, so it is asked of each combo box.
int Win32Ui::UnitOf(const LiveWindow& w, HWND hwnd) const {
    if (!hwnd) return -1;
    HWND h = hwnd;
    for (int depth = 0; h && h != w.hwnd && depth < 8; ++depth, h = GetParent(h)) {
        for (size_t i = 0; i < w.units.size(); ++i) {
            if (w.units[i].hwnd == h) return int(i);
        }
    }
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    for (size_t i = 0; i < w.units.size(); ++i) {
        if (d.units[i].kind != UnitKind::ComboBox || !w.units[i].hwnd) continue;
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(w.units[i].hwnd, &info) && info.hwndList == hwnd) return int(i);
    }
    return -1;
}

}  // namespace ui::win32
