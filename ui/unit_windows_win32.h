#pragma once
// The units of the Win32 window layer, one file per kind (ui/unit_<kind>_win32.cpp). Each kind creates
// its window from its stored description, names the events its notifications raise and, for the
// standard controls, the colours they are drawn in. The standard controls (edit box, combo box, check
// box, push button) are the system's, with their window procedure replaced where they need more;
// the other kinds are window classes of the layer's own, which paint themselves completely
// (WM_ERASEBKGND does nothing) into an off-screen image that is then copied to the screen in one go,
// so nothing flickers when the clock ticks or a text changes.

#include <windows.h>

#include <string>

#include "ui/layout.h"
#include "ui/ui_win32.h"

namespace ui::win32 {

// The window classes of the layer's own units, registered once before the first window. They are
// created with CreateWindowExW(0, class, text, WS_CHILD | ..., x, y, width, height, parent, control id,
// instance, &UnitCreateArgs).
void RegisterUnitClasses(HINSTANCE instance);
extern const wchar_t kLabelClass[], kTransLabelClass[], kPicBoxClass[], kPicBtnClass[], kDrawPanelClass[],
    kGroupBoxClass[];

struct UnitCreateArgs {
    const UnitDesc* desc;  // colours, alignment, flags, pictures; it outlives the unit
    HFONT font;            // owned by the layer; nullptr for the program's default font
    // Labels, picture boxes and group boxes let a left press through to the window, which is then
    // dragged by it (the window answers HTCAPTION).
    bool moveFreely;
};

// The drawing panel: an off-screen image that keeps everything drawn on it, cleared to its background
// colour with its background picture centred on it (never enlarged; shrunk in proportion when larger).
void DrawPanelClear(HWND panel);
void DrawPanelSetPen(HWND panel, COLORREF colour, int width);  // a solid pen
void DrawPanelSetTextColour(HWND panel, COLORREF colour);
void DrawPanelLine(HWND panel, int x1, int y1, int x2, int y2);
// Outlined with the pen, filled with white.
void DrawPanelEllipse(HWND panel, int left, int top, int right, int bottom);
// On a transparent background, in the panel's font.
void DrawPanelText(HWND panel, int x, int y, const std::wstring& text);

// --- What the kinds share ---

// What the layer hands a unit to build its window from.
struct UnitCreate {
    const UnitDesc& desc;
    HWND parent;  // the window, or the group box the unit lies in
    int id;       // the unit's control id
    // WS_CHILD | WS_CLIPSIBLINGS and the description's visible, disabled and tab-stop styles.
    DWORD style;
    HFONT font;
    bool moveFreely;  // the window is dragged by its body
    HINSTANCE instance;
};

// The event of the layer that a unit's WM_COMMAND notification raises.
enum class UnitEvent { None, Click, Focus };

// What a standard control's colours depend on (WM_CTLCOLOR*), and the colours it gets.
struct ColourQuery {
    const Palette& palette;
    UINT message;     // WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC, ...
    HWND control;     // the window that asks
    COLORREF behind;  // the background around the unit: its group box's, else the window's
};
struct ControlColours {
    COLORREF text;
    COLORREF back;
};

// One kind of unit. Timers and balloons have no window and so no rules.
struct UnitKindRules {
    HWND (*create)(const UnitCreate& unit);  // nullptr when the window cannot be made
    UnitEvent (*command)(UINT code);         // nullptr: the kind's notifications raise nothing
    ControlColours (*colours)(const UnitDesc& desc, const ColourQuery& query);  // nullptr: system colours
    const wchar_t* windowClass;  // the layer's own class and its procedure; nullptr for standard controls
    WNDPROC proc;
};
const UnitKindRules* RulesOf(UnitKind kind);

extern const UnitKindRules kEditBoxRules, kComboBoxRules, kCheckBoxRules, kPushButtonRules, kPicBtnRules,
    kLabelRules, kTransLabelRules, kGroupBoxRules, kDrawPanelRules, kPicBoxRules;

// The height of a line of text in the font.
int TextHeight(HFONT font);
// Edit and combo boxes: their own colours, else the scheme's; a disabled box shows its text greyed.
ControlColours FieldColours(const UnitDesc& desc, const ColourQuery& query);
// Buttons, edit boxes, combo boxes and check boxes raise their got-focus event from the focus
// notification of their kind, buttons their click from BN_CLICKED.
UnitEvent ButtonEvent(UINT code);

// A standard control whose window procedure is replaced by proc; the replaced one is kept in a property
// of the control, so no common-controls library has to be loaded for this.
void Subclass(HWND hwnd, WNDPROC proc);
// Passes a message on to the replaced procedure; at WM_NCDESTROY the control gets that procedure back.
LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Creates a unit of one of the layer's own classes; drags: a left press on it may drag the window.
HWND CreateOwnUnit(const UnitCreate& unit, const wchar_t* windowClass, bool drags);

// 0xRRGGBB, or the system colour when the description has no colour of its own.
COLORREF ColourOr(uint32_t rgb, int systemColour);
void FillColour(HDC dc, const RECT& rect, COLORREF colour);
std::wstring WindowText(HWND window);
// Paints what lies behind a unit into dc (in the unit's coordinates): the face colour, then whatever
// the parent paints there.
void PaintParentBackground(HWND window, HDC dc, const RECT& client);

// The state and behaviour that the layer's own units share. One object per window, made at
// WM_NCCREATE and deleted at WM_NCDESTROY.
class UnitWindow {
public:
    UnitWindow(HWND window, const UnitCreateArgs& args, bool canDrag);
    virtual ~UnitWindow() = default;
    UnitWindow(const UnitWindow&) = delete;
    UnitWindow& operator=(const UnitWindow&) = delete;

    virtual LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    // The unit object of a window of the layer's own classes.
    static UnitWindow* Of(HWND window);

protected:
    // Paints the whole unit into dc, whose origin is the unit's top-left corner.
    virtual void Paint(HDC dc, const RECT& client) = 0;

    HFONT Font() const;
    COLORREF TextColour() const;
    // The window's text in the unit's font, colour and alignment, on a transparent background.
    void DrawUnitText(HDC dc, RECT rect);

    HWND window_;
    const UnitDesc& desc_;

private:
    HFONT font_;
    bool dragsWindow_;
};

// Windows made without UnitCreateArgs get these: no description, the default font, no dragging.
extern const UnitCreateArgs kNoUnitArgs;

// The window procedure of a class of the layer's own whose unit objects are of type T.
template <typename T>
LRESULT CALLBACK UnitProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto& create = *reinterpret_cast<const CREATESTRUCTW*>(lparam);
        const auto* args = static_cast<const UnitCreateArgs*>(create.lpCreateParams);
        auto* unit = new T(window, create, args ? *args : kNoUnitArgs);
        SetWindowLongPtrW(window, 0, LONG_PTR(static_cast<UnitWindow*>(unit)));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    UnitWindow* unit = UnitWindow::Of(window);
    if (!unit) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, 0, 0);
        delete unit;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return unit->Handle(message, wparam, lparam);
}

}  // namespace ui::win32
