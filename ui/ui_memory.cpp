#include "ui/ui_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/icon_file.h"

namespace ui {
namespace {

constexpr int kMinimisedPlace = -32000;  // where the system puts a minimised window
constexpr int kPlaceLimit = 32627;       // left and top beyond this are taken as this
constexpr size_t kTooltipBytes = 62;     // what the notification area keeps of a tooltip

[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "MemoryUi: %s%s\n", what, detail);
    std::abort();
}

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

int Clamp(int value) { return std::clamp(value, -kPlaceLimit, kPlaceLimit); }

// Tab order: the lowest tab order first, and among equal tab orders the unit stored last first.
bool TabBefore(const UnitDesc& a, int ia, const UnitDesc& b, int ib) {
    return a.tabOrder != b.tabOrder ? a.tabOrder < b.tabOrder : ia > ib;
}

}  // namespace

MemoryUi::MemoryUi(rt::VirtualClock& clock, int screenWidth, int screenHeight)
    : clock_(clock), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

// ---- Windows and units --------------------------------------------------------------------------------

MemoryUi::Window& MemoryUi::W(WindowId id) {
    const int i = int(id);
    if (i < 0 || i >= int(std::size(windows_))) Fail("no such window", "");
    return windows_[i];
}
const MemoryUi::Window& MemoryUi::W(WindowId id) const { return const_cast<MemoryUi*>(this)->W(id); }

const UnitDesc& MemoryUi::Desc(Unit unit) const {
    const Window& w = W(unit.window);
    if (w.desc == nullptr) Fail("unit of a window that was never registered", "");
    if (unit.index < 0 || size_t(unit.index) >= w.desc->units.size())
        Fail("unit index out of range in ", w.desc->name);
    return w.desc->units[size_t(unit.index)];
}

MemoryUi::UnitState* MemoryUi::Live(Unit unit) {
    Desc(unit);
    Window& w = W(unit.window);
    return w.open ? &w.units[size_t(unit.index)] : nullptr;
}
const MemoryUi::UnitState* MemoryUi::Live(Unit unit) const { return const_cast<MemoryUi*>(this)->Live(unit); }

void MemoryUi::Register(WindowId id, const WindowDesc& desc, std::span<const HandlerBinding> handlers,
                        void* context) {
    Window& w = W(id);
    w.desc = &desc;
    w.handlers = ResolveHandlers(desc, handlers, context);
}

void MemoryUi::Raise(WindowId id, Handler handler, const EventArgs& args) {
    W(id).handlers.Call(handler, args);
}

bool MemoryUi::Build(WindowId id) {
    Window& w = W(id);
    if (w.desc == nullptr || w.open) return false;
    const WindowDesc& d = *w.desc;
    w.open = true;
    w.closing = w.destroying = w.visible = w.minimised = false;
    w.position = kPositionCentred;
    w.left = w.restoreLeft = (screenWidth_ - d.width) / 2;
    w.top = w.restoreTop = (screenHeight_ - d.height) / 2;
    w.focus.reset();
    w.trayIcon = false;
    w.tooltip.clear();
    w.region = {};
    w.ellipse = {};
    w.units.clear();
    for (const UnitDesc& u : d.units) {
        UnitState s;
        s.text = u.text != nullptr ? u.text : "";
        s.checked = u.checked;
        s.disabled = u.disabled;
        for (const char* item : u.items) s.items.emplace_back(item);
        if (u.kind == UnitKind::Timer && u.interval > 0) {
            s.interval = uint32_t(u.interval);
            s.due = clock_.now + s.interval;
        }
        s.textColour = u.textColour == kNoColour ? 0 : u.textColour;
        w.units.push_back(std::move(s));
    }
    ++w.loads;
    quit_ = false;
    return true;
}

bool MemoryUi::LoadStartWindow(WindowId id) {
    if (!Build(id)) return false;
    Raise(id, W(id).handlers.onCreated);
    if (W(id).open && !W(id).visible) Show(id);
    return true;
}

bool MemoryUi::LoadWindow(WindowId id) {
    if (!Build(id)) return false;
    Raise(id, W(id).handlers.onCreated);
    if (W(id).open && W(id).desc->visible && !W(id).visible) Show(id);
    return true;
}

void MemoryUi::Show(WindowId id) {
    Window& w = W(id);
    w.visible = true;
    if (!w.minimised) ActivateWindow(id);
}

