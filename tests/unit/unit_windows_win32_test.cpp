// The custom unit windows, pictures and balloon tips under Win32 (run under wine with a display). Units
// are drawn with WM_PRINTCLIENT into a memory bitmap and read back pixel by pixel.

#include "ui/unit_windows_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/balloon_win32.h"
#include "ui/handle_win32.h"
#include "ui/layout.h"
#include "ui/picture.h"
#include "ui/pictures_win32.h"

namespace ui::win32 {
namespace {

// Reads the file's bytes unchanged: binary mode keeps line-end translation from altering image
// data. A file that cannot be opened yields an empty string, not an error, so callers have to
// check the result.
std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the test parent window was told by its units.
struct Record {
    std::vector<std::pair<int, int>> commands;  // control id, notification code
    std::vector<std::pair<int, LPARAM>> mouseDowns;
    int backgroundRequests = 0;
    // Blue occurs in none of the unit descriptions below, so a blue pixel in a unit's image can be
    // traced to the parent's painting.
    COLORREF background = RGB(0, 0, 255);
};
// A window procedure receives no pointer to the fixture, so its findings go into this global.
// SetUp replaces it before each fixture test, and tests clear the command list between steps.
Record record;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            record.commands.emplace_back(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case kMsgUnitMouseDown:
            record.mouseDowns.emplace_back(int(wparam), lparam);
            return 0;
        // wparam carries the device context to paint into, and the colour is read from the record
        // at the time of the call.
        case kMsgPaintBackground: {
            ++record.backgroundRequests;
            // The rectangle reaches 1000 pixels to every side of the origin, so the unit's area is
            // filled even when the caller has shifted the origin to match the parent's
            // coordinates.
            RECT all = {-1000, -1000, 1000, 1000};
            BrushHandle brush(CreateSolidBrush(record.background));
            FillRect(HDC(wparam), &all, brush.get());
            return 1;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// A memory image that a window paints itself into.
class Canvas {
public:
    Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        // The negative height makes the rows run from top to bottom. At 32 bits per pixel there is
        // no palette, so GetPixel returns the three 8-bit channels without rounding to a nearby
        // colour.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The bitmap stays selected for the canvas's whole life. GDI does not delete a bitmap that
        // is still selected into a device context, which is why the order of the members matters.
        SelectObject(dc_.get(), bitmap_.get());
        RECT all = {0, 0, width, height};
        // A pixel that the window leaves unpainted stays black and so fails a comparison with the
        // white, green or blue backgrounds expected below.
        FillRect(dc_.get(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    HDC dc() const { return dc_.get(); }
    // Outside the bitmap GetPixel returns CLR_INVALID, which equals no RGB value, so Count ignores
    // such positions. CountTinted ignores them too, since all three of its channels then read 255.
    COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }
    // The right and bottom edges are excluded, as usual for a RECT: {40, 10, 41, 36} is one column
    // of 26 pixels.
    int Count(const RECT& area, COLORREF colour) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += At(x, y) == colour;
        return n;
    }
    // Pixels in which the given channel (0 red, 1 green, 2 blue) clearly stands above the other two, as
    // in anti-aliased text of that colour.
    int CountTinted(const RECT& area, int channel) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
                // The modulo picks the other two channels, for channel 1 those are 2 and 0. With a
                // margin of 40, green text half blended into white, about (127, 191, 127), still
                // counts, while white and grey do not.
                n += v[channel] > v[(channel + 1) % 3] + 40 && v[channel] > v[(channel + 2) % 3] + 40;
            }
        }
        return n;
    }

private:
    BitmapHandle bitmap_;  // declared first, so the device context that holds it goes first
    MemoryDc dc_;
};

// Sending WM_PRINTCLIENT makes the window paint at once into the canvas, so this works although
// the parent is never shown. PRF_CLIENT alone asks for the client area without the child windows.
Canvas PrintOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Canvas canvas(client.right, client.bottom);
    SendMessageW(window, WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT);
    return canvas;
}

// Dispatches the messages of all windows of this thread, which lets timers fire while the test
// waits. The unsigned subtraction gives the right elapsed time even if the tick count wraps round
// to zero in between.
void PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    }
}

class UnitWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        record = Record{};
        HINSTANCE instance = GetModuleHandleW(nullptr);
        RegisterUnitClasses(instance);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"UnitWindowsTestParent";
        // From the second test on, the class already exists and this call fails. The result is not
        // checked because the first registration remains in force for the process.
        RegisterClassExW(&wc);
        // Without WS_VISIBLE the parent stays hidden, so its units get no paint messages of their
        // own and what they draw comes from PrintOf.
        parent_.reset(CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 400, 400,
                                      nullptr, nullptr, instance, nullptr));
        // A skip in SetUp keeps the test body from running, so the tests can rely on a parent
        // window being there.
        if (!parent_) GTEST_SKIP() << "wine could not create a window: no display?";
    }

    // The creation arguments are a local, which suffices for messages sent during CreateWindowExW.
    // The description is passed on by address, and the tests declare theirs static so that it
    // outlives the window. For a child window the menu parameter is the control id, the number
    // that later appears in the record.
    HWND Make(const wchar_t* windowClass, const UnitDesc& desc, int id, HWND parent = nullptr,
              bool moveFreely = false, const wchar_t* text = L"") {
        UnitCreateArgs args = {&desc, nullptr, moveFreely};
        return CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE, desc.left, desc.top, desc.width,
                               desc.height, parent ? parent : parent_.get(), HMENU(INT_PTR(id)),
                               GetModuleHandleW(nullptr), &args);
    }

    // Destroying a parent also destroys its children, so the tests keep plain handles to their
    // units and need not free them.
    WindowHandle parent_;
};

TEST_F(UnitWindowsTest, DrawingPanelKeepsWhatIsDrawnUntilCleared) {
    static const UnitDesc desc = {.kind = UnitKind::DrawPanel, .width = 80, .height = 80};
    HWND panel = Make(kDrawPanelClass, desc, 1004);
    ASSERT_TRUE(panel);
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), grey = RGB(192, 192, 192);

    DrawPanelSetPen(panel, red, 1);
    DrawPanelLine(panel, 40, 10, 40, 40);  // a second hand at 12 o'clock
    DrawPanelSetPen(panel, grey, 2);
    DrawPanelEllipse(panel, 37, 37, 43, 43);  // the hub: grey ring, white inside
    DrawPanelSetTextColour(panel, RGB(0, 128, 0));
    DrawPanelText(panel, 2, 60, L"12");
    {
        Canvas image = PrintOf(panel);
        // Rows 10 to 35 make 26 pixels. The count stops short of row 36 because the two-pixel pen
        // drawn along the hub's edge at 37 can reach beyond that edge.
        EXPECT_EQ(image.Count(RECT{40, 10, 41, 36}, red), 26)
            << "every pixel of the line down to the hub's ring";
        // The columns on both sides of the line stay white, which shows that a pen of width 1
        // draws exactly one column.
        EXPECT_EQ(image.At(41, 20), white);
        EXPECT_EQ(image.At(39, 20), white);
        EXPECT_EQ(image.Count(RECT{37, 37, 43, 43}, red), 0) << "the hub covers the line's inner end";
        EXPECT_GT(image.Count(RECT{38, 38, 42, 42}, white), 0) << "the hub is filled white inside its ring";
        EXPECT_EQ(image.At(37, 40), grey);
        // How many pixels are tinted depends on the font and its smoothing, so a low minimum is
        // asked for instead of an exact count.
        EXPECT_GT(image.CountTinted(RECT{2, 60, 30, 80}, 1), 10) << "the text in its colour";
        EXPECT_EQ(image.At(0, 0), white) << "no picture: the panel's background";
    }
    DrawPanelClear(panel);
    Canvas cleared = PrintOf(panel);
    EXPECT_EQ(cleared.Count(RECT{0, 0, 80, 80}, white), 80 * 80);

    // The panel calls leave every other window alone.
    HWND label = Make(kLabelClass, desc, 1005);
    // These two calls pass by returning: one gets a window of another class, the other no window.
    DrawPanelLine(label, 0, 0, 10, 10);
    DrawPanelLine(nullptr, 0, 0, 10, 10);
}

