#pragma once
#include <windows.h>
#include <string>
#include "ui/layout.h"
namespace ui::win32 {
// Private messages of the layer, one range above WM_APP (WM_APP + 100 tray callback and WM_APP + 101 posted close are the core's).
enum : UINT {
    kMsgTray = WM_APP + 100, kMsgClose = WM_APP + 101,
    kMsgPaintBackground = WM_APP + 110,  // wParam HDC, lParam HWND child: parent paints what lies behind the child into hdc (child coordinates)
    kMsgUnitMouseDown = WM_APP + 111,    // wParam control id, lParam MAKELPARAM(x, y): a left press on a unit that has its own handler
};
void RegisterUnitClasses(HINSTANCE instance);   // once, before the first window
// Window classes of the custom units (wide names): created with CreateWindowExW(0, class, text, WS_CHILD|WS_VISIBLE|..., x, y, w, h, parent, (HMENU)id, instance, &UnitCreateArgs)
extern const wchar_t kLabelClass[], kTransLabelClass[], kPicBoxClass[], kPicBtnClass[], kDrawPanelClass[], kGroupBoxClass[];
struct UnitCreateArgs {
    const UnitDesc* desc;       // the stored description of the unit (colours, alignment, flags, pictures)
    HFONT font;                 // the font to draw text with (owned by the layer)
    bool moveFreely;            // label, picture box, group box: a left press drags the window (WM_NCHITTEST -> HTTRANSPARENT so the top-level window, which answers HTCAPTION, gets it)
};
// Each custom class: WM_SETTEXT/WM_GETTEXT via DefWindowProcW (repaints on change), WM_ENABLE repaints.
// Picture button: hover (TrackMouseEvent), pressed, disabled pictures; takes the focus (WS_TABSTOP when the layer asks), Space/Enter click it; sends WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), hwnd) to its parent; no focus rectangle drawn over the pictures.
// Transparent label: paints its parent's background (kMsgPaintBackground) then its text, no background of its own; a left press sends kMsgUnitMouseDown to its parent when the description has onMouseDown, and is not a drag.
// Label: fills its background colour, draws its text (alignment, vcentre).
// Picture box: its picture stretched to fill the box.
// Group box: fills its background (back colour, else the face colour), etched frame with the caption in the top border (a 1-pixel-high box shows as a line), forwards WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*, kMsgUnitMouseDown, kMsgPaintBackground (after painting its own part) to its parent, so the top-level window gets everything; children are clipped to it (WS_CLIPCHILDREN/WS_CLIPSIBLINGS as needed).
// Drawing panel: an off-screen 32-bpp image initialised with its background picture (centred, never enlarged, shrunk proportionally when larger); auto-redraw: drawing goes to the image and WM_PAINT copies it (no flicker, WM_ERASEBKGND returns 1).
void DrawPanelClear(HWND panel);
void DrawPanelSetPen(HWND panel, COLORREF colour, int width);   // solid pen
void DrawPanelSetTextColour(HWND panel, COLORREF colour);
void DrawPanelLine(HWND panel, int x1, int y1, int x2, int y2);
void DrawPanelEllipse(HWND panel, int left, int top, int right, int bottom);   // outlined with the pen, filled with the solid white brush
void DrawPanelText(HWND panel, int x, int y, const std::wstring& text);      // transparent background, the panel's font
}
