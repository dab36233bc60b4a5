#pragma once
// The window layer in memory, for the tests: virtual milliseconds on a shared clock, scripted user input
// and a record of what the program showed. It follows the Win32 layer's rules: posted closes, nested
// message-dispatching waits and modal loops, WM_TIMER-like timers, the keyboard focus rule.
//
// Dispatching. Whenever the thread dispatches (the message loop, a wait, an open message box, menu or
// window drag), it first runs the posted requests (closes, chosen menu items), then the scheduled
// actions that are due, then the timers that are due, each kind in its order, until nothing is due.
//
// Focus. Each window keeps the unit that holds its focus, which it keeps while the window is inactive
// and gets back when the window is activated again. Units of kind edit box, picture button, push button,
// check box and combo box can hold the focus. When a window is activated and its unit cannot take the
// focus (none yet, or hidden or disabled since), the visible, enabled tab stop with the lowest tab order
// gets it, among equal tab orders the one stored last. Every focus gain raises the unit's got-focus
// event: the user's input, Tab, the window becoming active again, and SetFocus from code alike. SetFocus
// on a window that is hidden or minimised only records the unit, which gains the focus (and raises its
// event) when the window is shown. Disabling the focused unit leaves the focus where it is.
// Showing a window, restoring it from minimised, popping up its menu, and the user's input to it make it
// the active window; hiding, minimising or destroying the active window activates the other open one.
// A message box deactivates the active window while it is open and activates it again when it closes.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/virtual_clock.h"
#include "ui/handlers.h"
#include "ui/layout.h"
#include "ui/ui.h"

namespace ui {

struct MessageBoxRecord {
    std::string text, caption;
    unsigned style;
    uint64_t at;
};
struct BalloonRecord {
    Unit balloon;
    int x, y;
    std::string text;
    int icon;
    bool autoHide;
    uint64_t at;
};
struct TrayRecord {
    enum Op { Add, Modify, Remove } op;
    WindowId window;
    std::string tooltip;  // as the system gets it: at most 62 bytes
    uint64_t at;
};
struct DrawRecord {
    enum Op { Line, Ellipse, Text } op;
    uint32_t penColour;
    int penWidth;
    uint32_t textColour;
    int a, b, c, d;  // line: x1, y1, x2, y2; ellipse: left, top, right, bottom; text: x, y
    std::string text;
};
struct MenuRecord {
    WindowId window;
    int menuItem;
    std::vector<std::string> captions;  // as built: hidden items left out, "-" a separator
    Point at;                           // the menu's top-right corner: 5 pixels left of and above the pointer
    uint64_t time;
};
struct DragRecord {
    WindowId window;
    uint64_t at;
};

class MemoryUi : public Ui {
public:
    explicit MemoryUi(rt::VirtualClock& clock, int screenWidth = 1920, int screenHeight = 1080);

    // Time: runs the message loop for ms virtual milliseconds (timers, posted requests, scheduled actions),
    // or until no window is left. Timers behave like WM_TIMER: late intervals give one tick, not many,
    // and a timer keeps its phase (its next tick falls on its own interval grid).
    void RunFor(uint64_t ms);
    // Schedules an action (usually scripted input) at an absolute virtual time; it runs when the thread
    // next dispatches at or after that time, also inside nested waits, message boxes and menus.
    void At(uint64_t time, std::function<void()> action);
    // A blocking call (HTTP): advances the clock without dispatching anything.
    void Block(uint64_t ms);

    // Scripted user input. Ignored (returns false) when the unit cannot take input: window not open,
    // hidden or minimised, a message box open (task-modal), unit hidden or disabled. Input to a unit that
    // can hold the focus moves the focus there first; input to an inactive window activates it.
    bool Click(Unit unit);                            // picture/push button: clicked; check box: toggles,
                                                      // then clicked; other kinds take no click (false)
    bool TypeText(Unit unit, std::string_view text);  // edit or combo box: typed characters, appended; the
                                                      // digit filter applies; '\b' erases the last character;
                                                      // a box with a length limit takes what fits
    bool Focus(Unit unit);  // the user moves the focus there (click or Tab): got-focus event
    bool PressTab(WindowId window);
    bool PressShiftTab(WindowId window);
    bool PressEsc(WindowId window);  // destroys the window when its description says Esc closes
    bool Activate(WindowId window);  // a click on the window's frame: it becomes active
    // Left button down: the unit's handler; else on a label, picture box or group box (disabled ones too)
    // a window drag when the window moves freely; else on a unit that can hold the focus, the focus.
    bool MouseDown(Unit unit, int x, int y);
    // Left button down on the window itself: a drag when the window moves freely.
    bool MouseDownBackground(WindowId window, int x, int y);
    // The tray icon's notification: 0x202, 0x203, 0x205, 0x7B raise the tray event with kinds 1, 2, 3, 3;
    // other mouse messages raise nothing. False when the window has no tray icon or a message box is open.
    bool TrayMouse(WindowId window, unsigned mouseMessage);
    bool ChooseComboItem(Unit unit, int index);  // picks a list entry into the edit text