TEST(PictureFitTest, CentredNeverEnlargedShrunkProportionally) {
    // Worked cases: 160x80 is halved to 80x40 and centred, (80 - 40) / 2 = 20 from the top. 81x80
    // becomes 80 wide and 80 * 80 / 81 = 79 high. 1000x1 would shrink to a height of 0.08, but one
    // row is kept, at (80 - 1) / 2 = 39.
    struct Case {
        int pw, ph, bw, bh;
        RECT expected;
    } cases[] = {
        {80, 80, 80, 80, {0, 0, 80, 80}},   {40, 20, 80, 80, {20, 30, 60, 50}},
        {160, 80, 80, 80, {0, 20, 80, 60}}, {100, 200, 80, 80, {20, 0, 60, 80}},
        {1000, 1, 80, 80, {0, 39, 80, 40}}, {81, 80, 80, 80, {0, 0, 80, 79}},
    };
    for (const Case& c : cases) {
        RECT r = FitPictureInBox(c.pw, c.ph, c.bw, c.bh);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.pw << "x" << c.ph << " in " << c.bw << "x" << c.bh << ": " << r.left << "," << r.top << ","
            << r.right << "," << r.bottom;
    }
}

TEST(PictureBitmapTest, OpaquePixelsExactTransparentOnesBlended) {
    // Pixels are 0xAARRGGBB. Over white, alpha 0x80 leaves 255 - 128 = 127 of the green and blue,
    // while red stays at 128 + 127 = 255. The checks on green and blue allow 2 for rounding in the
    // blend.
    ui::Picture picture{2, 1, {0xFF102030u, 0x80FF0000u}};  // opaque; half-transparent red
    BitmapHandle bitmap = BitmapFromPicture(picture);
    ASSERT_TRUE(bitmap);
    Canvas canvas(2, 1);
    RECT all = {0, 0, 2, 1};
    FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawPictureBitmap(canvas.dc(), 0, 0, 2, 1, bitmap.get()));
    EXPECT_EQ(canvas.At(0, 0), RGB(0x10, 0x20, 0x30));
    COLORREF blended = canvas.At(1, 0);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 2);
    EXPECT_NEAR(GetBValue(blended), 127, 2);

    EXPECT_FALSE(BitmapFromPicture(ui::Picture{}));
    // A 3x3 picture needs nine pixels and has two. The result has to be an empty handle, since
    // copying by the stated size would read past the end of the vector.
    EXPECT_FALSE(BitmapFromPicture(ui::Picture{3, 3, {1, 2}})) << "fewer pixels than the size says";
}

TEST(PictureBitmapTest, DialDrawnOneToOne) {
    ui::Picture dial = ui::DecodePicture(ReadSourceFile("resources/pictures/clock_dial.jpg"));
    // The loop below indexes the pixels in rows of 80, so a different width has to end the test
    // here.
    ASSERT_EQ(dial.width, 80);
    BitmapHandle bitmap = BitmapFromPicture(dial);
    Canvas canvas(80, 80);
    ASSERT_TRUE(DrawPictureBitmap(canvas.dc(), 0, 0, 80, 80, bitmap.get()));
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            uint32_t p = dial.pixels[size_t(y) * 80 + size_t(x)];
            // The picture keeps red in the high byte and COLORREF keeps it in the low one, so the
            // channels are taken apart and repacked. An exact match is fair even for a JPEG,
            // because both sides come from the same decoded pixels.
            differing += canvas.At(x, y) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(LoadPictureBitmap(-12345), nullptr) << "no such resource";
}

