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

// Stops the whole process: a wrong window or unit is a mistake in the calling code, not a state to
// carry on from.
[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "MemoryUi: %s%s\n", what, detail);
    std::abort();
}

int Clamp(int value) { return std::clamp(value, -kPlaceLimit, kPlaceLimit); }

}  // namespace

MemoryUi::MemoryUi(rt::VirtualClock& clock, int screenWidth, int screenHeight)
    : clock_(clock), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

// ---- Windows and units --------------------------------------------------------------------------------

MemoryUi::Window& MemoryUi::W(WindowId id) {
    // The id doubles as the index into windows_, so a new WindowId value needs a larger array.
    const int i = int(id);
    if (i < 0 || i >= int(std::size(windows_))) Fail("no such window", "");
    return windows_[i];
}
// Casting const away is harmless here, as the lookup itself changes nothing.
const MemoryUi::Window& MemoryUi::W(WindowId id) const { return const_cast<MemoryUi*>(this)->W(id); }

// Works whether or not the window is open, since it reads only the registered description. An
// unregistered window or a bad index ends the process.
const UnitDesc& MemoryUi::Desc(Unit unit) const {
    const Window& w = W(unit.window);
    if (w.desc == nullptr) Fail("unit of a window that was never registered", "");
    if (unit.index < 0 || size_t(unit.index) >= w.desc->units.size())
        Fail("unit index out of range in ", w.desc->name);
    return w.desc->units[size_t(unit.index)];
}

// The unit's changeable state, or null while its window is closed. Destroy and Build clear the
// unit list, so the pointer must be fetched again after anything that can raise a handler.
MemoryUi::UnitState* MemoryUi::Live(Unit unit) {
    // Called only for its checks, so a bad unit is caught even when the window is closed.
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

// Starts a new life of the window from its description, leaving nothing of an earlier one but the
// load and destroy counts. Fails when the window is unregistered or already open. It raises no
// event and shows nothing; that is left to the two load methods.
bool MemoryUi::Build(WindowId id) {
    Window& w = W(id);
    if (w.desc == nullptr || w.open) return false;
    const WindowDesc& d = *w.desc;
    w.open = true;
    w.closing = w.destroying = w.visible = w.minimised = false;
    w.position = kPositionCentred;
    // Centred on the screen: a window 300 wide on a screen 800 wide gets left = 250. The restore
    // place starts out the same.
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
        // Timers run from here on, before the created event is raised. One with interval 1000
        // built at time 500 first falls due at 1500; an interval of 0 or less leaves it stopped.
        if (u.kind == UnitKind::Timer && u.interval > 0) {
            s.interval = uint32_t(u.interval);
            s.due = clock_.now + s.interval;
        }
        // Without a colour of its own the unit draws its text in black.
        s.textColour = u.textColour == kNoColour ? 0 : u.textColour;
        w.units.push_back(std::move(s));
    }
    ++w.loads;
    // A window loaded after the last one was destroyed lets the message loop run again.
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
    // A window that was hidden while minimised comes back minimised and does not become the active
    // one.
    if (!w.minimised) ActivateWindow(id);
}

void MemoryUi::CloseProgramWindow(WindowId id) {
    Window& w = W(id);
    // A second request, or one made from the destroying handler, is dropped, so a window is not
    // queued for closing twice.
    if (!w.open || w.closing || w.destroying) return;
    // Until DispatchDue reaches the posted request the window stays open, and its properties and
    // timers go on working.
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
    // Asking for the state the window already has changes nothing, so showing a visible window
    // does not activate it.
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
    // Values outside the range are moved to its nearest end: 7 becomes 3, the maximised position.
    w.position = std::clamp(position, int(kPositionNormal), int(kPositionMaximised));
    // On a hidden window only the stored value changes. Show does not apply it later.
    if (!w.visible) return;
    if (w.position == kPositionMinimised) {
        // Minimising twice must not save the minimised place as the place to restore to.
        if (w.minimised) return;
        w.restoreLeft = w.left;
        w.restoreTop = w.top;
        w.left = w.top = kMinimisedPlace;
        w.minimised = true;
        LoseActivation(id);
        return;
    }
    // The old place comes back first; the centred position then overrides it, while the normal one
    // keeps it.
    if (w.minimised) {
        w.left = w.restoreLeft;
        w.top = w.restoreTop;
        w.minimised = false;
    }
    // The maximised position has no such branch: it is recorded and the window activated, but its
    // place and size stay as they are.
    if (w.position == kPositionCentred) {
        w.left = (screenWidth_ - w.desc->width) / 2;
        w.top = (screenHeight_ - w.desc->height) / 2;
    }
    ActivateWindow(id);
}

int MemoryUi::Left(WindowId id) {
    const Window& w = W(id);
    if (w.open) return w.left;
    // For a closed window this is the place where Build would put it.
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
    // The size always comes from the description, as nothing here resizes a window. A minimised
    // window gives a rectangle of its full size at the minimised place.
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
    // Only the state changes: writing from code raises no handler, and on a closed window it is
    // lost.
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
    // The count comes from the live list or the description, whichever is read below, so one check
    // covers both.
    if (index < 0 || index >= ComboItemCount(unit)) return "";
    const UnitState* s = Live(unit);
    return s != nullptr ? s->items[size_t(index)] : Desc(unit).items[size_t(index)];
}

