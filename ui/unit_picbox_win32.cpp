// Picture boxes.

#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kPicBoxClass[] = L"OrvanePicBox";

namespace {

// Picture box: its picture stretched over the whole box, on its background colour.
class PicBox final : public UnitWindow {
public:
    PicBox(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args)
        : UnitWindow(window, args, true), picture_(LoadPictureBitmap(desc_.pictures.normal)) {}

private:
    void Paint(HDC dc, const RECT& client) override {
        FillColour(dc, client, ColourOr(desc_.backColour, COLOR_BTNFACE));
        DrawPictureBitmap(dc, 0, 0, client.right, client.bottom, picture_);
    }

    HBITMAP picture_;
};

HWND CreatePicBox(const UnitCreate& unit) { return CreateOwnUnit(unit, kPicBoxClass, true); }

}  // namespace

const UnitKindRules kPicBoxRules = {CreatePicBox, nullptr, nullptr, kPicBoxClass, UnitProc<PicBox>};

}  // namespace ui::win32
