#pragma once
// The window layer as the handlers see it. Two implementations: Win32 (the program) and in-memory
// (virtual milliseconds, scripted input, recorded output) for the tests. Texts are code page 936 bytes.
// Both keep the same rules, which one suite of tests holds them to:
//
// Keyboard focus. Units of kind edit box, picture button, push button, check box and combo box can hold
// it, while they are enabled. When a window is activated, the unit that held the focus when it was last
// deactivated gets it back; when that unit cannot take it (none yet, or disabled since), the visible,
// enabled tab stop with the lowest tab order gets it, among equal tab orders the one stored last. A
// press into a unit of an inactive window activates the window first (by that rule) and then moves the
// focus to the unit pressed. Disabling the unit that holds the focus hands it to the window itself, where
// no unit holds it and the window's keys still arrive; re-enabling the unit does not give it back.
// Tab moves forward among the visible, enabled tab stops in that order and wraps, Shift+Tab backward;
// from a unit that is no tab stop the key goes on from that unit's place in the order.
//
// Esc, in a window whose description says Esc closes, destroys the window (raising its will-be-destroyed
// event) wherever the focus is, unless the focus is in a combo box whose list is dropped down: the list
// takes the key and closes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/layout.h"

namespace ui {

// The program's windows; each is loaded at most once at a time, so its description identifies it.
enum class WindowId { Main = 0, Update = 1 };

// A unit: its window and its index in the window's stored description.
struct Unit {
    WindowId window;
    int index;
};

struct EventArgs {
    int kind = 0;  // tray event: 1 left click, 2 left double click, 3 right click
    int x = 0;     // left button down: position in the unit, and key state
    int y = 0;
    int keys = 0;
};

using Handler = void (*)(void* context, const EventArgs& args);
struct HandlerBinding {
    const char* name;
    Handler handler;
};

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Window positions as the window's position property stores them.
enum : int { kPositionNormal = 0, kPositionCentred = 1, kPositionMinimised = 2, kPositionMaximised = 3 };

// Message-box styles.
enum : unsigned { kMbIconExclamation = 0x30, kMbIconInformation = 0x40 };

class Ui {
public:
    virtual ~Ui() = default;

    // Where each window's description lives and which handlers its names bind to. Called once per
    // window before it is loaded; every handler name of the description must be in the table.
    virtual void Register(WindowId id, const WindowDesc& desc, std::span<const HandlerBinding> handlers,
                          void* context) = 0;

    // Builds the start window, starts its timers, raises its created event and shows it. False when
    // the window could not be built.
    virtual bool LoadStartWindow(WindowId id) = 0;
    // Builds a window (hidden when its description says so), raises its created event and returns.
    virtual bool LoadWindow(WindowId id) = 0;
    // Runs the message loop until no window of the program is left; returns the exit code.
    virtual int RunMessageLoop() = 0;
    // Marks the window as closing and posts the request; the destruction follows when the posted
    // request is dispatched. A closed or never loaded window is left alone.
    virtual void CloseProgramWindow(WindowId id) = 0;
    virtual bool IsOpen(WindowId id) const = 0;

    // Window properties. On a window that is not open, reads give the stored description's values
    // and writes do nothing: the visibility it loads with and, as every window is built centred on the
    // primary screen, the centred place and the position kPositionCentred. An open window reads
    // kPositionCentred too until its position is written. Positions outside 0 .. 3 count as the nearer
    // of normal and maximised.
    virtual bool IsVisible(WindowId id) = 0;
    virtual void SetVisible(WindowId id, bool visible) = 0;
    virtual int Position(WindowId id) = 0;
    virtual void SetPosition(WindowId id, int position) = 0;
    virtual int Left(WindowId id) = 0;
    virtual int Top(WindowId id) = 0;
    virtual void SetLeft(WindowId id, int left) = 0;
    virtual void SetTop(WindowId id, int top) = 0;
    virtual Rect WindowScreenRect(WindowId id) = 0;
    // Gives the window a rounded-rectangle region (window coordinates, corner ellipse w x h).
    virtual void SetRoundRectRegion(WindowId id, int left, int top, int right, int bottom, int ellipseWidth,
                                    int ellipseHeight) = 0;
    // Hands the mouse button that is down to the system's move loop, as a press on a caption bar: the
    // window follows the pointer until the button is released. Returns when the move has ended.
    virtual void StartWindowDrag(WindowId id) = 0;

    // Unit properties. Text is the content of an edit box, the edit text of a combo box and the caption
    // of the other kinds. Writing from code raises no event.
    virtual std::string GetText(Unit unit) = 0;
    virtual void SetText(Unit unit, std::string_view text) = 0;
    virtual bool GetChecked(Unit unit) = 0;
    virtual void SetChecked(Unit unit, bool checked) = 0;
    virtual bool GetDisabled(Unit unit) = 0;
    virtual void SetDisabled(Unit unit, bool disabled) = 0;
    virtual int Width(Unit unit) = 0;
    virtual int Height(Unit unit) = 0;
    // Gives the unit the keyboard focus when its window is active; a window that is not active (or not
    // shown yet) gives it to the unit when activated. A disabled unit takes nothing.
    virtual void SetFocus(Unit unit) = 0;

    // Combo box list and multi-line edit box.
    virtual int ComboItemCount(Unit unit) = 0;
    virtual std::string ComboItemText(Unit unit, int index) = 0;  // "" outside 0 .. count - 1
    virtual int ComboAddItem(Unit unit, std::string_view text) = 0;
    virtual void EditAppendText(Unit unit, std::string_view text) = 0;

    // Timer: an interval of 0 stops it.
    virtual void SetTimerInterval(Unit unit, int milliseconds) = 0;

    // Drawing panel (auto-redraw: what is drawn stays until the panel is cleared). Colours 0xRRGGBB.
    virtual void ClearPanel(Unit unit) = 0;
    virtual void SetPenColour(Unit unit, uint32_t colour) = 0;
    virtual void SetPenWidth(Unit unit, int width) = 0;
    virtual void SetTextColour(Unit unit, uint32_t colour) = 0;
    virtual void DrawLine(Unit unit, int x1, int y1, int x2, int y2) = 0;
    virtual void DrawEllipse(Unit unit, int left, int top, int right, int bottom) = 0;
    virtual void DrawText(Unit unit, int x, int y, std::string_view text) = 0;

    // Balloon tip: pops up at a screen point; icon -1 none; a new pop-up replaces the one showing.
    virtual void ShowBalloonTip(Unit balloon, int x, int y, std::string_view text, int icon,
                                bool autoHide) = 0;

    // Tray icon of a window: with icon bytes (an icon file) adds or changes it, without removes it.
    virtual void SetTrayIcon(WindowId id, std::string_view iconFile, std::string_view tooltip) = 0;
    virtual void RemoveTrayIcon(WindowId id) = 0;
    // Pops up the children of a top-level menu item of the window the notification-area way; returns
    // when the menu has closed.
    virtual void PopUpTrayMenu(WindowId id, int menuItem) = 0;

    // Handles all pending window messages, nested, again and again, until the tick count has passed
    // the start plus n milliseconds; at least one pass. A quit request stays for the message loop.
    virtual void WaitProcessingEvents(int milliseconds) = 0;
    // Task-modal message box without owner; returns the button pressed.
    virtual int ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) = 0;
    // Program-wide colour scheme (1 to 3) of the standard controls; the last call wins.
    virtual void SetVisualStyle(int scheme) = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    virtual Point CursorPos() = 0;
};

}  // namespace ui