    // Modal loops. A message box calls onMessageBox when it opens; the box then stays open (dispatching
    // timers, posted requests and scheduled actions) for the returned milliseconds, and returns IDOK (1).
    // It closes early when the last window of the program is gone.
    std::function<uint64_t(const MessageBoxRecord&)> onMessageBox;  // default: closes at once
    // A pop-up menu calls onMenu; it returns {milliseconds open, chosen menu index or -1 for Esc/outside};
    // the chosen item's selected event is posted and runs at the next dispatch after the menu closed.
    // Only an item that the menu showed (not a separator, not disabled) can be chosen.
    std::function<std::pair<uint64_t, int>(const MenuRecord&)> onMenu;  // default: {0, -1}
    // A drag (StartWindowDrag, or a press on a move-freely surface):
    // the move loop runs for dragMs and then moves the window by dragBy.
    uint64_t dragMs = 0;
    Point dragBy = {};
    // The mouse pointer's screen position, as CursorPos() gives it.
    Point cursor = {};
    // RunMessageLoop returns -1 when the program has not ended after this many virtual milliseconds.
    uint64_t messageLoopLimitMs = 24ull * 3600 * 1000;

    // Records.
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<BalloonRecord> balloons;
    std::vector<TrayRecord> trayCalls;
    std::vector<MenuRecord> menus;
    std::vector<DragRecord> drags;
    std::vector<DrawRecord> Draws(Unit panel) const;  // what was drawn since the panel was last cleared
    int clears(Unit panel) const;
    int visualStyle() const;  // 0 until SetVisualStyle was called
    bool HasTrayIcon(WindowId window) const;
    std::string TrayTooltip(WindowId window) const;
    std::optional<Unit> Focused(WindowId window) const;  // held now, or got back on activation
    std::optional<WindowId> ActiveWindow() const;
    Rect Region(WindowId window) const;  // last SetRoundRectRegion
    Point RegionEllipse(WindowId window) const;
    int DestroyCount(WindowId window) const;
    int LoadCount(WindowId window) const;
    bool Quit() const;  // the message loop has ended (no window left)
    uint32_t TimerInterval(Unit unit) const;
    bool TimerRunning(Unit unit) const;
    // Whether the balloon's last pop-up still shows: an auto-hiding one for its display time, another
    // until the user's next key or mouse press in the program's windows.
    bool BalloonShowing(Unit balloon) const;
    bool MessageBoxOpen() const;