void MemoryUi::CloseProgramWindow(WindowId id) {
    Window& w = W(id);
    if (!w.open || w.closing || w.destroying) return;
    w.closing = true;
    posted_.push_back({Posted::Close, id, -1});
}

void MemoryUi::Destroy(WindowId id) {
    Window& w = W(id);
    w.closing = false;
    w.destroying = true;
    Raise(id, w.handlers.onDestroying);
    RemoveTrayIcon(id);  // no icon outlives its window
    w.open = w.destroying = w.visible = w.minimised = false;
    if (openList_ && openList_->window == id) CloseComboList();
    w.units.clear();
    w.focus.reset();
    ++w.destroys;
    std::erase_if(posted_, [id](const Posted& p) { return p.window == id; });
    LoseActivation(id);
    if (std::none_of(std::begin(windows_), std::end(windows_), [](const Window& x) { return x.open; })) {
        quit_ = true;
    }
}

bool MemoryUi::IsOpen(WindowId id) const { return W(id).open; }

bool MemoryUi::IsVisible(WindowId id) {
    const Window& w = W(id);
    if (w.open) return w.visible;
    return w.desc != nullptr && w.desc->visible;
}

void MemoryUi::SetVisible(WindowId id, bool visible) {
    Window& w = W(id);
    if (!w.open || w.visible == visible) return;
    if (visible) {
        Show(id);
    } else {
        w.visible = false;
        LoseActivation(id);
    }
}

int MemoryUi::Position(WindowId id) {
    const Window& w = W(id);
    return w.open ? w.position : kPositionCentred;
}

void MemoryUi::SetPosition(WindowId id, int position) {
    Window& w = W(id);
    if (!w.open) return;
    w.position = std::clamp(position, int(kPositionNormal), int(kPositionMaximised));
    if (!w.visible) return;
    if (w.position == kPositionMinimised) {
        if (w.minimised) return;
        w.restoreLeft = w.left;
        w.restoreTop = w.top;
        w.left = w.top = kMinimisedPlace;
        w.minimised = true;
        LoseActivation(id);
        return;
    }
    if (w.minimised) {
        w.left = w.restoreLeft;
        w.top = w.restoreTop;
        w.minimised = false;
    }
    if (w.position == kPositionCentred) {
        w.left = (screenWidth_ - w.desc->width) / 2;
        w.top = (screenHeight_ - w.desc->height) / 2;
    }
    ActivateWindow(id);
}

int MemoryUi::Left(WindowId id) {
    const Window& w = W(id);
    if (w.open) return w.left;
    return w.desc != nullptr ? (screenWidth_ - w.desc->width) / 2 : 0;
}

int MemoryUi::Top(WindowId id) {
    const Window& w = W(id);
    if (w.open) return w.top;
    return w.desc != nullptr ? (screenHeight_ - w.desc->height) / 2 : 0;
}

// A minimised window moves only its minimised form; the place a restore returns to stays.
void MemoryUi::SetLeft(WindowId id, int left) {
    Window& w = W(id);
    if (w.open) w.left = Clamp(left);
}

void MemoryUi::SetTop(WindowId id, int top) {
    Window& w = W(id);
    if (w.open) w.top = Clamp(top);
}

Rect MemoryUi::WindowScreenRect(WindowId id) {
    const int left = Left(id), top = Top(id);
    const WindowDesc* d = W(id).desc;
    return d != nullptr ? Rect{left, top, left + d->width, top + d->height} : Rect{};
}

void MemoryUi::SetRoundRectRegion(WindowId id, int left, int top, int right, int bottom, int ellipseWidth,
                                  int ellipseHeight) {
    Window& w = W(id);
    if (!w.open) return;
    w.region = {left, top, right, bottom};
    w.ellipse = {ellipseWidth, ellipseHeight};
}

void MemoryUi::StartWindowDrag(WindowId id) {
    if (W(id).open) Drag(id);
}

std::string MemoryUi::GetText(Unit unit) {
    if (const UnitState* s = Live(unit)) return s->text;
    const char* text = Desc(unit).text;
    return text != nullptr ? text : "";
}

void MemoryUi::SetText(Unit unit, std::string_view text) {
    if (UnitState* s = Live(unit)) s->text = text;
}

bool MemoryUi::GetChecked(Unit unit) {
    const UnitState* s = Live(unit);
    return s != nullptr ? s->checked : Desc(unit).checked;
}

void MemoryUi::SetChecked(Unit unit, bool checked) {
    if (UnitState* s = Live(unit)) s->checked = checked;
}

