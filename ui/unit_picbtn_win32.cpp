// Picture buttons.

#include <windowsx.h>

#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {

const wchar_t kPicBtnClass[] = L"OrvanePicBtn";

namespace {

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

HWND CreatePicBtn(const UnitCreate& unit) { return CreateOwnUnit(unit, kPicBtnClass, false); }

}  // namespace

const UnitKindRules kPicBtnRules = {CreatePicBtn, ButtonEvent, nullptr, kPicBtnClass, UnitProc<PicBtn>};

}  // namespace ui::win32
