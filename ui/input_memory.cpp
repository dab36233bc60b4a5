// The in-memory layer's keyboard focus, window activation and the scripted input of the tests.

#include <algorithm>
#include <cstdint>

#include "ui/ui_memory.h"

namespace ui {
namespace {

// Removes the last character; a byte of 0x80 or above starts a two-byte character.
void EraseLastCharacter(std::string& text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += (uint8_t(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1)
        last = i;
    if (!text.empty()) text.erase(last);
}

// The number of characters; a byte of 0x80 or above starts a two-byte character.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += (uint8_t(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1)
        ++count;
    return count;
}

// Tab order: the lowest tab order first, and among equal tab orders the unit stored last first.
bool TabBefore(const UnitDesc& a, int ia, const UnitDesc& b, int ib) {
    return a.tabOrder != b.tabOrder ? a.tabOrder < b.tabOrder : ia > ib;
}

}  // namespace

// ---- Focus and activation ------------------------------------------------------------------------------

bool MemoryUi::CanHoldFocus(UnitKind kind) {
    return kind == UnitKind::EditBox || kind == UnitKind::PicBtn || kind == UnitKind::PushButton ||
           kind == UnitKind::CheckBox || kind == UnitKind::ComboBox;
}

bool MemoryUi::CanTakeFocus(WindowId id, int index) const {
    const Window& w = W(id);
    if (!w.open || index < 0 || size_t(index) >= w.units.size()) return false;
    const UnitDesc& d = w.desc->units[size_t(index)];
    return CanHoldFocus(d.kind) && d.visible && !w.units[size_t(index)].disabled;
}

std::optional<int> MemoryUi::FirstFocus(WindowId id) const {
    const Window& w = W(id);
    std::optional<int> first;
    for (int i = 0; i < int(w.units.size()); ++i) {
        const UnitDesc& d = w.desc->units[size_t(i)];
        if (!d.tabStop || !CanTakeFocus(id, i)) continue;
        if (!first || TabBefore(d, i, w.desc->units[size_t(*first)], *first)) first = i;
    }
    return first;
}

void MemoryUi::ActivateWindow(WindowId id, std::optional<int> focusUnit) {
    Window& w = W(id);
    if (!w.open) return;
    if (active_ == id) {
        if (focusUnit) MoveFocus(id, *focusUnit);
        return;
    }
    active_ = id;
    std::optional<int> target = focusUnit;
    if (!target) target = (w.focus && CanTakeFocus(id, *w.focus)) ? w.focus : FirstFocus(id);
    w.focus = target;
    if (target) Raise(id, w.handlers.units[size_t(*target)].onFocus);
}

void MemoryUi::LoseActivation(WindowId id) {
    if (active_ != id) return;
    CloseComboList();
    active_.reset();
    for (size_t i = 0; i < std::size(windows_); ++i) {
        const Window& other = windows_[i];
        if (WindowId(i) != id && other.open && other.visible && !other.minimised) {
            ActivateWindow(WindowId(i));
            return;
        }
    }
}

void MemoryUi::MoveFocus(WindowId id, int index) {
    Window& w = W(id);
    if (active_ != id) {
        w.focus = index;  // gains the focus when the window is activated; code activates no window
        return;
    }
    if (w.focus == index) return;
    CloseComboList();
    w.focus = index;
    Raise(id, w.handlers.units[size_t(index)].onFocus);
}

void MemoryUi::SetFocus(Unit unit) {
    if (Live(unit) != nullptr && CanTakeFocus(unit.window, unit.index)) MoveFocus(unit.window, unit.index);
}

std::optional<Unit> MemoryUi::Focused(WindowId window) const {
    const Window& w = W(window);
    if (!w.open || !w.focus) return std::nullopt;
    return Unit{window, *w.focus};
}

std::optional<WindowId> MemoryUi::ActiveWindow() const { return active_; }

bool MemoryUi::MoveTab(WindowId id, bool backward) {
    const Window& w = W(id);
    std::vector<int> ring;  // the tab stops in tab order
    for (int i = 0; i < int(w.units.size()); ++i) {
        if (w.desc->units[size_t(i)].tabStop && CanTakeFocus(id, i)) ring.push_back(i);
    }
    if (ring.empty()) return true;
    auto before = [&](int a, int b) {
        return TabBefore(w.desc->units[size_t(a)], a, w.desc->units[size_t(b)], b);
    };
    std::sort(ring.begin(), ring.end(), before);
    int next;
    if (!w.focus) {
        next = backward ? ring.back() : ring.front();
    } else if (!backward) {
        // The first tab stop after the focused unit's place in the order, wrapping.
        const auto after = std::upper_bound(ring.begin(), ring.end(), *w.focus, before);
        next = after != ring.end() ? *after : ring.front();
    } else {
        const auto at = std::lower_bound(ring.begin(), ring.end(), *w.focus, before);
        next = at != ring.begin() ? *(at - 1) : ring.back();
    }
    MoveFocus(id, next);
    return true;
}

// ---- Scripted input ------------------------------------------------------------------------------------

bool MemoryUi::WindowTakesInput(WindowId id) const {
    const Window& w = W(id);
    return w.open && w.visible && !w.minimised && !w.destroying && messageBoxDepth_ == 0;
}

bool MemoryUi::UnitTakesInput(Unit unit) const {
    const UnitDesc& d = Desc(unit);
    if (!WindowTakesInput(unit.window) || !d.visible) return false;
    if (d.kind == UnitKind::Timer || d.kind == UnitKind::Balloon) return false;
    return !W(unit.window).units[size_t(unit.index)].disabled;
}

// Input to an inactive window activates it first, which gives the focus to the unit the focus rule
// names; the press then moves it on to the unit pressed.
bool MemoryUi::UserFocus(Unit unit) {
    ++inputCount_;
    ActivateWindow(unit.window);
    if (W(unit.window).open && CanTakeFocus(unit.window, unit.index)) MoveFocus(unit.window, unit.index);
    return true;
}

bool MemoryUi::Click(Unit unit) {
    const UnitKind kind = Desc(unit).kind;
    if (!UnitTakesInput(unit) ||
        (kind != UnitKind::PicBtn && kind != UnitKind::PushButton && kind != UnitKind::CheckBox)) {
        return false;
    }
    UserFocus(unit);  // the press takes the focus, the release clicks
    UnitState* s = Live(unit);
    if (s == nullptr || s->disabled) return true;
    if (kind == UnitKind::CheckBox) s->checked = !s->checked;
    Raise(unit.window, W(unit.window).handlers.units[size_t(unit.index)].onClick);
    return true;
}

bool MemoryUi::TypeText(Unit unit, std::string_view text) {
    const UnitDesc& d = Desc(unit);
    if (!UnitTakesInput(unit) || (d.kind != UnitKind::EditBox && d.kind != UnitKind::ComboBox)) return false;
    UserFocus(unit);
    UnitState* s = Live(unit);
    if (s == nullptr) return true;
    const bool multiline = d.kind == UnitKind::EditBox && d.multiline;
    const bool digitsOnly = d.kind == UnitKind::EditBox && d.digitsOnly && !multiline;
    // A box with a length limit takes what fits; a line break counts two characters.
    auto fits = [&](size_t characters) {
        return d.maxLength <= 0 || CharacterCount(s->text) + characters <= size_t(d.maxLength);
    };
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        const size_t length = (c >= 0x80 && i + 1 < text.size()) ? 2 : 1;
        const std::string_view character = text.substr(i, length);
        i += length;
        if (c == '\b') {
            EraseLastCharacter(s->text);
        } else if (c < 0x20 || c == 0x7F) {
            // Enter breaks the line; other keys type nothing.
            if (multiline && c == '\r' && fits(2)) s->text += "\r\n";
        } else if ((!digitsOnly || (c >= '0' && c <= '9') || c == '-') && fits(1)) {
            s->text += character;
        }
    }
    return true;
}