bool MemoryUi::GetDisabled(Unit unit) {
    const UnitState* s = Live(unit);
    return s != nullptr ? s->disabled : Desc(unit).disabled;
}

// A disabled unit cannot hold the keyboard focus: disabling the unit that holds it in the active window
// hands the focus to the window itself, so the window's keys (Esc, Tab) still arrive. The unit that an
// inactive window remembers stays remembered; the focus rule passes over it on activation.
void MemoryUi::SetDisabled(Unit unit, bool disabled) {
    UnitState* s = Live(unit);
    if (s == nullptr) return;
    s->disabled = disabled;
    Window& w = W(unit.window);
    if (disabled && active_ == unit.window && w.focus == unit.index) {
        w.focus.reset();
        CloseComboList();
    }
}

int MemoryUi::Width(Unit unit) { return Desc(unit).width; }
int MemoryUi::Height(Unit unit) { return Desc(unit).height; }

int MemoryUi::ComboItemCount(Unit unit) {
    const UnitState* s = Live(unit);
    return int(s != nullptr ? s->items.size() : Desc(unit).items.size());
}

std::string MemoryUi::ComboItemText(Unit unit, int index) {
    if (index < 0 || index >= ComboItemCount(unit)) return "";
    const UnitState* s = Live(unit);
    return s != nullptr ? s->items[size_t(index)] : Desc(unit).items[size_t(index)];
}

int MemoryUi::ComboAddItem(Unit unit, std::string_view text) {
    UnitState* s = Live(unit);
    if (s == nullptr) return -1;
    s->items.emplace_back(text);
    return int(s->items.size()) - 1;
}

void MemoryUi::EditAppendText(Unit unit, std::string_view text) {
    if (UnitState* s = Live(unit)) s->text += text;
}

void MemoryUi::SetTimerInterval(Unit unit, int milliseconds) {
    UnitState* s = Live(unit);
    if (s == nullptr || Desc(unit).kind != UnitKind::Timer) return;
    s->interval = uint32_t(std::max(milliseconds, 0));
    s->due = clock_.now + s->interval;
}

uint32_t MemoryUi::TimerInterval(Unit unit) const {
    const UnitState* s = Live(unit);
    return s != nullptr ? s->interval : uint32_t(std::max(Desc(unit).interval, 0));
}

bool MemoryUi::TimerRunning(Unit unit) const {
    const UnitState* s = Live(unit);
    return s != nullptr && s->interval > 0;
}

// ---- Drawing panels -------------------------------------------------------------------------------------

void MemoryUi::ClearPanel(Unit unit) {
    if (UnitState* s = Live(unit)) {
        s->draws.clear();
        ++s->clears;
    }
}

void MemoryUi::SetPenColour(Unit unit, uint32_t colour) {
    if (UnitState* s = Live(unit)) s->penColour = colour;
}

void MemoryUi::SetPenWidth(Unit unit, int width) {
    if (UnitState* s = Live(unit)) s->penWidth = width;
}

void MemoryUi::SetTextColour(Unit unit, uint32_t colour) {
    if (UnitState* s = Live(unit)) s->textColour = colour;
}

void MemoryUi::DrawLine(Unit unit, int x1, int y1, int x2, int y2) {
    if (UnitState* s = Live(unit)) {
        s->draws.push_back({DrawRecord::Line, s->penColour, s->penWidth, s->textColour, x1, y1, x2, y2, {}});
    }
}

void MemoryUi::DrawEllipse(Unit unit, int left, int top, int right, int bottom) {
    if (UnitState* s = Live(unit)) {
        s->draws.push_back(
            {DrawRecord::Ellipse, s->penColour, s->penWidth, s->textColour, left, top, right, bottom, {}});
    }
}

void MemoryUi::DrawText(Unit unit, int x, int y, std::string_view text) {
    if (UnitState* s = Live(unit)) {
        s->draws.push_back(
            {DrawRecord::Text, s->penColour, s->penWidth, s->textColour, x, y, 0, 0, std::string(text)});
    }
}

std::vector<DrawRecord> MemoryUi::Draws(Unit panel) const {
    const UnitState* s = Live(panel);
    return s != nullptr ? s->draws : std::vector<DrawRecord>{};
}

int MemoryUi::clears(Unit panel) const {
    const UnitState* s = Live(panel);
    return s != nullptr ? s->clears : 0;
}

// ---- Balloons, tray, menus, message boxes --------------------------------------------------------------

