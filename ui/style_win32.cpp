// The look of windows and standard controls: window backgrounds, the colours of edit boxes, combo
// boxes and check boxes, and the push buttons that the layer draws, under the program's visual scheme.

#include <cstdlib>

#include "ui/pictures_win32.h"
#include "ui/ui_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

// 1: sky blue, matching the main window's frame; 2: silver; 3: warm sand.
constexpr Palette kPalettes[] = {
    {RGB(243, 248, 253), RGB(221, 236, 250), RGB(198, 222, 245), RGB(104, 148, 196), RGB(30, 58, 95),
     RGB(255, 255, 255), RGB(0, 0, 0)},
    {RGB(246, 246, 246), RGB(232, 236, 241), RGB(213, 220, 228), RGB(140, 146, 154), RGB(36, 40, 46),
     RGB(255, 255, 255), RGB(0, 0, 0)},
    {RGB(252, 248, 238), RGB(246, 236, 212), RGB(235, 220, 188), RGB(178, 148, 100), RGB(84, 56, 24),
     RGB(255, 255, 255), RGB(0, 0, 0)},
};

}  // namespace

const Palette& PaletteOf(int scheme) { return kPalettes[scheme >= 1 && scheme <= 3 ? scheme - 1 : 0]; }

HBRUSH Win32Ui::Brush(COLORREF colour) {
    for (const auto& [c, brush] : brushes_) {
        if (c == colour) return brush.get();
    }
    brushes_.emplace_back(colour, BrushHandle(CreateSolidBrush(colour)));
    return brushes_.back().second.get();
}

// The colour that shows around a unit: its group box's background, else the window's.
COLORREF Win32Ui::BackgroundBehind(const LiveWindow& w, int index) const {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    int parent = d.units[size_t(index)].parent;
    if (parent >= 0 && d.units[size_t(parent)].backColour != kNoColour) {
        return ToColorRef(d.units[size_t(parent)].backColour);
    }
    return d.backColour != kNoColour ? ToColorRef(d.backColour) : GetSysColor(COLOR_BTNFACE);
}

// The window's background over the given area (in the device context's coordinates, which are the
// window's client coordinates): the background colour with its picture at the top-left corner at its
// own size over it. On the screen it is composed off-screen and copied in one go, so nothing shows
// twice; a unit that paints into an off-screen image of its own has it drawn there directly.
void Win32Ui::PaintBackground(LiveWindow& w, HDC dc, const RECT& area, bool offScreen) {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    COLORREF back = d.backColour != kNoColour ? ToColorRef(d.backColour) : GetSysColor(COLOR_BTNFACE);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    if (!w.background) {
        FillRect(dc, &area, Brush(back));
        return;
    }
    BITMAP bm = {};
    if (!offScreen) {
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        FillRect(dc, &area, Brush(back));
        if (GetObjectW(w.background, sizeof bm, &bm)) {
            DrawPictureBitmap(dc, 0, 0, bm.bmWidth, std::abs(bm.bmHeight), w.background);
        }
        RestoreDC(dc, saved);
        return;
    }
    MemoryDc memory(CreateCompatibleDC(dc));
    BitmapHandle buffer(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !buffer) {
        FillRect(dc, &area, Brush(back));
        return;
    }
    Selected selected(memory.get(), buffer.get());
    RECT local = {0, 0, width, height};
    FillRect(memory.get(), &local, Brush(back));
    if (GetObjectW(w.background, sizeof bm, &bm)) {
        DrawPictureBitmap(memory.get(), -area.left, -area.top, bm.bmWidth, std::abs(bm.bmHeight),
                          w.background);
    }
    BitBlt(dc, area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
}

// Text and background colours of the standard controls, as their kind colours them. Returns the
// background brush, or 0 for controls that the layer leaves to the system.
LRESULT Win32Ui::ControlColour(LiveWindow& w, UINT message, HDC dc, HWND control) {
    int index = UnitOf(w, control);
    if (index < 0) return 0;
    const UnitDesc& u = registered_[size_t(w.id)].desc->units[size_t(index)];
    const UnitKindRules* rules = RulesOf(u.kind);
    if (!rules || !rules->colours) return 0;
    ControlColours c = rules->colours(u, {CurrentPalette(), message, control, BackgroundBehind(w, index)});
    SetTextColor(dc, c.text);
    SetBkColor(dc, c.back);
    return LRESULT(Brush(c.back));
}

void Win32Ui::DrawPushButton(LiveWindow& w, const DRAWITEMSTRUCT& item) {
    int index = UnitOf(w, item.hwndItem);
    if (index < 0) return;
    const Palette& p = CurrentPalette();
    const bool disabled = item.itemState & ODS_DISABLED;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool hot = GetPropW(item.hwndItem, kHotProperty) != nullptr;
    HDC dc = item.hDC;
    RECT rc = item.rcItem;

    FillRect(dc, &rc, Brush(BackgroundBehind(w, index)));
    COLORREF face = disabled ? p.buttonFace : pressed ? p.buttonPressed : hot ? p.buttonHot : p.buttonFace;
    PenHandle border(CreatePen(PS_SOLID, 1, disabled ? GetSysColor(COLOR_GRAYTEXT) : p.buttonBorder));
    {
        Selected pen(dc, border.get());
        Selected brush(dc, Brush(face));
        RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 5, 5);
    }

    std::wstring caption(size_t(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
    caption.resize(size_t(GetWindowTextW(item.hwndItem, caption.data(), int(caption.size()))));
    RECT textRect = rc;
    if (pressed) OffsetRect(&textRect, 1, 1);
    Selected font(dc, HFONT(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : p.buttonText);
    DrawTextW(dc, caption.c_str(), int(caption.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rc;
        InflateRect(&focus, -3, -3);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace ui::win32