bool MemoryUi::ChooseComboItem(Unit unit, int index) {
    if (!UnitTakesInput(unit) || Desc(unit).kind != UnitKind::ComboBox) return false;
    if (index < 0 || index >= ComboItemCount(unit)) return false;
    UserFocus(unit);
    if (UnitState* s = Live(unit); s != nullptr && size_t(index) < s->items.size())
        s->text = s->items[size_t(index)];
    CloseComboList();
    return true;
}

bool MemoryUi::OpenComboList(Unit unit) {
    if (!UnitTakesInput(unit) || Desc(unit).kind != UnitKind::ComboBox) return false;
    UserFocus(unit);
    if (W(unit.window).open && W(unit.window).focus == unit.index) openList_ = unit;
    return true;
}

bool MemoryUi::ComboListOpen(Unit unit) const {
    return openList_ && openList_->window == unit.window && openList_->index == unit.index;
}

void MemoryUi::CloseComboList() { openList_.reset(); }

bool MemoryUi::Focus(Unit unit) {
    if (!UnitTakesInput(unit) || !CanHoldFocus(Desc(unit).kind)) return false;
    return UserFocus(unit);
}

bool MemoryUi::PressTab(WindowId window) {
    if (!WindowTakesInput(window)) return false;
    ++inputCount_;
    ActivateWindow(window);
    return !W(window).open || MoveTab(window, false);
}