void MemoryUi::ShowBalloonTip(Unit balloon, int x, int y, std::string_view text, int icon, bool autoHide) {
    UnitState* s = Live(balloon);
    if (s == nullptr) return;
    BalloonRecord record{balloon, x, y, std::string(text), icon, autoHide, clock_.now};
    balloons.push_back(record);
    s->balloon = std::move(record);
    s->balloonInput = inputCount_;
}

bool MemoryUi::BalloonShowing(Unit balloon) const {
    const UnitState* s = Live(balloon);
    if (s == nullptr || !s->balloon) return false;
    if (s->balloon->autoHide)
        return clock_.now < s->balloon->at + uint64_t(std::max(Desc(balloon).displayTime, 0));
    return inputCount_ == s->balloonInput;
}

void MemoryUi::SetTrayIcon(WindowId id, std::string_view iconFile, std::string_view tooltip) {
    Window& w = W(id);
    if (!w.open) return;
    IconImageRef image;
    if (!ChooseTrayIconImage(iconFile, &image)) {  // no icon can be made of it: as without icon data
        RemoveTrayIcon(id);
        return;
    }
    const TrayRecord::Op op = w.trayIcon ? TrayRecord::Modify : TrayRecord::Add;
    w.trayIcon = true;
    w.tooltip = std::string(tooltip.substr(0, kTooltipBytes));
    trayCalls.push_back({op, id, w.tooltip, clock_.now});
}

void MemoryUi::RemoveTrayIcon(WindowId id) {
    Window& w = W(id);
    if (!w.open || !w.trayIcon) return;
    w.trayIcon = false;
    w.tooltip.clear();
    trayCalls.push_back({TrayRecord::Remove, id, {}, clock_.now});
}

bool MemoryUi::HasTrayIcon(WindowId window) const { return W(window).open && W(window).trayIcon; }
std::string MemoryUi::TrayTooltip(WindowId window) const {
    return HasTrayIcon(window) ? W(window).tooltip : "";
}

void MemoryUi::PopUpTrayMenu(WindowId id, int menuItem) {
    Window& w = W(id);
    if (!w.open || menuItem < 0 || size_t(menuItem) >= w.desc->menu.size()) return;
    const std::span<const MenuItemDesc> menu = w.desc->menu;
    const int level = menu[size_t(menuItem)].level;
    MenuRecord record{id, menuItem, {}, {cursor.x - 5, cursor.y - 5}, clock_.now};
    std::vector<int> shown;
    for (size_t i = size_t(menuItem) + 1; i < menu.size() && menu[i].level > level; ++i) {
        if (menu[i].level != level + 1 || menu[i].hidden) continue;
        shown.push_back(int(i));
        record.captions.emplace_back(menu[i].caption);
    }
    if (shown.empty()) return;
    menus.push_back(record);
    ActivateWindow(id);  // the menu's owner is made the foreground window, also while minimised
    const auto [openMs, chosen] = onMenu ? onMenu(record) : std::pair<uint64_t, int>{0, -1};
    RunModal(openMs, [this, id] { return W(id).open; });
    if (!W(id).open || std::find(shown.begin(), shown.end(), chosen) == shown.end()) return;
    const MenuItemDesc& item = menu[size_t(chosen)];
    if (std::string_view(item.caption) == "-" || item.disabled) return;
    posted_.push_back({Posted::MenuSelect, id, chosen});
}

int MemoryUi::ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) {
    const MessageBoxRecord record{std::string(text), std::string(caption), style, clock_.now};
    messageBoxes.push_back(record);
    const uint64_t openMs = onMessageBox ? onMessageBox(record) : 0;
    const std::optional<WindowId> wasActive = active_;
    active_.reset();  // the box is the active window while it is open
    ++messageBoxDepth_;
    RunModal(openMs, [this] { return !quit_; });
    --messageBoxDepth_;
    if (wasActive && !active_) {
        const Window& w = W(*wasActive);
        if (w.open && w.visible && !w.minimised) ActivateWindow(*wasActive);
    }
    return 1;  // IDOK
}

bool MemoryUi::MessageBoxOpen() const { return messageBoxDepth_ > 0; }

void MemoryUi::SetVisualStyle(int scheme) {
    if (scheme >= 1 && scheme <= 3) visualStyle_ = scheme;
}
int MemoryUi::visualStyle() const { return visualStyle_; }
int MemoryUi::ScreenWidth() { return screenWidth_; }
int MemoryUi::ScreenHeight() { return screenHeight_; }
Point MemoryUi::CursorPos() { return cursor; }

// ---- Time and dispatching ------------------------------------------------------------------------------

