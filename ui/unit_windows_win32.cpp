// The custom unit windows: labels, transparent labels, picture boxes, picture buttons, group boxes and the
// drawing panel. Every unit paints itself completely (WM_ERASEBKGND does nothing) into an off-screen
// image that is then copied to the screen in one go, so nothing flickers when the clock ticks or a text
// changes.

#include "ui/unit_windows_win32.h"

#include <windowsx.h>

#include <cwchar>
#include <memory>
#include <string>

#include "ui/font_win32.h"
#include "ui/handle_win32.h"
#include "ui/pictures_win32.h"

namespace ui::win32 {

const wchar_t kLabelClass[] = L"OrvaneLabel";
const wchar_t kTransLabelClass[] = L"OrvaneTransLabel";
const wchar_t kPicBoxClass[] = L"OrvanePicBox";
const wchar_t kPicBtnClass[] = L"OrvanePicBtn";
const wchar_t kDrawPanelClass[] = L"OrvaneDrawPanel";
const wchar_t kGroupBoxClass[] = L"OrvaneGroupBox";

namespace {

const UnitDesc kNoDesc = {};

COLORREF ColourOr(uint32_t rgb, int systemColour) {
    if (rgb == kNoColour) return GetSysColor(systemColour);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
    BrushHandle brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

std::wstring WindowText(HWND window) {
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// DrawText flags for a unit's text: its alignment; one line (vertically centred when asked) unless it
// wraps into lines from the top. Ampersands are shown as they are.
UINT TextFormat(const UnitDesc& desc) {
    UINT format = DT_NOPREFIX;
    format |= desc.align == HAlign::Centre ? DT_CENTER : desc.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
    if (desc.wrap) return format | DT_WORDBREAK;
    return format | DT_SINGLELINE | (desc.vcentre ? DT_VCENTER : 0);
}

// Paints what lies behind a unit into dc (in the unit's coordinates): the face colour, then whatever
// the parent paints there.
void PaintParentBackground(HWND window, HDC dc, const RECT& client) {
    FillColour(dc, client, GetSysColor(COLOR_BTNFACE));
    int saved = SaveDC(dc);
    SendMessageW(GetParent(window), kMsgPaintBackground, WPARAM(dc), LPARAM(window));
    RestoreDC(dc, saved);
}

// The state and behaviour that all custom units share. One object per window, made at WM_NCCREATE and
// deleted at WM_NCDESTROY.
class UnitWindow {
public:
    UnitWindow(HWND window, const UnitCreateArgs& args, bool canDrag)
        : window_(window),
          desc_(args.desc ? *args.desc : kNoDesc),
          font_(args.font),
          dragsWindow_(canDrag && args.moveFreely) {}
    virtual ~UnitWindow() = default;
    UnitWindow(const UnitWindow&) = delete;
    UnitWindow& operator=(const UnitWindow&) = delete;

    virtual LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
            case WM_PAINT:
                PaintBuffered(window_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
                return 0;
            case WM_PRINTCLIENT: {
                RECT client;
                GetClientRect(window_, &client);
                Paint(HDC(wparam), client);
                return 0;
            }
            case WM_ERASEBKGND:
                return 1;
            case WM_SETTEXT: {
                LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
                InvalidateRect(window_, nullptr, FALSE);
                return result;
            }
            case WM_ENABLE:
                InvalidateRect(window_, nullptr, FALSE);
                return 0;
            case WM_SETFONT:
                font_ = HFONT(wparam);
                if (LOWORD(lparam)) InvalidateRect(window_, nullptr, FALSE);
                return 0;
            case WM_GETFONT:
                return LRESULT(font_);
            case WM_NCHITTEST:
                if (dragsWindow_) return HTTRANSPARENT;
                break;
        }
        return DefWindowProcW(window_, message, wparam, lparam);
    }

protected:
    // Paints the whole unit into dc, whose origin is the unit's top-left corner.
    virtual void Paint(HDC dc, const RECT& client) = 0;

    HFONT Font() const { return font_ ? font_ : DefaultFont(); }
    COLORREF TextColour() const {
        return IsWindowEnabled(window_) ? ColourOr(desc_.textColour, COLOR_WINDOWTEXT)
                                        : GetSysColor(COLOR_GRAYTEXT);
    }
    void DrawUnitText(HDC dc, RECT rect) {
        std::wstring text = WindowText(window_);
        if (text.empty()) return;
        Selected font(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, TextColour());
        DrawTextW(dc, text.c_str(), int(text.size()), &rect, TextFormat(desc_));
    }

    HWND window_;
    const UnitDesc& desc_;

private:
    HFONT font_;
    bool dragsWindow_;
};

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

// Picture button: drawn only from its pictures (normal, mouse over, pressed, disabled; a missing one
// falls back to a milder state). Clicks when the left button is released inside it after a press in
// it, or on Space (released) and Enter; tells its parent with WM_COMMAND / BN_CLICKED.
class PicBtn final : public UnitWindow {
public:
    PicBtn(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args)
        : UnitWindow(window, args, false),
          normal_(LoadPictureBitmap(desc_.pictures.normal)),
          hover_(LoadPictureBitmap(desc_.pictures.hover)),
          pressed_(LoadPictureBitmap(desc_.pictures.pressed)),
          disabled_(LoadPictureBitmap(desc_.pictures.disabled)) {}

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_GETDLGCODE:
                return DLGC_BUTTON;
            case WM_LBUTTONDOWN:
                if (GetFocus() != window_) SetFocus(window_);
                SetCapture(window_);
                captured_ = true;
                SetState(inside_, true);
                return 0;
            case WM_MOUSEMOVE:
                if (!tracking_) {
                    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window_, 0};
                    tracking_ = TrackMouseEvent(&track);
                }
                SetState(inside_, Inside(lparam));
                return 0;
            case WM_MOUSELEAVE:
                tracking_ = false;
                if (!captured_) SetState(inside_, false);
                return 0;
            case WM_LBUTTONUP: {
                if (!captured_) return 0;
                bool click = Inside(lparam);
                SetState(inside_, click);
                ReleaseCapture();  // WM_CAPTURECHANGED clears captured_
                if (click) Click();
                return 0;
            }
            case WM_CAPTURECHANGED:
                if (captured_) {
                    captured_ = false;
                    InvalidateRect(window_, nullptr, FALSE);
                }
                return 0;
            case WM_CANCELMODE:
                if (captured_) ReleaseCapture();
                return 0;
            case WM_KEYDOWN:
                if (wparam != VK_SPACE && wparam != VK_RETURN) break;
                if (!(lparam & (1 << 30))) {  // not an auto-repeat
                    if (wparam == VK_SPACE) SetState(keyDown_, true);
                    if (wparam == VK_RETURN) Click();
                }
                return 0;
            case WM_KEYUP:
                if (wparam != VK_SPACE) break;
                if (keyDown_) {
                    SetState(keyDown_, false);
                    Click();
                }
                return 0;
            case WM_KILLFOCUS:
                SetState(keyDown_, false);
                break;
            case WM_ENABLE:
                if (!wparam) {
                    if (captured_) ReleaseCapture();
                    keyDown_ = false;
                    inside_ = false;
                    tracking_ = false;  // a pending leave report may never come; arm it afresh
                }
                break;
            case BM_CLICK:
                Click();
                return 0;
        }
        return UnitWindow::Handle(message, wparam, lparam);
    }

private:
    bool Inside(LPARAM lparam) const {
        RECT client;
        GetClientRect(window_, &client);
        POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        return PtInRect(&client, point);
    }
    void SetState(bool& flag, bool value) {
        if (flag == value) return;
        flag = value;
        InvalidateRect(window_, nullptr, FALSE);
    }
    // The parent's handler may run a nested message loop or destroy the button: nothing of this object
    // is used after the notification.
    void Click() {
        if (!IsWindowEnabled(window_)) return;
        SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), BN_CLICKED),
                     LPARAM(window_));
    }
    HBITMAP Current() const {
        if (!IsWindowEnabled(window_)) return disabled_ ? disabled_ : normal_;
        if (keyDown_ || (captured_ && inside_)) return pressed_ ? pressed_ : hover_ ? hover_ : normal_;
        if (inside_ && hover_) return hover_;
        return normal_;
    }
    void Paint(HDC dc, const RECT& client) override {
        PaintParentBackground(window_, dc, client);
        HBITMAP picture = Current();
        BITMAP info = {};
        if (picture && GetObjectW(picture, sizeof(info), &info))
            DrawPictureBitmap(dc, 0, 0, info.bmWidth, info.bmHeight, picture);
    }

    HBITMAP normal_, hover_, pressed_, disabled_;
    bool inside_ = false;    // the pointer is over the button
    bool captured_ = false;  // a left press began on the button and has not been released
    bool keyDown_ = false;   // Space is held down
    bool tracking_ = false;  // TrackMouseEvent will report the pointer leaving
};