TEST_F(UnitWindowsTest, PictureButtonClicksOnReleaseInsideOnly) {
    static const UnitDesc desc = {.kind = UnitKind::PicBtn, .left = 10, .top = 10, .width = 94, .height = 28};
    HWND button = Make(kPicBtnClass, desc, 1007);
    ASSERT_TRUE(button);
    const std::vector<std::pair<int, int>> one = {{1007, BN_CLICKED}};

    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(record.commands, one);

    // Release points are in the button's own coordinates, so its position at 10, 10 plays no part:
    // x = 90 lies within the width of 94 and x = 120 beyond it.
    struct Case {
        const char* what;
        POINT release;
        bool clicks;
    } cases[] = {{"released inside", {90, 20}, true}, {"released outside", {120, 20}, false}};
    for (const Case& c : cases) {
        record.commands.clear();
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_TRUE(record.commands.empty()) << c.what << ": nothing on the press";
        SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.release.x, c.release.y));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(c.release.x, c.release.y));
        EXPECT_EQ(record.commands.size(), c.clicks ? 1u : 0u) << c.what;
        // Capture has to end on either kind of release, otherwise the button would go on receiving
        // the mouse input meant for other windows.
        EXPECT_NE(GetCapture(), button) << c.what;
    }
    record.commands.clear();
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(record.commands.empty()) << "a release without a press on the button";

    record.commands.clear();
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(record.commands.empty()) << "Space clicks when released";
    SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
    SendMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
    // Space adds one click on its release and Return adds one on its press, which makes two.
    EXPECT_EQ(record.commands.size(), 2u);

    record.commands.clear();
    EnableWindow(button, FALSE);
    // Messages sent directly still reach a disabled window, although the system would withhold
    // real input from it. The button itself therefore has to refuse them.
    SendMessageW(button, BM_CLICK, 0, 0);
    SendMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(record.commands.empty()) << "a disabled button never clicks";
}

TEST_F(UnitWindowsTest, LabelsPaintTheirTextAndBackgrounds) {
    // Description colours are 0xRRGGBB, so 0xFF0000 is red text, counted below as channel 0. In a
    // COLORREF the same number would be blue.
    static const UnitDesc label = {.kind = UnitKind::Label,
                                   .width = 60,
                                   .height = 22,
                                   .textColour = 0xFF0000,
                                   .backColour = 0xFFFFFF,
                                   .vcentre = true};
    static const UnitDesc trans = {
        .kind = UnitKind::TransLabel, .width = 60, .height = 22, .textColour = 0xFF0000};
    HWND a = Make(kLabelClass, label, 1008, nullptr, false, L"标准时间");
    HWND b = Make(kTransLabelClass, trans, 1002, nullptr, false, L"标准时间");
    ASSERT_TRUE(a && b);
    Canvas first = PrintOf(a);
    EXPECT_EQ(first.At(0, 0), RGB(255, 255, 255));
    EXPECT_GT(first.CountTinted(RECT{0, 0, 60, 22}, 0), 20);
    Canvas second = PrintOf(b);
    EXPECT_EQ(second.At(0, 0), record.background) << "what the parent paints behind it";
    EXPECT_GT(second.CountTinted(RECT{0, 0, 60, 22}, 0), 20);

    // The text changes after the window was created, so painting has to use the window's current
    // text and not the one it was created with.
    SetWindowTextW(a, L"");
    Canvas empty = PrintOf(a);
    EXPECT_EQ(empty.CountTinted(RECT{0, 0, 60, 22}, 0), 0) << "the new text is what is painted";
}