    // Ui.
    void Register(WindowId id, const WindowDesc& desc, std::span<const HandlerBinding> handlers,
                  void* context) override;
    bool LoadStartWindow(WindowId id) override;
    bool LoadWindow(WindowId id) override;
    int RunMessageLoop() override;
    void CloseProgramWindow(WindowId id) override;
    bool IsOpen(WindowId id) const override;
    bool IsVisible(WindowId id) override;
    void SetVisible(WindowId id, bool visible) override;
    int Position(WindowId id) override;
    void SetPosition(WindowId id, int position) override;
    int Left(WindowId id) override;
    int Top(WindowId id) override;
    void SetLeft(WindowId id, int left) override;
    void SetTop(WindowId id, int top) override;
    Rect WindowScreenRect(WindowId id) override;
    void SetRoundRectRegion(WindowId id, int left, int top, int right, int bottom, int ellipseWidth,
                            int ellipseHeight) override;
    void StartWindowDrag(WindowId id) override;
    std::string GetText(Unit unit) override;
    void SetText(Unit unit, std::string_view text) override;
    bool GetChecked(Unit unit) override;
    void SetChecked(Unit unit, bool checked) override;
    bool GetDisabled(Unit unit) override;
    void SetDisabled(Unit unit, bool disabled) override;
    int Width(Unit unit) override;
    int Height(Unit unit) override;
    void SetFocus(Unit unit) override;
    int ComboItemCount(Unit unit) override;
    std::string ComboItemText(Unit unit, int index) override;
    int ComboAddItem(Unit unit, std::string_view text) override;
    void EditAppendText(Unit unit, std::string_view text) override;
    void SetTimerInterval(Unit unit, int milliseconds) override;
    void ClearPanel(Unit unit) override;
    void SetPenColour(Unit unit, uint32_t colour) override;
    void SetPenWidth(Unit unit, int width) override;
    void SetTextColour(Unit unit, uint32_t colour) override;
    void DrawLine(Unit unit, int x1, int y1, int x2, int y2) override;
    void DrawEllipse(Unit unit, int left, int top, int right, int bottom) override;
    void DrawText(Unit unit, int x, int y, std::string_view text) override;
    void ShowBalloonTip(Unit balloon, int x, int y, std::string_view text, int icon, bool autoHide) override;
    // The icon file must be one of which an icon can be made (an icon header and directory, the chosen
    // image within the file); other bytes count as no icon data and remove the icon.
    void SetTrayIcon(WindowId id, std::string_view iconFile, std::string_view tooltip) override;
    void RemoveTrayIcon(WindowId id) override;
    void PopUpTrayMenu(WindowId id, int menuItem) override;
    void WaitProcessingEvents(int milliseconds) override;
    int ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) override;
    void SetVisualStyle(int scheme) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    Point CursorPos() override;

private:
    struct UnitState {
        std::string text;
        bool checked = false;
        bool disabled = false;
        std::vector<std::string> items;
        uint32_t interval = 0;
        uint64_t due = 0;  // next tick of a running timer
        uint32_t penColour = 0;
        int penWidth = 1;
        uint32_t textColour = 0;
        std::vector<DrawRecord> draws;
        int clears = 0;
        std::optional<BalloonRecord> balloon;  // the last pop-up
        uint64_t balloonInput = 0;             // the input count when it popped up
    };
    struct Window {
        // From Register.
        const WindowDesc* desc = nullptr;
        WindowHandlers handlers;
        // While open.
        bool open = false;
        bool closing = false;     // a close is posted
        bool destroying = false;  // inside the will-be-destroyed event
        bool visible = false;
        int position = kPositionCentred;
        bool minimised = false;
        int left = 0, top = 0;
        int restoreLeft = 0, restoreTop = 0;  // where a minimised window returns to
        std::vector<UnitState> units;
        std::optional<int> focus;
        bool trayIcon = false;
        std::string tooltip;
        Rect region;
        Point ellipse;
        // Over the whole test.
        int loads = 0;
        int destroys = 0;
    };
    struct Posted {
        enum Kind { Close, MenuSelect } kind;
        WindowId window;
        int menuItem;
    };

    Window& W(WindowId id);
    const Window& W(WindowId id) const;
    const UnitDesc& Desc(Unit unit) const;
    UnitState* Live(Unit unit);  // the unit of an open window, nullptr otherwise
    const UnitState* Live(Unit unit) const;

    void Raise(WindowId id, Handler handler, const EventArgs& args = {});
    bool Build(WindowId id);
    void Show(WindowId id);
    void Destroy(WindowId id);

    // Dispatching.
    void DispatchDue();
    std::optional<uint64_t> NextEventTime() const;
    // Runs a modal loop for ms; it ends early when keepOpen turns false.
    void RunModal(uint64_t ms, const std::function<bool()>& keepOpen);
    void Drag(WindowId id);

    // Focus.
    static bool CanHoldFocus(UnitKind kind);
    bool CanTakeFocus(WindowId id, int index) const;
    std::optional<int> FirstFocus(WindowId id) const;
    void ActivateWindow(WindowId id, std::optional<int> focusUnit = std::nullopt);
    // The window stops being the active one; the other open, shown window becomes active.
    void LoseActivation(WindowId id);
    void MoveFocus(WindowId id, int index);
    bool MoveTab(WindowId window, bool backward);

    // Input checks.
    bool WindowTakesInput(WindowId id) const;
    bool UnitTakesInput(Unit unit) const;
    bool UserFocus(Unit unit);

    rt::VirtualClock& clock_;
    int screenWidth_, screenHeight_;
    Window windows_[2];
    std::optional<WindowId> active_;
    std::deque<Posted> posted_;
    std::multimap<uint64_t, std::function<void()>> actions_;  // equal times run in the order added
    int messageBoxDepth_ = 0;
    int visualStyle_ = 0;
    bool quit_ = false;
    uint64_t inputCount_ = 0;  // the user's key and mouse presses so far
};

}  // namespace ui