// Group box: its background, an etched frame whose top runs through the middle of the caption line,
// and the caption in the top border. Children are positioned in it and clipped to it; what they tell
// their parent is passed on to the group box's own parent.
class GroupBox final : public UnitWindow {
public:
    GroupBox(HWND window, const CREATESTRUCTW&, const UnitCreateArgs& args)
        : UnitWindow(window, args, true) {}

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_CREATE:
                // Painting the box must never draw over its children.
                SetWindowLongPtrW(window_, GWL_STYLE,
                                  GetWindowLongPtrW(window_, GWL_STYLE) | WS_CLIPCHILDREN);
                return 0;
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_DRAWITEM:
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case kMsgUnitMouseDown:
                return SendMessageW(GetParent(window_), message, wparam, lparam);
            case kMsgPaintBackground: {
                // The parent is told too; the box's own part then covers the child's area, since the
                // box is opaque.
                HDC dc = HDC(wparam);
                int saved = SaveDC(dc);
                SendMessageW(GetParent(window_), message, wparam, lparam);
                RestoreDC(dc, saved);
                POINT origin = {0, 0};
                MapWindowPoints(HWND(lparam), window_, &origin, 1);
                saved = SaveDC(dc);
                OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
                RECT client;
                GetClientRect(window_, &client);
                Paint(dc, client);
                RestoreDC(dc, saved);
                return 1;
            }
        }
        return UnitWindow::Handle(message, wparam, lparam);
    }

