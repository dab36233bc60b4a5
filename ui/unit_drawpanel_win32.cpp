// Drawing panels.

#include <cwchar>
#include <string>
#include <utility>

#include "ui/handle_win32.h"
#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kDrawPanelClass[] = L"OrvaneDrawPanel";

namespace {

// Drawing panel: an off-screen 32-bpp image of the panel's size that keeps everything drawn on it; the
// screen is repainted from it. Clearing puts the background picture back.
class DrawPanel final : public UnitWindow {
public:
    DrawPanel(HWND window, const CREATESTRUCTW& create, const UnitCreateArgs& args)
        : UnitWindow(window, args, false),
          width_(create.cx > 0 ? create.cx : 0),
          height_(create.cy > 0 ? create.cy : 0),
          background_(LoadPictureBitmap(desc_.pictures.normal)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_ ? width_ : 1;
        info.bmiHeader.biHeight = -(height_ ? height_ : 1);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        image_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc_.reset(CreateCompatibleDC(nullptr));
        if (!image_ || !dc_) return;
        SelectObject(dc_.get(), image_.get());
        SelectObject(dc_.get(), GetStockObject(WHITE_BRUSH));
        SetBkMode(dc_.get(), TRANSPARENT);
        SetTextColor(dc_.get(), RGB(0, 0, 0));
        SetPen(RGB(0, 0, 0), 1);
        Clear();
    }

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC screen = BeginPaint(window_, &ps);
            RECT client;
            GetClientRect(window_, &client);
            Paint(screen, client);
            EndPaint(window_, &ps);
            return 0;
        }
        return UnitWindow::Handle(message, wparam, lparam);
    }

    void Clear() {
        if (!dc_) return;
        RECT all = {0, 0, width_, height_};
        FillColour(dc_.get(), all, ColourOr(desc_.backColour, COLOR_WINDOW));
        BITMAP info = {};
        if (background_ && GetObjectW(background_, sizeof(info), &info)) {
            RECT place = FitPictureInBox(info.bmWidth, info.bmHeight, width_, height_);
            DrawPictureBitmap(dc_.get(), place.left, place.top, place.right - place.left,
                              place.bottom - place.top, background_);
        }
        Changed();
    }
    void SetPen(COLORREF colour, int width) {
        if (!dc_) return;
        PenHandle pen(CreatePen(PS_SOLID, width, colour));
        if (!pen) return;
        SelectObject(dc_.get(), pen.get());
        pen_ = std::move(pen);  // the previous pen is no longer selected, so it can go
    }
    void SetTextColour(COLORREF colour) {
        if (dc_) SetTextColor(dc_.get(), colour);
    }
    void Line(int x1, int y1, int x2, int y2) {
        if (!dc_) return;
        MoveToEx(dc_.get(), x1, y1, nullptr);
        LineTo(dc_.get(), x2, y2);
        Changed();
    }
    void Ellipse(int left, int top, int right, int bottom) {
        if (!dc_) return;
        ::Ellipse(dc_.get(), left, top, right, bottom);
        Changed();
    }
    void Text(int x, int y, const std::wstring& text) {
        if (!dc_) return;
        Selected font(dc_.get(), Font());
        TextOutW(dc_.get(), x, y, text.c_str(), int(text.size()));
        Changed();
    }

private:
    void Changed() {
        GdiFlush();
        InvalidateRect(window_, nullptr, FALSE);
    }
    void Paint(HDC dc, const RECT& client) override {
        if (dc_) {
            BitBlt(dc, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
        } else {
            FillColour(dc, client, ColourOr(desc_.backColour, COLOR_WINDOW));
        }
    }

    int width_, height_;
    HBITMAP background_;
    // Declared before the device context, so the context is deleted first and frees them.
    BitmapHandle image_;
    PenHandle pen_;
    MemoryDc dc_;
};

DrawPanel* PanelOf(HWND panel) {
    wchar_t name[32] = {};
    if (!panel || !GetClassNameW(panel, name, 32) || wcscmp(name, kDrawPanelClass) != 0) return nullptr;
    return static_cast<DrawPanel*>(UnitWindow::Of(panel));
}

HWND CreateDrawPanel(const UnitCreate& unit) { return CreateOwnUnit(unit, kDrawPanelClass, false); }

}  // namespace

const UnitKindRules kDrawPanelRules = {CreateDrawPanel, nullptr, nullptr, kDrawPanelClass,
                                       UnitProc<DrawPanel>};

void DrawPanelClear(HWND panel) {
    if (DrawPanel* p = PanelOf(panel)) p->Clear();
}
void DrawPanelSetPen(HWND panel, COLORREF colour, int width) {
    if (DrawPanel* p = PanelOf(panel)) p->SetPen(colour, width);
}
void DrawPanelSetTextColour(HWND panel, COLORREF colour) {
    if (DrawPanel* p = PanelOf(panel)) p->SetTextColour(colour);
}
void DrawPanelLine(HWND panel, int x1, int y1, int x2, int y2) {
    if (DrawPanel* p = PanelOf(panel)) p->Line(x1, y1, x2, y2);
}
void DrawPanelEllipse(HWND panel, int left, int top, int right, int bottom) {
    if (DrawPanel* p = PanelOf(panel)) p->Ellipse(left, top, right, bottom);
}
void DrawPanelText(HWND panel, int x, int y, const std::wstring& text) {
    if (DrawPanel* p = PanelOf(panel)) p->Text(x, y, text);
}

}  // namespace ui::win32
