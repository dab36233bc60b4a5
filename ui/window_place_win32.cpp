// Where the layer's windows are: their position (normal, centred, minimised, maximised), their place
// on the screen, their shape, and dragging them.

#include <algorithm>

#include "ui/handle_win32.h"
#include "ui/ui_win32.h"

namespace ui::win32 {
namespace {

constexpr int kCoordinateLimit = 32627;

}  // namespace

int Win32Ui::Position(WindowId id) {
    LiveWindow* w = Live(id);
    return w ? w->position : kPositionCentred;  // as the window is built
}

void Win32Ui::SetPosition(WindowId id, int position) {
    LiveWindow* w = Live(id);
    if (!w) return;
    // Values outside the four positions count as the nearer of normal and maximised.
    w->position = std::clamp(position, int(kPositionNormal), int(kPositionMaximised));
    if (!IsWindowVisible(w->hwnd)) return;
    switch (w->position) {
        case kPositionNormal:
            ShowWindow(w->hwnd, SW_SHOWNORMAL);
            break;
        case kPositionCentred: {
            ShowWindow(w->hwnd, SW_SHOWNORMAL);
            RECT rc;
            GetWindowRect(w->hwnd, &rc);
            MoveWindow(w->hwnd, (ScreenWidth() - (rc.right - rc.left)) / 2,
                       (ScreenHeight() - (rc.bottom - rc.top)) / 2, rc.right - rc.left, rc.bottom - rc.top,
                       TRUE);
            break;
        }
        case kPositionMinimised:
            ShowWindow(w->hwnd, SW_MINIMIZE);
            break;
        default:
            ShowWindow(w->hwnd, SW_SHOWMAXIMIZED);
            break;
    }
}

int Win32Ui::Left(WindowId id) {
    if (LiveWindow* w = Live(id)) {
        RECT rc;
        GetWindowRect(w->hwnd, &rc);
        return rc.left;
    }
    const WindowDesc* d = registered_[size_t(id)].desc;
    return d ? CentredPosition(*d).first : 0;
}

int Win32Ui::Top(WindowId id) {
    if (LiveWindow* w = Live(id)) {
        RECT rc;
        GetWindowRect(w->hwnd, &rc);
        return rc.top;
    }
    const WindowDesc* d = registered_[size_t(id)].desc;
    return d ? CentredPosition(*d).second : 0;
}

void Win32Ui::SetLeft(WindowId id, int left) {
    LiveWindow* w = Live(id);
    if (!w) return;
    RECT rc;
    GetWindowRect(w->hwnd, &rc);
    MoveWindow(w->hwnd, std::clamp(left, -kCoordinateLimit, kCoordinateLimit), rc.top, rc.right - rc.left,
               rc.bottom - rc.top, TRUE);
}

void Win32Ui::SetTop(WindowId id, int top) {
    LiveWindow* w = Live(id);
    if (!w) return;
    RECT rc;
    GetWindowRect(w->hwnd, &rc);
    MoveWindow(w->hwnd, rc.left, std::clamp(top, -kCoordinateLimit, kCoordinateLimit), rc.right - rc.left,
               rc.bottom - rc.top, TRUE);
}

Rect Win32Ui::WindowScreenRect(WindowId id) {
    if (LiveWindow* w = Live(id)) {
        RECT rc;
        GetWindowRect(w->hwnd, &rc);
        return {rc.left, rc.top, rc.right, rc.bottom};
    }
    const WindowDesc* d = registered_[size_t(id)].desc;
    if (!d) return {};
    auto [x, y] = CentredPosition(*d);
    return {x, y, x + d->width, y + d->height};
}

void Win32Ui::SetRoundRectRegion(WindowId id, int left, int top, int right, int bottom, int ellipseWidth,
                                 int ellipseHeight) {
    LiveWindow* w = Live(id);
    if (!w) return;
    RegionHandle region(CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
    // On success the window owns the region.
    if (region && SetWindowRgn(w->hwnd, region.get(), TRUE)) region.release();
}

void Win32Ui::StartWindowDrag(WindowId id) {
    LiveWindow* w = Live(id);
    if (!w) return;
    // The system's move loop only runs when no unit still holds the mouse from its own button press.
    if (GetCapture()) ReleaseCapture();
    SendMessageW(w->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

std::pair<int, int> Win32Ui::CentredPosition(const WindowDesc& desc) const {
    return {(GetSystemMetrics(SM_CXSCREEN) - desc.width) / 2,
            (GetSystemMetrics(SM_CYSCREEN) - desc.height) / 2};
}

}  // namespace ui::win32