int MemoryUi::ComboAddItem(Unit unit, std::string_view text) {
    UnitState* s = Live(unit);
    // Returns the new item's index, or -1 when the window is closed and nothing was added.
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
    // A negative interval stops the timer just as 0 does.
    s->interval = uint32_t(std::max(milliseconds, 0));
    // The count starts over even when the interval is unchanged: set to 200 at time 1000, the next
    // tick is due at 1200 whatever was due before.
    s->due = clock_.now + s->interval;
}

uint32_t MemoryUi::TimerInterval(Unit unit) const {
    const UnitState* s = Live(unit);
    // A closed window reports the interval its description would start with, although TimerRunning
    // says false.
    return s != nullptr ? s->interval : uint32_t(std::max(Desc(unit).interval, 0));
}

bool MemoryUi::TimerRunning(Unit unit) const {
    const UnitState* s = Live(unit);
    return s != nullptr && s->interval > 0;
}

// ---- Drawing panels -------------------------------------------------------------------------------------

void MemoryUi::ClearPanel(Unit unit) {
    if (UnitState* s = Live(unit)) {
        // The records stand for what is visible on the panel, so clearing drops them; the counter
        // tells how often that happened since the window was loaded.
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
        // Each record carries the pen and colours in force at the time, so later changes do not
        // touch what is already drawn.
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
    // Returns a copy, which stays valid after the panel is cleared or the window destroyed.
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
    // The log keeps every balloon; the unit keeps only the latest, which is how a new one replaces
    // the one showing.
    balloons.push_back(record);
    s->balloon = std::move(record);
    // A balloon that does not hide by itself lasts until the next user input, which BalloonShowing
    // sees as a changed count.
    s->balloonInput = inputCount_;
}

bool MemoryUi::BalloonShowing(Unit balloon) const {
    const UnitState* s = Live(balloon);
    if (s == nullptr || !s->balloon) return false;
    // With autoHide the time alone decides: shown at 500 with a display time of 3000, the balloon
    // is there up to 3499 and gone at 3500.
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
    // Decided before the flag is set: the first call records an Add, later ones a Modify.
    const TrayRecord::Op op = w.trayIcon ? TrayRecord::Modify : TrayRecord::Add;
    w.trayIcon = true;
    w.tooltip = std::string(tooltip.substr(0, kTooltipBytes));
    trayCalls.push_back({op, id, w.tooltip, clock_.now});
}

void MemoryUi::RemoveTrayIcon(WindowId id) {
    Window& w = W(id);
    // Without an icon nothing is recorded, so each Remove in the log has an Add before it.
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
    // The item's children follow it in the stored order until an item of its own level or a higher
    // one appears. With levels 0, 1, 2, 1, 0 and menuItem 0, items 1 and 3 are shown; item 2 lies
    // deeper and is skipped.
    for (size_t i = size_t(menuItem) + 1; i < menu.size() && menu[i].level > level; ++i) {
        if (menu[i].level != level + 1 || menu[i].hidden) continue;
        shown.push_back(int(i));
        record.captions.emplace_back(menu[i].caption);
    }
    if (shown.empty()) return;
    menus.push_back(record);
    ActivateWindow(id);  // the menu's owner is made the foreground window, also while minimised
    // The script says how long the menu stays open and which item is chosen, as an index into the
    // whole menu. Without a script it closes at once with no choice.
    const auto [openMs, chosen] = onMenu ? onMenu(record) : std::pair<uint64_t, int>{0, -1};
    RunModal(openMs, [this, id] { return W(id).open; });
    // The window may have been destroyed while the menu was open, and a choice that was not on
    // show counts as none.
    if (!W(id).open || std::find(shown.begin(), shown.end(), chosen) == shown.end()) return;
    const MenuItemDesc& item = menu[size_t(chosen)];
    if (std::string_view(item.caption) == "-" || item.disabled) return;
    // Posted and not raised: the handler runs in a later dispatch, after the caller of this method
    // has carried on, and only if the window is still open by then.
    posted_.push_back({Posted::MenuSelect, id, chosen});
}

int MemoryUi::ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) {
    const MessageBoxRecord record{std::string(text), std::string(caption), style, clock_.now};
    messageBoxes.push_back(record);
    // Without a script the box closes at once, without time passing or events being dispatched.
    const uint64_t openMs = onMessageBox ? onMessageBox(record) : 0;
    const std::optional<WindowId> wasActive = active_;
    active_.reset();  // the box is the active window while it is open
    // A count and not a flag, because a timer or action can open another box while this one is up.
    // Scripted input is refused until all are closed.
    ++messageBoxDepth_;
    // Timers, actions and posted requests go on behind the box; the end of the last window closes
    // it early.
    RunModal(openMs, [this] { return !quit_; });
    --messageBoxDepth_;
    // Activation goes back only if no other window took it meanwhile and the old one is still on
    // screen. Its focused unit then gets its focus event again.
    if (wasActive && !active_) {
        const Window& w = W(*wasActive);
        if (w.open && w.visible && !w.minimised) ActivateWindow(*wasActive);
    }
    return 1;  // IDOK
}

