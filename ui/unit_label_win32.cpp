// Labels and transparent labels.

#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kLabelClass[] = L"OrvaneLabel";
const wchar_t kTransLabelClass[] = L"OrvaneTransLabel";

namespace {

// Label: its rectangle filled with its background colour, its text on top.
class Label final : public UnitWindow {
public:
    Label(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args) : UnitWindow(window, args, true) {}

private:
    void Paint(HDC dc, const RECT& client) override {
        FillColour(dc, client, ColourOr(desc_.backColour, COLOR_BTNFACE));
        DrawUnitText(dc, client);
    }
};

// Transparent label: its text straight over what its parent shows behind it. A left press goes to the
// parent as kMsgUnitMouseDown when the unit has a handler for it; it never drags the window.
class TransLabel final : public UnitWindow {
public:
    TransLabel(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args)
        : UnitWindow(window, args, false) {}

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_LBUTTONDOWN && desc_.onMouseDown[0] != '\0') {
            SendMessageW(GetParent(window_), kMsgUnitMouseDown, WPARAM(GetDlgCtrlID(window_)), lparam);
            return 0;
        }
        return UnitWindow::Handle(message, wparam, lparam);
    }

private:
    void Paint(HDC dc, const RECT& client) override {
        PaintParentBackground(window_, dc, client);
        DrawUnitText(dc, client);
    }
};

HWND CreateLabel(const UnitCreate& unit) { return CreateOwnUnit(unit, kLabelClass, true); }
HWND CreateTransLabel(const UnitCreate& unit) { return CreateOwnUnit(unit, kTransLabelClass, false); }

}  // namespace

const UnitKindRules kLabelRules = {CreateLabel, nullptr, nullptr, kLabelClass, UnitProc<Label>};
const UnitKindRules kTransLabelRules = {CreateTransLabel, nullptr, nullptr, kTransLabelClass,
                                        UnitProc<TransLabel>};

}  // namespace ui::win32