TEST_F(UnitWindowsTest, GroupBoxPassesItsChildrensMessagesOn) {
    static const UnitDesc box = {
        .kind = UnitKind::GroupBox, .left = 3, .top = 0, .width = 272, .height = 344, .backColour = 0x00FF00};
    static const UnitDesc title = {.kind = UnitKind::TransLabel,
                                   .left = 40,
                                   .top = 333,
                                   .width = 248,
                                   .height = 16,
                                   .onMouseDown = "OnTitleMouseDown"};
    static const UnitDesc button = {
        .kind = UnitKind::PicBtn, .left = 20, .top = 20, .width = 30, .height = 20};
    HWND frame = Make(kGroupBoxClass, box, 1012);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(GetWindowLongPtrW(frame, GWL_STYLE) & WS_CLIPCHILDREN);
    // The label and the button are children of the group box, not of the test window. Whatever the
    // record shows for them has therefore passed through the group box.
    HWND label = Make(kTransLabelClass, title, 1004, frame);
    HWND pictureButton = Make(kPicBtnClass, button, 1001, frame);

    SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ASSERT_EQ(record.mouseDowns.size(), 1u);
    // The id is the label's own, not the group box's 1012, and the point arrives as sent, without
    // conversion to the group box's coordinates.
    EXPECT_EQ(record.mouseDowns[0], std::make_pair(1004, LPARAM(MAKELPARAM(3, 4))));
    SendMessageW(pictureButton, BM_CLICK, 0, 0);
    EXPECT_EQ(record.commands, (std::vector<std::pair<int, int>>{{1001, BN_CLICKED}}));

    // Behind the label lies the group box (opaque, green), not the top-level window's blue.
    Canvas behind = PrintOf(label);
    EXPECT_EQ(behind.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(record.backgroundRequests, 1) << "the top-level window is told as well";
    // The frame's bottom line runs through the label's rectangle, 342 - 333 = 9 pixels down.
    EXPECT_NE(behind.At(20, 9), RGB(0, 255, 0));

    // A one-pixel-high group box is a line of its background colour.
    static const UnitDesc line = {
        .kind = UnitKind::GroupBox, .left = 7, .top = 171, .width = 265, .height = 1, .backColour = 0xD5E6EE};
    HWND separator = Make(kGroupBoxClass, line, 1017);
    // 0xD5E6EE splits into 0xD5 = 213, 0xE6 = 230 and 0xEE = 238. All 265 pixels have to match, so
    // no frame line may appear at this height.
    EXPECT_EQ(PrintOf(separator).Count(RECT{0, 0, 265, 1}, RGB(213, 230, 238)), 265);
}

TEST_F(UnitWindowsTest, OnlyLabelsPictureBoxesAndGroupBoxesDragTheWindow) {
    // HTTRANSPARENT makes the system offer the mouse to the window underneath, which lets the
    // parent handle the drag. HTCLIENT keeps the mouse with the unit, as the units that react to
    // clicks need.
    struct Case {
        const wchar_t* windowClass;
        bool moveFreely;
        LRESULT hit;
    } cases[] = {
        {kLabelClass, true, HTTRANSPARENT},  {kLabelClass, false, HTCLIENT},
        {kPicBoxClass, true, HTTRANSPARENT}, {kGroupBoxClass, true, HTTRANSPARENT},
        {kTransLabelClass, true, HTCLIENT},  {kPicBtnClass, true, HTCLIENT},
        {kDrawPanelClass, true, HTCLIENT},
    };
    static const UnitDesc desc = {.width = 20, .height = 20};
    for (const Case& c : cases) {
        HWND unit = Make(c.windowClass, desc, 1100, nullptr, c.moveFreely);
        ASSERT_TRUE(unit);
        POINT point = {5, 5};
        // WM_NCHITTEST carries screen coordinates, unlike the client coordinates of the mouse
        // messages sent in the other tests.
        ClientToScreen(unit, &point);
        // The class name is printed as an address, because a narrow stream does not print wide
        // strings.
        EXPECT_EQ(SendMessageW(unit, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), c.hit)
            << static_cast<const void*>(c.windowClass) << " moveFreely " << c.moveFreely;
        DestroyWindow(unit);
    }
}

TEST(BalloonGeometryTest, TipAtThePointBaseEightPixelsFromTheCorner) {
    const RECT screen = {0, 0, 1920, 1080};
    // The pointer's base runs from 11 pixels left of the tip to the tip itself. For x = 2 it would
    // start at -9, so the balloon has to leave the screen to keep its tip on the point. For x = 60
    // it starts at 49, and the body can move right until it fits. At y = 3 there is no room above
    // the point, so the body goes below it.
    struct Case {
        const char* what;
        POINT point;
        bool pointerUp;
        bool bodyOnScreen;
    } cases[] = {
        {"the clock-set point", {1890, 1055}, false, true},
        {"the middle", {600, 500}, false, true},
        {"the top edge", {600, 3}, true, true},
        {"the left edge", {2, 500}, false, false},
        {"near the left edge", {60, 500}, false, true},
    };
    const int width = 150, height = 30;
    for (const Case& c : cases) {
        BalloonGeometry g = PlaceBalloon(c.point.x, c.point.y, width, height, screen);
        // The tip is relative to the window, so adding the window's corner must give back the
        // requested screen point in every case, even where the body is moved or leaves the screen.
        EXPECT_EQ(g.window.left + g.tip.x, c.point.x) << c.what;
        EXPECT_EQ(g.window.top + g.tip.y, c.point.y) << c.what;
        EXPECT_EQ(g.pointerUp, c.pointerUp) << c.what;
        EXPECT_EQ(g.window.right - g.window.left, width) << c.what;
        EXPECT_EQ(g.window.bottom - g.window.top, height + kBalloonPointerHeight) << c.what;
        bool onScreen = g.window.left >= screen.left && g.window.right <= screen.right && g.window.top >= 0 &&
                        g.window.bottom <= screen.bottom;
        EXPECT_EQ(onScreen, c.bodyOnScreen) << c.what;
        // Close to the left edge the body is shifted and this distance no longer holds, so it is
        // checked only for points more than a body's width from that edge.
        if (c.point.x > width) {
            EXPECT_EQ(g.body.right - 1 - g.tip.x, kBalloonPointerInset) << c.what << ": the base's end";
        }

        RegionHandle region = BalloonRegion(g);
        ASSERT_TRUE(region);
        EXPECT_TRUE(PtInRegion(region.get(), g.tip.x, g.tip.y)) << c.what;
        EXPECT_FALSE(PtInRegion(region.get(), g.tip.x + 1, g.tip.y)) << c.what;
        EXPECT_FALSE(PtInRegion(region.get(), g.tip.x - 1, g.tip.y)) << c.what << ": a one-pixel tip";
        // This is the pointer's row next to the body: the one above its top when pointing up,
        // otherwise body.bottom, which as an excluded edge is already the first row below.
        int base = c.pointerUp ? g.body.top - 1 : g.body.bottom;
        EXPECT_TRUE(PtInRegion(region.get(), g.tip.x - 11, base)) << c.what << ": 12 pixels at the base";
        EXPECT_FALSE(PtInRegion(region.get(), g.tip.x - 12, base)) << c.what;
        EXPECT_FALSE(PtInRegion(region.get(), g.body.left, g.body.top)) << c.what << ": rounded corner";
        EXPECT_TRUE(PtInRegion(region.get(), g.body.right - 1, (g.body.top + g.body.bottom) / 2)) << c.what;
        RECT box;
        // The bounding box has to reach the window's right and bottom edges, so the shape is not
        // cut short on either side.
        GetRgnBox(region.get(), &box);
        EXPECT_EQ(box.right, width) << c.what;
        EXPECT_EQ(box.bottom, height + kBalloonPointerHeight) << c.what;
    }
}

class BalloonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GetSystemMetrics(SM_CXSCREEN)) GTEST_SKIP() << "no display";
    }
};