bool MemoryUi::MessageBoxOpen() const { return messageBoxDepth_ > 0; }

void MemoryUi::SetVisualStyle(int scheme) {
    // An unknown scheme leaves the current one in force.
    if (scheme >= 1 && scheme <= 3) visualStyle_ = scheme;
}
int MemoryUi::visualStyle() const { return visualStyle_; }
int MemoryUi::ScreenWidth() { return screenWidth_; }
int MemoryUi::ScreenHeight() { return screenHeight_; }
Point MemoryUi::CursorPos() { return cursor; }

// ---- Time and dispatching ------------------------------------------------------------------------------

void MemoryUi::At(uint64_t time, std::function<void()> action) { actions_.emplace(time, std::move(action)); }

// Lets time pass without dispatching, like a handler that is busy. Timers that fall due meanwhile
// are late and tick at the next dispatch.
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
    // Posted requests carry no time of their own; they are due immediately.
    if (!posted_.empty()) return clock_.now;
    std::optional<uint64_t> next;
    if (!actions_.empty()) next = actions_.begin()->first;
    for (const Window& w : windows_) {
        if (!w.open || w.destroying) continue;
        for (const UnitState& s : w.units) {
            if (s.interval > 0 && (!next || s.due < *next)) next = s.due;
        }
    }
    // Empty when nothing is waiting, and then the callers jump straight to their end time.
    return next;
}

// Runs the program for ms virtual milliseconds or until it quits. An event due exactly at the end
// is still handled, whereas RunModal leaves such an event to its caller.
void MemoryUi::RunFor(uint64_t ms) {
    const uint64_t end = clock_.now + ms;
    while (!quit_) {
        DispatchDue();
        if (quit_) return;
        const std::optional<uint64_t> next = NextEventTime();
        if (!next || *next > end) {
            // A handler may already have moved the clock beyond the end; it never goes back.
            clock_.now = std::max(clock_.now, end);
            return;
        }
        clock_.now = std::max(clock_.now, *next);
    }
}

int MemoryUi::RunMessageLoop() {
    // The limit ends the loop even when no window is ever closed; -1 then tells the caller that
    // the program did not quit.
    RunFor(messageLoopLimitMs);
    return quit_ ? 0 : -1;
}

void MemoryUi::WaitProcessingEvents(int milliseconds) {
    if (milliseconds <= 0) return;
    const uint64_t start = clock_.now;
    // A wait of 50 started at 1000 ends at 1051, and events due at 1051 are still handled. Unlike
    // RunFor, the wait does not end when the program quits.
    const uint64_t beyond = start + uint64_t(milliseconds) + 1;  // the first tick count past start + n
    for (;;) {
        DispatchDue();
        if (clock_.now >= beyond) return;
        const std::optional<uint64_t> next = NextEventTime();
        // Jumps to the next event but not past the end. The check above has made sure that now
        // lies before beyond, as clamp requires.
        clock_.now = next ? std::clamp(*next, clock_.now, beyond) : beyond;
    }
}

// Dispatches events while a menu, message box or drag is open. It ends after ms, or earlier when
// keepOpen turns false, and then the clock stays at that moment. With ms = 0 nothing is dispatched
// at all.
void MemoryUi::RunModal(uint64_t ms, const std::function<bool()>& keepOpen) {
    if (ms == 0) return;
    const uint64_t end = clock_.now + ms;
    for (;;) {
        DispatchDue();
        if (!keepOpen()) return;
        const std::optional<uint64_t> next = NextEventTime();
        // An event due exactly at the end belongs to the time after closing and is left for the
        // outer loop.
        if (!next || *next >= end) break;
        clock_.now = std::max(clock_.now, *next);
    }
    clock_.now = std::max(clock_.now, end);
}

void MemoryUi::Drag(WindowId id) {
    drags.push_back({id, clock_.now});
    // The window stays where it is during the drag while timers and other events go on, and one of
    // them may destroy it.
    RunModal(dragMs, [this, id] { return W(id).open; });
    Window& w = W(id);
    if (!w.open) return;
    // The whole distance is added in one step at the end, to wherever handlers have put the window
    // meanwhile.
    w.left = Clamp(w.left + dragBy.x);
    w.top = Clamp(w.top + dragBy.y);
}

bool MemoryUi::Quit() const { return quit_; }

int MemoryUi::DestroyCount(WindowId window) const { return W(window).destroys; }
int MemoryUi::LoadCount(WindowId window) const { return W(window).loads; }
// Build resets the region, so that of a destroyed window can be read until the window is loaded
// again.
Rect MemoryUi::Region(WindowId window) const { return W(window).region; }
Point MemoryUi::RegionEllipse(WindowId window) const { return W(window).ellipse; }

}  // namespace ui
