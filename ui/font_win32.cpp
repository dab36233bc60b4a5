#include "ui/font_win32.h"

#include "ui/handle_win32.h"

namespace ui::win32 {

HFONT DefaultFont() {
    static const FontHandle font = [] {
        LOGFONTW lf = {};
        // Negative: the character height. 宋体's cell is exactly its character height, so its lines
        // are 12 pixels high too.
        lf.lfHeight = -kDefaultFontHeight;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        const wchar_t face[] = L"宋体";
        static_assert(sizeof face / sizeof face[0] <= LF_FACESIZE);
        for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) lf.lfFaceName[i] = face[i];
        return FontHandle(CreateFontIndirectW(&lf));
    }();
    // Without any font at all the system's still draws the texts.
    return font ? font.get() : HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace ui::win32