TEST_F(BalloonTest, ShowsAtThePointWithoutTakingTheFocus) {
    BalloonPopup balloon;
    // On a 1920x1080 screen this gives 1890, 1055, the clock-set point of the geometry test.
    int x = GetSystemMetrics(SM_CXSCREEN) - 30, y = GetSystemMetrics(SM_CYSCREEN) - 25;
    HWND before = GetForegroundWindow();
    balloon.Show(x, y, L"校时完成 ！", nullptr, -1, true, 3000);
    HWND window = balloon.Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(balloon.IsShown());
    EXPECT_EQ(GetForegroundWindow(), before);
    LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE),
              WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);

    // The window handle is the one taken after the first Show. Using it again after the second
    // Show also requires the balloon to move its existing window instead of creating another.
    auto checkTipAt = [&](int px, int py) {
        RECT rect;
        GetWindowRect(window, &rect);
        // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
        // is relative to the window's corner, so the screen point is converted by subtracting that
        // corner.
        RegionHandle region(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(window, region.get()), ERROR);
        EXPECT_TRUE(PtInRegion(region.get(), px - rect.left, py - rect.top));
        EXPECT_FALSE(PtInRegion(region.get(), px - rect.left + 1, py - rect.top + 1));
        EXPECT_EQ(rect.left + balloon.Geometry().tip.x, px);
        EXPECT_EQ(rect.top + balloon.Geometry().tip.y, py);
    };
    checkTipAt(x, y);
    balloon.Show(400, 300, L"你可以手动复制此下载地址到IE窗口打开！", nullptr, 0, false, 0);
    checkTipAt(400, 300);
    balloon.Hide();
    EXPECT_FALSE(balloon.IsShown());
}