bool MemoryUi::PressShiftTab(WindowId window) {
    if (!WindowTakesInput(window)) return false;
    ++inputCount_;
    ActivateWindow(window);
    return !W(window).open || MoveTab(window, true);
}

// The key goes to the unit that holds the focus: an open drop-down list takes it and closes; otherwise
// it closes the window when its description says so, wherever the focus is.
bool MemoryUi::PressEsc(WindowId window) {
    if (!WindowTakesInput(window)) return false;
    ++inputCount_;
    ActivateWindow(window);
    const Window& w = W(window);
    if (!w.open) return true;
    if (w.focus && ComboListOpen({window, *w.focus})) {
        CloseComboList();
    } else if (w.desc->escCloses) {
        Destroy(window);
    }
    return true;
}

bool MemoryUi::Activate(WindowId window) {
    if (!WindowTakesInput(window)) return false;
    ++inputCount_;
    ActivateWindow(window);
    return true;
}

bool MemoryUi::MouseDown(Unit unit, int x, int y) {
    const UnitDesc& d = Desc(unit);
    const bool dragSurface =
        d.kind == UnitKind::Label || d.kind == UnitKind::PicBox || d.kind == UnitKind::GroupBox;
    if (!WindowTakesInput(unit.window) || !d.visible || d.kind == UnitKind::Timer ||
        d.kind == UnitKind::Balloon) {
        return false;
    }
    const bool disabled = W(unit.window).units[size_t(unit.index)].disabled;
    if (disabled && !dragSurface) return false;
    const Handler onMouseDown = W(unit.window).handlers.units[size_t(unit.index)].onMouseDown;
    if (!disabled && onMouseDown) {
        ++inputCount_;
        ActivateWindow(unit.window);
        if (W(unit.window).open) Raise(unit.window, onMouseDown, {.x = x, .y = y, .keys = 1});  // MK_LBUTTON
        return true;
    }
    if (dragSurface) return MouseDownBackground(unit.window, x, y);
    if (CanHoldFocus(d.kind)) return UserFocus(unit);
    ++inputCount_;
    ActivateWindow(unit.window);
    return true;
}

bool MemoryUi::MouseDownBackground(WindowId window, int, int) {
    if (!WindowTakesInput(window)) return false;
    ++inputCount_;
    ActivateWindow(window);
    if (W(window).open && W(window).desc->moveFreely) Drag(window);
    return true;
}

bool MemoryUi::TrayMouse(WindowId window, unsigned mouseMessage) {
    const Window& w = W(window);
    if (!w.open || !w.trayIcon || messageBoxDepth_ > 0) return false;
    int kind = 0;
    switch (mouseMessage) {
        case 0x202:
            kind = 1;
            break;  // WM_LBUTTONUP
        case 0x203:
            kind = 2;
            break;   // WM_LBUTTONDBLCLK
        case 0x205:  // WM_RBUTTONUP
        case 0x7B:
            kind = 3;
            break;  // WM_CONTEXTMENU
        default:
            return true;  // pointer moves and presses raise nothing
    }
    Raise(window, w.handlers.onTray, {.kind = kind});
    return true;
}

}  // namespace ui