void MemoryUi::At(uint64_t time, std::function<void()> action) { actions_.emplace(time, std::move(action)); }

void MemoryUi::Block(uint64_t ms) { clock_.now += ms; }

void MemoryUi::DispatchDue() {
    for (;;) {
        if (!posted_.empty()) {
            const Posted p = posted_.front();
            posted_.pop_front();
            Window& w = W(p.window);
            if (p.kind == Posted::Close) {
                if (w.open && w.closing) Destroy(p.window);
            } else if (w.open) {
                Raise(p.window, w.handlers.menu[size_t(p.menuItem)]);
            }
            continue;
        }
        if (!actions_.empty() && actions_.begin()->first <= clock_.now) {
            const auto action = std::move(actions_.begin()->second);
            actions_.erase(actions_.begin());
            action();
            continue;
        }
        // The timer that fell due first; a late timer ticks once and keeps its interval grid.
        Window* owner = nullptr;
        WindowId ownerId = WindowId::Main;
        size_t index = 0;
        for (size_t wi = 0; wi < std::size(windows_); ++wi) {
            Window& w = windows_[wi];
            if (!w.open || w.destroying) continue;
            for (size_t i = 0; i < w.units.size(); ++i) {
                const UnitState& s = w.units[i];
                if (s.interval == 0 || s.due > clock_.now) continue;
                if (owner == nullptr || s.due < owner->units[index].due) {
                    owner = &w;
                    ownerId = WindowId(wi);
                    index = i;
                }
            }
        }
        if (owner == nullptr) return;
        UnitState& timer = owner->units[index];
        timer.due += timer.interval * ((clock_.now - timer.due) / timer.interval + 1);
        Raise(ownerId, owner->handlers.units[index].onTick);
    }
}

std::optional<uint64_t> MemoryUi::NextEventTime() const {
    if (!posted_.empty()) return clock_.now;
    std::optional<uint64_t> next;
    if (!actions_.empty()) next = actions_.begin()->first;
    for (const Window& w : windows_) {
        if (!w.open || w.destroying) continue;
        for (const UnitState& s : w.units) {
            if (s.interval > 0 && (!next || s.due < *next)) next = s.due;
        }
    }
    return next;
}

void MemoryUi::RunFor(uint64_t ms) {
    const uint64_t end = clock_.now + ms;
    while (!quit_) {
        DispatchDue();
        if (quit_) return;
        const std::optional<uint64_t> next = NextEventTime();
        if (!next || *next > end) {
            clock_.now = std::max(clock_.now, end);
            return;
        }
        clock_.now = std::max(clock_.now, *next);
    }
}

int MemoryUi::RunMessageLoop() {
    RunFor(messageLoopLimitMs);
    return quit_ ? 0 : -1;
}

void MemoryUi::WaitProcessingEvents(int milliseconds) {
    if (milliseconds <= 0) return;
    const uint64_t start = clock_.now;
    const uint64_t beyond = start + uint64_t(milliseconds) + 1;  // the first tick count past start + n
    for (;;) {
        DispatchDue();
        if (clock_.now >= beyond) return;
        const std::optional<uint64_t> next = NextEventTime();
        clock_.now = next ? std::clamp(*next, clock_.now, beyond) : beyond;
    }
}

void MemoryUi::RunModal(uint64_t ms, const std::function<bool()>& keepOpen) {
    if (ms == 0) return;
    const uint64_t end = clock_.now + ms;
    for (;;) {
        DispatchDue();
        if (!keepOpen()) return;
        const std::optional<uint64_t> next = NextEventTime();
        if (!next || *next >= end) break;
        clock_.now = std::max(clock_.now, *next);
    }
    clock_.now = std::max(clock_.now, end);
}

void MemoryUi::Drag(WindowId id) {
    drags.push_back({id, clock_.now});
    RunModal(dragMs, [this, id] { return W(id).open; });
    Window& w = W(id);
    if (!w.open) return;
    w.left = Clamp(w.left + dragBy.x);
    w.top = Clamp(w.top + dragBy.y);
}

bool MemoryUi::Quit() const { return quit_; }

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

int MemoryUi::DestroyCount(WindowId window) const { return W(window).destroys; }
int MemoryUi::LoadCount(WindowId window) const { return W(window).loads; }
Rect MemoryUi::Region(WindowId window) const { return W(window).region; }
Point MemoryUi::RegionEllipse(WindowId window) const { return W(window).ellipse; }

}  // namespace ui
