// The default user-interface font: its face and metrics, and which units of the two real windows
// draw in it. Needs a display (Xvfb under wine) for the windows; without one those tests are skipped.

// clang-format off
#include "ui/font_win32.h"
#include "ui/ui_win32.h"  // before anything that includes ui/ui.h: it undoes windows.h's DrawText macro
// clang-format on

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/main_layout.h"
#include "resources/update_layout.h"
#include "ui/handle_win32.h"
#include "ui/unit_windows_win32.h"

namespace {

using ui::WindowId;
using ui::win32::DefaultFont;
using ui::win32::Selected;
using ui::win32::WindowDc;

int TextWidth(HDC dc, const wchar_t* text) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, int(std::wstring(text).size()), &size);
    return size.cx;
}

TEST(DefaultFontTest, SongTiAtTwelvePixelsWithHalfWidthAscii) {
    HFONT font = DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(HGDIOBJ(font), GetStockObject(DEFAULT_GUI_FONT)) << "the font could not be made";
    EXPECT_EQ(DefaultFont(), font) << "one font for the whole program";
    LOGFONTW lf = {};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"宋体");

    // What the layout's captions rely on, measured in the font the system gives for it.
    WindowDc screen(nullptr);
    Selected selected(screen.get(), font);
    TEXTMETRICW tm = {};
    ASSERT_TRUE(GetTextMetricsW(screen.get(), &tm));
    EXPECT_EQ(tm.tmHeight, 12) << "one line";
    struct Case {
        const wchar_t* text;
        int width;
    } const cases[] = {
        {L" ", 6},           {L"0", 6},   {L"W", 6},
        {L"iiii", 4 * 6},    {L"秒", 12}, {L"启动     秒后自动校准", 2 * 12 + 5 * 6 + 6 * 12},
        {L"http://", 7 * 6},
    };
    for (const Case& c : cases) EXPECT_EQ(TextWidth(screen.get(), c.text), c.width) << c.text;
}

// Both real windows, built by the window layer: a unit without a font of its own draws in the default
// font (the very same handle), one with its own font keeps it, with lines as high as its font's
// height (the update window's captions stand level with their values by that).
TEST(DefaultFontTest, UnitsWithoutAFontOfTheirOwnShareIt) {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) GTEST_SKIP() << "no display: windows cannot be created (run under xvfb-run)";
    DestroyWindow(probe);
    static bool classes = false;
    if (!classes) ui::win32::RegisterUnitClasses(GetModuleHandleW(nullptr));
    classes = true;

    struct Window {
        WindowId id;
        const ui::WindowDesc& desc;
    } const windows[] = {{WindowId::Main, mainwin::Description()},
                         {WindowId::Update, updatewin::Description()}};
    auto layer = std::make_unique<ui::win32::Win32Ui>(GetModuleHandleW(nullptr));
    std::vector<std::vector<ui::HandlerBinding>> bindings;
    for (const Window& w : windows) {
        // Every bound handler name, doing nothing.
        std::vector<ui::HandlerBinding>& b = bindings.emplace_back();
        auto bind = [&b](const char* name) {
            if (*name) b.push_back({name, [](void*, const ui::EventArgs&) {}});
        };
        bind(w.desc.onCreated);
        bind(w.desc.onDestroying);
        bind(w.desc.onTray);
        for (const ui::UnitDesc& u : w.desc.units) {
            for (const char* name : {u.onClick, u.onFocus, u.onMouseDown, u.onTick}) bind(name);
        }
        for (const ui::MenuItemDesc& m : w.desc.menu) bind(m.onSelect);
        layer->Register(w.id, w.desc, b, nullptr);
        ASSERT_TRUE(layer->LoadWindow(w.id)) << w.desc.name;
    }
    for (const Window& w : windows) {
        int withOwnFont = 0, withDefault = 0;
        for (size_t i = 0; i < w.desc.units.size(); ++i) {
            const ui::UnitDesc& u = w.desc.units[i];
            HWND unit = layer->UnitHandle({w.id, int(i)});
            if (!unit) continue;  // timers and balloons
            SCOPED_TRACE(u.name);
            HFONT font = HFONT(SendMessageW(unit, WM_GETFONT, 0, 0));
            if (u.font.face) {
                EXPECT_NE(font, DefaultFont());
                WindowDc dc(unit);
                Selected selected(dc.get(), font);
                TEXTMETRICW tm = {};
                GetTextMetricsW(dc.get(), &tm);
                EXPECT_EQ(tm.tmHeight, u.font.height);
                ++withOwnFont;
            } else {
                EXPECT_EQ(font, DefaultFont());
                ++withDefault;
            }
        }
        EXPECT_GT(withOwnFont, 0) << w.desc.name;
        EXPECT_GT(withDefault, 0) << w.desc.name;
    }
    layer.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
}

}  // namespace
