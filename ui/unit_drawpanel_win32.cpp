// Drawing panels.

#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ui/handle_win32.h"
#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kDrawPanelClass[] = L"OrvaneDrawPanel";

namespace {

// Drawing panel: an off-screen 32-bpp image of the panel's size that keeps everything drawn on it; the
// screen is repainted from it. Clearing puts the background back: the panel's colour and picture, drawn
// once into an image of their own. Pens are made when a line first needs them and kept, and the screen
// is invalidated once for all the drawing between two paints.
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
        blank_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc_.reset(CreateCompatibleDC(nullptr));
        blankDc_.reset(CreateCompatibleDC(nullptr));
        if (!image_ || !blank_ || !dc_ || !blankDc_) {
            dc_.reset(nullptr);
            return;
        }
        SelectObject(dc_.get(), image_.get());
        SelectObject(dc_.get(), GetStockObject(WHITE_BRUSH));
        SetBkMode(dc_.get(), TRANSPARENT);
        SetTextColor(dc_.get(), RGB(0, 0, 0));
        SelectObject(blankDc_.get(), blank_.get());
        DrawBackground(blankDc_.get());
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
        BitBlt(dc_.get(), 0, 0, width_, height_, blankDc_.get(), 0, 0, SRCCOPY);
        Changed();
    }
    // The pen of the next line or ellipse.
    void SetPen(COLORREF colour, int width) {
        penColour_ = colour;
        penWidth_ = width;
    }
    void SetTextColour(COLORREF colour) {
        if (dc_) SetTextColor(dc_.get(), colour);
    }
    void Line(int x1, int y1, int x2, int y2) {
        if (!dc_) return;
        SelectPen();
        MoveToEx(dc_.get(), x1, y1, nullptr);
        LineTo(dc_.get(), x2, y2);
        Changed();
    }
    void Ellipse(int left, int top, int right, int bottom) {
        if (!dc_) return;
        SelectPen();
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
    struct KeptPen {
        COLORREF colour;
        int width;
        PenHandle pen;
    };
    // More pens than the clock ever asks for; past this the oldest that is not in use goes.
    static constexpr size_t kMostPens = 8;

    void DrawBackground(HDC dc) {
        RECT all = {0, 0, width_, height_};
        FillColour(dc, all, ColourOr(desc_.backColour, COLOR_WINDOW));
        BITMAP info = {};
        if (background_ && GetObjectW(background_, sizeof(info), &info)) {
            RECT place = FitPictureInBox(info.bmWidth, info.bmHeight, width_, height_);
            DrawPictureBitmap(dc, place.left, place.top, place.right - place.left, place.bottom - place.top,
                              background_);
        }
    }
    void SelectPen() {
        if (selected_ < pens_.size() && pens_[selected_].colour == penColour_ &&
            pens_[selected_].width == penWidth_) {
            return;
        }
        size_t found = 0;
        while (found < pens_.size() &&
               !(pens_[found].colour == penColour_ && pens_[found].width == penWidth_)) {
            ++found;
        }
        if (found == pens_.size()) {
            PenHandle pen(CreatePen(PS_SOLID, penWidth_, penColour_));
            if (!pen) return;
            if (pens_.size() >= kMostPens) {
                const size_t oldest = selected_ == 0 ? 1 : 0;
                pens_.erase(pens_.begin() + ptrdiff_t(oldest));
                if (selected_ > oldest && selected_ < pens_.size() + 1) --selected_;
            }
            pens_.push_back({penColour_, penWidth_, std::move(pen)});
            found = pens_.size() - 1;
        }
        SelectObject(dc_.get(), pens_[found].pen.get());
        selected_ = found;
    }
    // One invalidation for everything drawn until the next paint.
    void Changed() {
        if (invalidated_) return;
        InvalidateRect(window_, nullptr, FALSE);
        invalidated_ = true;
    }
    void Paint(HDC dc, const RECT& client) override {
        invalidated_ = false;
        if (dc_) {
            BitBlt(dc, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
        } else {
            FillColour(dc, client, ColourOr(desc_.backColour, COLOR_WINDOW));
        }
    }

    int width_, height_;
    HBITMAP background_;
    COLORREF penColour_ = RGB(0, 0, 0);
    int penWidth_ = 1;
    bool invalidated_ = false;
    // Declared before the device contexts, so the contexts are deleted first and free them.
    BitmapHandle image_;
    BitmapHandle blank_;
    std::vector<KeptPen> pens_;
    size_t selected_ = SIZE_MAX;  // index in pens_ of the pen selected into dc_
    MemoryDc dc_;
    MemoryDc blankDc_;
};

// The unit object behind a window of the layer's own, when it is a drawing panel: the calls leave
// every other window alone. (The object's type says so without asking the system for the class name.)
DrawPanel* PanelOf(HWND panel) { return panel ? dynamic_cast<DrawPanel*>(UnitWindow::Of(panel)) : nullptr; }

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
