/*
 * Draws tooltip-like balloons as topmost windows whose visible shape is a region: a rounded body
 * plus a pointer ending at the requested pixel. Show measures the text, has PlaceBalloon compute a
 * geometry, cuts the window to BalloonRegion and starts or stops the hide timer. Paint later works
 * from the stored geometry and text rectangle, so measuring and drawing must keep the same font,
 * paddings and wrap flags. A shared list of live objects lets one static input hook hide the
 * balloons that have no timer.
 */
#include "ui/balloon_win32.h"

#include <algorithm>
#include <vector>

#include "ui/font_win32.h"

namespace ui::win32 {

namespace {

const wchar_t kBalloonClass[] = L"OrvaneBalloon";
constexpr COLORREF kBackColour = RGB(255, 255, 225);
constexpr COLORREF kBorderColour = RGB(64, 64, 64);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr int kIconWidth = 16, kIconHeight = 15;
constexpr int kPaddingX = 8, kPaddingY = 6, kIconGap = 4;
constexpr int kMaxTextWidth = 320;  // longer texts wrap into lines
// Timer ids are per window, so one id serves all pop-ups.
constexpr UINT_PTR kHideTimer = 1;

// The pointer's base never reaches into the rounded corners.
constexpr int kCornerRadius = kBalloonCorner / 2;

// Every live pop-up, so that a key or mouse press can hide those that stay.
std::vector<BalloonPopup*>& Popups() {
    // Built inside the first BalloonPopup constructor, so the list outlives even pop-ups with
    // static storage.
    static std::vector<BalloonPopup*> popups;
    return popups;
}

bool IsPress(UINT message) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        // In windows that receive double-clicks, the second press arrives as one of these instead
        // of a button-down message.
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_NCXBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDBLCLK:
        case WM_NCXBUTTONDBLCLK:
            return true;
    }
    return false;
}

// Accepts only a picture that lies wholly in the strip: a 40-pixel-wide strip gives 40 / 16 = 2,
// so indexes 0 and 1 pass and 2 does not.
bool HasIcon(HBITMAP strip, int index) {
    BITMAP info = {};
    return strip && index >= 0 && GetObjectW(strip, sizeof(info), &info) &&
           info.bmWidth / kIconWidth > index && info.bmHeight >= kIconHeight;
}

}  // namespace

BalloonGeometry PlaceBalloon(int x, int y, int bodyWidth, int bodyHeight, const RECT& screen) {
    // The minimum width of 12 + 8 + 6 = 26 gives maxTip 19 and minTip 17; std::clamp below needs
    // its lower bound not to exceed its upper one.
    const int width = std::max(bodyWidth, kBalloonPointerWidth + kBalloonPointerInset + kCornerRadius);
    const int height = std::max(bodyHeight, kBalloonCorner);
    const int total = height + kBalloonPointerHeight;
    // The tip column is the base's last column; where it may lie so that the base stays off the corners.
    const int minTip = kCornerRadius + kBalloonPointerWidth - 1, maxTip = width - 1 - kCornerRadius;
    int left = x - (width - 1 - kBalloonPointerInset);
    // The left edge is applied last, so it wins when the body is wider than the screen.
    left = std::max(std::min(left, int(screen.right) - width), int(screen.left));
    // Pointing at x outranks fitting the screen. For width 100, x 1915 and a right edge of 1920,
    // left goes from 1824 to 1820, then back to 1822, because the tip may not pass column 93; two
    // columns stay off the screen.
    left = std::clamp(left, x - maxTip, x - minTip);

    BalloonGeometry g;
    // The tip row is the window's last row, hence total - 1. With total 34 and y 20 the top would
    // be -13, so on a screen starting at 0 the pointer flips and row 0 becomes the tip.
    g.pointerUp = y - (total - 1) < screen.top;
    int top = g.pointerUp ? y : y - (total - 1);
    g.window = RECT{left, top, left + width, top + total};
    g.body = g.pointerUp ? RECT{0, kBalloonPointerHeight, width, total} : RECT{0, 0, width, height};
    g.tip = POINT{x - left, g.pointerUp ? 0 : total - 1};
    return g;
}