private:
    void Paint(HDC dc, const RECT& client) override {
        COLORREF back = ColourOr(desc_.backColour, COLOR_BTNFACE);
        FillColour(dc, client, back);
        Selected font(dc, Font());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        RECT frame = client;
        frame.top += metrics.tmHeight / 2;
        if (frame.bottom > frame.top) DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::wstring caption = WindowText(window_);
        if (caption.empty()) return;
        RECT text = {0, 0, 0, 0};
        DrawTextW(dc, caption.c_str(), int(caption.size()), &text, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // The caption sits in a gap of the frame, two pixels of background on either side.
        RECT gap = {6, 0, 6 + text.right + 4, metrics.tmHeight};
        FillColour(dc, gap, back);
        RECT place = {8, 0, 8 + text.right, metrics.tmHeight};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, TextColour());
        DrawTextW(dc, caption.c_str(), int(caption.size()), &place, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    }
};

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

UnitWindow* UnitOf(HWND window) { return reinterpret_cast<UnitWindow*>(GetWindowLongPtrW(window, 0)); }

template <typename T>
LRESULT CALLBACK UnitProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto& create = *reinterpret_cast<const CREATESTRUCTW*>(lparam);
        const auto* args = static_cast<const UnitCreateArgs*>(create.lpCreateParams);
        auto* unit = new T(window, create, args ? *args : UnitCreateArgs{&kNoDesc, nullptr, false});
        SetWindowLongPtrW(window, 0, LONG_PTR(static_cast<UnitWindow*>(unit)));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    UnitWindow* unit = UnitOf(window);
    if (!unit) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, 0, 0);
        delete unit;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return unit->Handle(message, wparam, lparam);
}

DrawPanel* PanelOf(HWND panel) {
    wchar_t name[32] = {};
    if (!panel || !GetClassNameW(panel, name, 32) || wcscmp(name, kDrawPanelClass) != 0) return nullptr;
    return static_cast<DrawPanel*>(UnitOf(panel));
}

}  // namespace

void RegisterUnitClasses(HINSTANCE instance) {
    struct Class {
        const wchar_t* name;
        WNDPROC proc;
    };
    const Class classes[] = {
        {kLabelClass, UnitProc<Label>},         {kTransLabelClass, UnitProc<TransLabel>},
        {kPicBoxClass, UnitProc<PicBox>},       {kPicBtnClass, UnitProc<PicBtn>},
        {kDrawPanelClass, UnitProc<DrawPanel>}, {kGroupBoxClass, UnitProc<GroupBox>},
    };
    for (const Class& c : classes) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);  // a second registration fails harmlessly: the class is there
    }
}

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
