#pragma once
// The window layer over Win32: live windows built from stored descriptions, their units, events,
// timers, the message loop, the tray icon and its menu. Texts cross into Win32 as UTF-16 converted
// from code page 936, through the wide API.

#include <windows.h>
// The wide name is spelled out where it is meant; the macro would rename Ui::DrawText.
#undef DrawText

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/handle_win32.h"
#include "ui/handlers.h"
#include "ui/layout.h"
#include "ui/ui.h"

namespace ui::win32 {

class BalloonPopup;

// Ids and private messages of the layer. A unit's control id is kFirstControlId + the unit's index,
// and a timer's id is its control id; menu items are kFirstMenuId + the item's index; the tray icon of
// a window has the id kTrayIconId. The ids are plain numbers, so that they add to indices of any type;
// the private messages lie above WM_APP.
inline constexpr int kFirstMenuId = 1;
inline constexpr UINT kTrayIconId = 100;
inline constexpr int kFirstControlId = 1000;
enum : UINT {
    kMsgTray = WM_APP + 100,   // the tray icon's callback; lParam the mouse message
    kMsgClose = WM_APP + 101,  // a close posted by CloseProgramWindow
    // Sent by a unit to its parent: wParam an HDC, lParam the unit's HWND; the parent paints what lies
    // behind the unit into the HDC, in the unit's coordinates.
    kMsgPaintBackground = WM_APP + 110,
    // Sent by a unit with a handler of its own for left presses: wParam its control id, lParam
    // MAKELPARAM(x, y) in the unit's coordinates.
    kMsgUnitMouseDown = WM_APP + 111,
};
inline constexpr wchar_t kWindowClass[] = L"OrvaneWindow";
// Window property of a push button while the mouse is over it.
inline constexpr wchar_t kHotProperty[] = L"OrvaneHot";

// Code page 936 text, up to its first zero byte, as UTF-16 for the wide API; and back.
std::wstring WideText(std::string_view gbk);
std::string GbkText(std::wstring_view wide);
std::string WindowTextOf(HWND hwnd);
// 0xRRGGBB as a COLORREF.
COLORREF ToColorRef(uint32_t rrggbb);

// The colours in which the layer draws or colours the standard controls (push buttons, edit boxes,
// combo boxes, check boxes) under one visual scheme.
struct Palette {
    COLORREF buttonFace;
    COLORREF buttonHot;
    COLORREF buttonPressed;
    COLORREF buttonBorder;
    COLORREF buttonText;
    COLORREF controlBack;  // edit and combo boxes without a background colour of their own
    COLORREF controlText;
};
// Schemes 1 to 3; any other number gives scheme 1.
const Palette& PaletteOf(int scheme);

class Win32Ui final : public Ui {
public:
    explicit Win32Ui(HINSTANCE instance);
    ~Win32Ui() override;
    Win32Ui(const Win32Ui&) = delete;
    Win32Ui& operator=(const Win32Ui&) = delete;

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

    void SetTrayIcon(WindowId id, std::string_view iconFile, std::string_view tooltip) override;
    void RemoveTrayIcon(WindowId id) override;
    void PopUpTrayMenu(WindowId id, int menuItem) override;

    void WaitProcessingEvents(int milliseconds) override;
    int ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) override;
    void SetVisualStyle(int scheme) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    Point CursorPos() override;

    // The native handles of an open window and of its units (nullptr when not open or not visual).
    HWND WindowHandle(WindowId id) const;
    HWND UnitHandle(Unit unit) const;

private:
    struct Registration : WindowHandlers {
        const WindowDesc* desc = nullptr;
    };
    struct LiveUnit {
        HWND hwnd = nullptr;  // nullptr for timers and balloons
        COLORREF penColour = RGB(0, 0, 0);
        int penWidth = 1;
        std::unique_ptr<BalloonPopup> balloon;
    };
    struct FontEntry {
        FontDesc desc;
        FontHandle font;
    };
    struct LiveWindow {
        Win32Ui* layer = nullptr;
        WindowId id = WindowId::Main;
        HWND hwnd = nullptr;
        std::vector<LiveUnit> units;
        std::vector<FontEntry> fonts;
        IconHandle bigIcon;
        IconHandle smallIcon;
        IconHandle trayIcon;
        std::wstring trayTip;
        bool trayAdded = false;
        bool built = false;  // all units exist; only a built window raises its will-be-destroyed event
        bool closing = false;
        // Built centred, the window reads so until its position is written.
        int position = kPositionCentred;
        int lastFocus = -1;  // the unit that held the focus when the window was last deactivated
        HBITMAP background = nullptr;
    };

    bool Load(WindowId id, bool show);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(LiveWindow& w, UINT message, WPARAM wparam, LPARAM lparam);

    // Building (window_build_win32.cpp).
    bool Build(WindowId id);
    HWND CreateUnit(LiveWindow& w, int index, int depth);
    HFONT FontFor(LiveWindow& w, const FontDesc& unitFont);
    void FixStackingOrder(LiveWindow& w);
    void StartTimers(LiveWindow& w);

    // Painting and colours (style_win32.cpp).
    void PaintBackground(LiveWindow& w, HDC dc, const RECT& area, bool offScreen);
    LRESULT ControlColour(LiveWindow& w, UINT message, HDC dc, HWND control);
    void DrawPushButton(LiveWindow& w, const DRAWITEMSTRUCT& item);
    COLORREF BackgroundBehind(const LiveWindow& w, int index) const;
    HBRUSH Brush(COLORREF colour);
    const Palette& CurrentPalette() const { return PaletteOf(scheme_); }

    // Events.
    void OnCommand(LiveWindow& w, WPARAM wparam, LPARAM lparam);
    void OnTrayMessage(LiveWindow& w, LPARAM lparam);
    void AddTrayIconAgain(LiveWindow& w);
    void OnActivate(LiveWindow& w, WPARAM wparam);
    void OnDestroyed(LiveWindow& w);

    // Keyboard: Tab among tab stops and Esc closing; true when the message was used up.
    bool PreTranslate(const MSG& msg);
    void MoveFocusByTab(LiveWindow& w, bool backward);
    int FocusRuleUnit(LiveWindow& w) const;
    bool CanTakeFocus(const LiveWindow& w, int index) const;
    int UnitOf(const LiveWindow& w, HWND hwnd) const;

    // Lookups.
    LiveWindow* Live(WindowId id) const;
    LiveWindow* LiveOf(HWND hwnd) const;
    const UnitDesc* DescOf(Unit unit) const;
    HWND UnitWindow(Unit unit) const;  // the unit's window while its window is open, else nullptr
    HWND UnitWindowOf(Unit unit, UnitKind kind) const;  // the same, and nullptr unless it is of that kind
    SIZE UnitSize(Unit unit);
    std::pair<int, int> CentredPosition(const WindowDesc& desc) const;

    HINSTANCE instance_;
    ::ui::win32::WindowHandle owner_;  // hidden owner of the windows without a taskbar button
    std::array<Registration, 2> registered_;
    std::array<std::unique_ptr<LiveWindow>, 2> open_;
    std::vector<std::pair<COLORREF, BrushHandle>> brushes_;
    int scheme_ = 1;
    bool shuttingDown_ = false;
    // Broadcast by the shell when its taskbar, and with it the notification area, is (re)created.
    UINT taskbarCreated_ = 0;
};

}  // namespace ui::win32