RegionHandle BalloonRegion(const BalloonGeometry& g) {
    // CreateRoundRectRgn leaves out the right and bottom edges it is given.
    RegionHandle region(CreateRoundRectRgn(g.body.left, g.body.top, g.body.right + 1, g.body.bottom + 1,
                                           kBalloonCorner, kBalloonCorner));
    if (!region) return region;
    // The pointer row by row, from its base at the body's edge to the one-pixel tip; its side at the
    // tip column is straight.
    for (int row = 0; row < kBalloonPointerHeight; ++row) {
        // Interpolates from 12 pixels at row 0 to 1 at row 9, rounded to nearest by the added 4:
        // row 4 gives 12 - 48 / 9 = 7.
        int width =
            kBalloonPointerWidth - ((kBalloonPointerWidth - 1) * row + (kBalloonPointerHeight - 1) / 2) /
                                       (kBalloonPointerHeight - 1);
        int y = g.pointerUp ? g.body.top - 1 - row : g.body.bottom + row;
        RegionHandle line(CreateRectRgn(g.tip.x - width + 1, y, g.tip.x + 1, y + 1));
        if (line) CombineRgn(region.get(), region.get(), line.get(), RGN_OR);
    }
    return region;
}

BalloonPopup::BalloonPopup() { Popups().push_back(this); }

BalloonPopup::~BalloonPopup() {
    window_.reset();  // while the object is whole: the window's last messages still reach it
    auto& popups = Popups();
    // Leaves no dangling pointer for OnInput to follow.
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
}

bool BalloonPopup::IsShown() const { return window_ && IsWindowVisible(window_.get()); }

void BalloonPopup::Show(int x, int y, const std::wstring& text, HBITMAP iconStrip, int iconIndex,
                        bool autoHide, int displayMs) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!window_) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = kBalloonClass;
        RegisterClassExW(&wc);  // fails harmlessly when another pop-up registered it
        // Created hidden and without size; the last argument hands this object to Proc through
        // WM_NCCREATE.
        window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kBalloonClass, L"",
                                      WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this));
        if (!window_) return;
    }

    text_ = text;
    SetWindowTextW(window_.get(), text_.c_str());  // also what accessibility tools and tests read
    // Borrowed, not owned: the bitmap must stay valid as long as the balloon can be repainted.
    iconStrip_ = iconStrip;
    iconIndex_ = HasIcon(iconStrip, iconIndex) ? iconIndex : -1;
    autoHide_ = autoHide;

    // Measure the text: wrapped at kMaxTextWidth, at least one line high.
    RECT measured = {0, 0, kMaxTextWidth, 0};
    {
        WindowDc screen(nullptr);
        Selected font(screen.get(), DefaultFont());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(screen.get(), &metrics);
        if (!text_.empty())
            DrawTextW(screen.get(), text_.c_str(), int(text_.size()), &measured,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        measured.bottom = std::max(measured.bottom, LONG(metrics.tmHeight));
    }
    int iconSpace = iconIndex_ >= 0 ? kIconWidth + kIconGap : 0;
    int contentHeight = std::max(int(measured.bottom), iconIndex_ >= 0 ? kIconHeight : 0);
    // An 80 x 12 text with an icon gives a body 8 + 20 + 80 + 8 = 116 wide and 6 + 15 + 6 = 27
    // high, with the text one pixel below the icon's top.
    int bodyWidth = kPaddingX + iconSpace + measured.right + kPaddingX;
    int bodyHeight = kPaddingY + contentHeight + kPaddingY;

    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor);
    // Uses the full monitor rectangle, not the work area, so a balloon may cover the taskbar.
    geometry_ = PlaceBalloon(x, y, bodyWidth, bodyHeight, monitor.rcMonitor);
    int textLeft = geometry_.body.left + kPaddingX + iconSpace;
    int textTop = geometry_.body.top + kPaddingY + (contentHeight - int(measured.bottom)) / 2;
    textRect_ = RECT{textLeft, textTop, textLeft + measured.right, textTop + measured.bottom};

    RegionHandle region = BalloonRegion(geometry_);
    if (region && SetWindowRgn(window_.get(), region.get(), FALSE))
        region.release();  // the window owns it now

    // A timer left from an earlier Show would hide the new text too soon.
    KillTimer(window_.get(), kHideTimer);
    // The lower bound keeps a negative time from becoming a huge unsigned delay.
    if (autoHide_) SetTimer(window_.get(), kHideTimer, UINT(std::max(displayMs, 1)), nullptr);

    const RECT& w = geometry_.window;
    SetWindowPos(window_.get(), HWND_TOPMOST, w.left, w.top, w.right - w.left, w.bottom - w.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Needed when the balloon is already visible at the same place and size, where moving it alone
    // would not repaint the new text.
    InvalidateRect(window_.get(), nullptr, FALSE);
    UpdateWindow(window_.get());  // shown now, even if the caller then holds the thread
}

