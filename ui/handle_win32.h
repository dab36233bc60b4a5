#pragma once
// Small owners for the Win32 handles that the window layer creates: each frees its handle exactly once.

#include <windows.h>

#include <utility>

namespace ui::win32 {

template <typename H, typename Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(H handle) : handle_(handle) {}
    Owned(Owned&& other) noexcept : handle_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }

    H get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    H release() { return std::exchange(handle_, nullptr); }
    void reset(H handle = nullptr) {
        if (handle_) Free{}(handle_);
        handle_ = handle;
    }

private:
    H handle_ = nullptr;
};

struct FreeWindow {
    void operator()(HWND h) const { DestroyWindow(h); }
};
struct FreeGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct FreeIcon {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct FreeMenu {
    void operator()(HMENU h) const { DestroyMenu(h); }
};
struct FreeMemoryDc {
    void operator()(HDC h) const { DeleteDC(h); }
};

using WindowHandle = Owned<HWND, FreeWindow>;
using FontHandle = Owned<HFONT, FreeGdiObject>;
using BrushHandle = Owned<HBRUSH, FreeGdiObject>;
using BitmapHandle = Owned<HBITMAP, FreeGdiObject>;
using RegionHandle = Owned<HRGN, FreeGdiObject>;
using PenHandle = Owned<HPEN, FreeGdiObject>;
using IconHandle = Owned<HICON, FreeIcon>;
using MenuHandle = Owned<HMENU, FreeMenu>;
using MemoryDc = Owned<HDC, FreeMemoryDc>;

// A device context of a window taken with GetDC and given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects a GDI object into a device context and selects the previous one back on destruction.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Handles WM_PAINT without flicker: `paint(dc, client)` draws the whole client area into an off-screen
// bitmap, of which the invalid part is copied to the screen; straight onto the screen when no bitmap
// can be made.
template <typename PaintFunction>
void PaintBuffered(HWND window, PaintFunction&& paint) {
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    MemoryDc buffer(CreateCompatibleDC(screen));
    BitmapHandle image(CreateCompatibleBitmap(screen, client.right, client.bottom));
    if (buffer && image) {
        Selected selected(buffer.get(), image.get());
        paint(buffer.get(), client);
        BitBlt(screen, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, buffer.get(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    } else {
        paint(screen, client);
    }
    EndPaint(window, &ps);
}

}  // namespace ui::win32
