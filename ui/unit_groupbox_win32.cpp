// Group boxes.

#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kGroupBoxClass[] = L"OrvaneGroupBox";

namespace {

// Group box: its background, an etched frame whose top runs through the middle of the caption line,
// and the caption in the top border. Children are positioned in it and clipped to it; what they tell
// their parent is passed on to the group box's own parent.
class GroupBox final : public UnitWindow {
public:
    GroupBox(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args)
        : UnitWindow(window, args, true) {}

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_CREATE:
                // Painting the box must never draw over its children.
                SetWindowLongPtrW(window_, GWL_STYLE,
                                  GetWindowLongPtrW(window_, GWL_STYLE) | WS_CLIPCHILDREN);
                return 0;
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_DRAWITEM:
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case kMsgUnitMouseDown:
                return SendMessageW(GetParent(window_), message, wparam, lparam);
            case kMsgPaintBackground: {
                // The parent is told too; the box's own part then covers the child's area, since the
                // box is opaque.
                HDC dc = HDC(wparam);
                int saved = SaveDC(dc);
                SendMessageW(GetParent(window_), message, wparam, lparam);
                RestoreDC(dc, saved);
                POINT origin = {0, 0};
                MapWindowPoints(HWND(lparam), window_, &origin, 1);
                saved = SaveDC(dc);
                OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
                RECT client;
                GetClientRect(window_, &client);
                Paint(dc, client);
                RestoreDC(dc, saved);
                return 1;
            }
        }
        return UnitWindow::Handle(message, wparam, lparam);
    }

private:
    void Paint(HDC dc, const RECT& client) override {
        COLORREF back = ColourOr(desc_.backColour, COLOR_BTNFACE);
        FillColour(dc, client, back);
        Selected font(dc, Font());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        RECT frame = client;
        frame.top += metrics.tmHeight / 2;
        if (frame.bottom > frame.top) DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::wstring caption = WindowText(window_);
        if (caption.empty()) return;
        RECT text = {0, 0, 0, 0};
        DrawTextW(dc, caption.c_str(), int(caption.size()), &text, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // The caption sits in a gap of the frame, two pixels of background on either side.
        RECT gap = {6, 0, 6 + text.right + 4, metrics.tmHeight};
        FillColour(dc, gap, back);
        RECT place = {8, 0, 8 + text.right, metrics.tmHeight};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, TextColour());
        DrawTextW(dc, caption.c_str(), int(caption.size()), &place, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    }
};

// The box clips its children itself (WM_CREATE).
HWND CreateGroupBox(const UnitCreate& unit) { return CreateOwnUnit(unit, kGroupBoxClass, true); }

}  // namespace

const UnitKindRules kGroupBoxRules = {CreateGroupBox, nullptr, nullptr, kGroupBoxClass, UnitProc<GroupBox>};

}  // namespace ui::win32