TEST_F(BalloonTest, AutoHideUsesItsTimeAndPressesHideTheOthers) {
    BalloonPopup timed, staying;
    timed.Show(300, 300, L"a", nullptr, -1, true, 60);
    staying.Show(600, 300, L"b", nullptr, -1, false, 0);

    // The messages are built by hand and passed straight to OnInput, so no real mouse or keyboard
    // is involved. The call is static and names no balloon, yet it has to tell apart the two that
    // are showing.
    MSG move = {staying.Window(), WM_MOUSEMOVE, 0, 0, 0, {}};
    BalloonPopup::OnInput(move);
    EXPECT_TRUE(staying.IsShown()) << "moving the mouse hides nothing";
    MSG key = {staying.Window(), WM_KEYDOWN, 'A', 0, 0, {}};
    BalloonPopup::OnInput(key);
    EXPECT_FALSE(staying.IsShown());
    EXPECT_TRUE(timed.IsShown()) << "a balloon that hides by itself stays until its time is up";
    // Waits five times the 60 milliseconds given to the balloon, which leaves room for a timer
    // that fires late.
    PumpFor(300);
    EXPECT_FALSE(timed.IsShown());

    // Showing the balloon again after a key press hid it also checks that the same object can be
    // reused.
    staying.Show(600, 300, L"b", nullptr, -1, false, 0);
    MSG press = {staying.Window(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
    BalloonPopup::OnInput(press);
    EXPECT_FALSE(staying.IsShown());
}

TEST(IconFileTest, TrayAndWindowIconsAtTheirSizes) {
    auto sizeOf = [](HICON icon) {
        ICONINFO info = {};
        if (!icon || !GetIconInfo(icon, &info)) return SIZE{0, 0};
        // GetIconInfo creates new bitmaps that the caller has to delete, so both go into owning
        // handles at once.
        BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bitmap = {};
        GetObjectW(colour ? colour.get() : mask.get(), sizeof(bitmap), &bitmap);
        // An icon without a colour bitmap stacks two masks in one bitmap of double height: a 32x64
        // mask means a 32x32 icon.
        return SIZE{bitmap.bmWidth, colour ? bitmap.bmHeight : bitmap.bmHeight / 2};
    };
    std::string program = ReadSourceFile("resources/pictures/program.ico");
    std::string update = ReadSourceFile("resources/pictures/update.ico");
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(update.empty());
    // All five icons are created while the array is being filled. The loop then takes ownership of
    // each, and one that failed to load measures 0x0 and fails its size check.
    struct Case {
        const char* what;
        HICON icon;
        int size;
    } cases[] = {
        {"tray icon", TrayIconFromIconFile(program), 16},
        {"program icon at 32", IconFromIconFile(program, 32), 32},
        {"program icon at 20 (scaled down)", IconFromIconFile(program, 20), 20},
        {"update icon at 16", IconFromIconFile(update, 16), 16},
        {"update icon at 256 (PNG image)", IconFromIconFile(update, 256), 256},
    };
    for (const Case& c : cases) {
        IconHandle icon(c.icon);
        SIZE size = sizeOf(icon.get());
        EXPECT_EQ(size.cx, c.size) << c.what;
        EXPECT_EQ(size.cy, c.size) << c.what;
    }
    EXPECT_EQ(TrayIconFromIconFile("not an icon"), nullptr);
    // Thirty bytes hold the 6-byte header and a complete 16-byte directory entry, but not the
    // image that the entry points to. The loader therefore has to check the image's position
    // against the length of the data.
    EXPECT_EQ(IconFromIconFile(program.substr(0, 30), 16), nullptr) << "a truncated file";
}

}  // namespace
}  // namespace ui::win32