void BalloonPopup::Hide() {
    if (!window_) return;
    // SetTimer repeats until killed, so this also makes the timer fire just once per Show.
    KillTimer(window_.get(), kHideTimer);
    ShowWindow(window_.get(), SW_HIDE);
}

void BalloonPopup::OnInput(const MSG& message) {
    if (!IsPress(message.message)) return;
    for (BalloonPopup* popup : Popups()) {
        if (!popup->autoHide_ && popup->IsShown()) popup->Hide();
    }
}

void BalloonPopup::Paint(HDC dc) {
    RECT all = {0, 0, geometry_.window.right - geometry_.window.left,
                geometry_.window.bottom - geometry_.window.top};
    BrushHandle back(CreateSolidBrush(kBackColour));
    FillRect(dc, &all, back.get());
    // Built afresh, because the region made in Show belongs to the window after SetWindowRgn.
    RegionHandle shape = BalloonRegion(geometry_);
    BrushHandle border(CreateSolidBrush(kBorderColour));
    if (shape) FrameRgn(dc, shape.get(), border.get(), 1, 1);

    if (iconIndex_ >= 0) {
        MemoryDc source(CreateCompatibleDC(dc));
        if (source) {
            // Declared after source, so the strip is selected out before its device context is
            // deleted.
            Selected strip(source.get(), iconStrip_);
            // Per-pixel alpha: GdiAlphaBlend expects a 32-bit strip with premultiplied colours.
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            int contentHeight = geometry_.body.bottom - geometry_.body.top - 2 * kPaddingY;
            int iconTop = geometry_.body.top + kPaddingY + (contentHeight - kIconHeight) / 2;
            GdiAlphaBlend(dc, geometry_.body.left + kPaddingX, iconTop, kIconWidth, kIconHeight, source.get(),
                          iconIndex_ * kIconWidth, 0, kIconWidth, kIconHeight, blend);
        }
    }
    if (!text_.empty()) {
        Selected font(dc, DefaultFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kTextColour);
        // A copy, since DrawTextW takes a writable rectangle.
        RECT place = textRect_;
        DrawTextW(dc, text_.c_str(), int(text_.size()), &place, DT_WORDBREAK | DT_NOPREFIX);
    }
}

LRESULT CALLBACK BalloonPopup::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* popup = reinterpret_cast<BalloonPopup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE or after WM_NCDESTROY have no object to go to.
    if (!popup) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case WM_MOUSEACTIVATE:
            // A click on the balloon leaves the active window active.
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            // Paint fills the whole area, so erasing first would only flicker.
            return 1;
        case WM_TIMER:
            if (wparam == kHideTimer) popup->Hide();
            return 0;
        case WM_PAINT:
            PaintBuffered(window, [popup](HDC dc, const RECT&) { popup->Paint(dc); });
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace ui::win32
