// What the kinds of units share: the base of the layer's own unit windows, their registration, the
// replaced window procedures of standard controls, and the lookup of a kind's rules.

#include "ui/unit_windows_win32.h"

#include <cwchar>

#include "ui/font_win32.h"
#include "ui/handle_win32.h"

namespace ui::win32 {
namespace {

const UnitDesc kNoDesc = {};

// The replaced window procedure of a subclassed standard control.
constexpr wchar_t kPreviousProcProperty[] = L"OrvanePreviousProc";

// DrawText flags for a unit's text: its alignment; one line (vertically centred when asked) unless it
// wraps into lines from the top. Ampersands are shown as they are.
UINT TextFormat(const UnitDesc& desc) {
    UINT format = DT_NOPREFIX;
    format |= desc.align == HAlign::Centre ? DT_CENTER : desc.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
    if (desc.wrap) return format | DT_WORDBREAK;
    return format | DT_SINGLELINE | (desc.vcentre ? DT_VCENTER : 0);
}

}  // namespace

const UnitCreateArgs kNoUnitArgs = {&kNoDesc, nullptr, false};

const UnitKindRules* RulesOf(UnitKind kind) {
    switch (kind) {
        case UnitKind::EditBox:
            return &kEditBoxRules;
        case UnitKind::ComboBox:
            return &kComboBoxRules;
        case UnitKind::CheckBox:
            return &kCheckBoxRules;
        case UnitKind::PushButton:
            return &kPushButtonRules;
        case UnitKind::PicBtn:
            return &kPicBtnRules;
        case UnitKind::Label:
            return &kLabelRules;
        case UnitKind::TransLabel:
            return &kTransLabelRules;
        case UnitKind::GroupBox:
            return &kGroupBoxRules;
        case UnitKind::DrawPanel:
            return &kDrawPanelRules;
        case UnitKind::PicBox:
            return &kPicBoxRules;
        default:
            return nullptr;
    }
}

void RegisterUnitClasses(HINSTANCE instance) {
    for (const UnitKindRules* rules :
         {&kLabelRules, &kTransLabelRules, &kPicBoxRules, &kPicBtnRules, &kDrawPanelRules, &kGroupBoxRules}) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = rules->proc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = rules->windowClass;
        RegisterClassExW(&wc);  // a second registration fails harmlessly: the class is there
    }
}

HWND CreateOwnUnit(const UnitCreate& unit, const wchar_t* windowClass, bool drags) {
    const UnitDesc& u = unit.desc;
    UnitCreateArgs args = {&u, unit.font, unit.moveFreely && drags};
    return CreateWindowExW(0, windowClass, WideText(u.text).c_str(), unit.style, u.left, u.top, u.width,
                           u.height, unit.parent, reinterpret_cast<HMENU>(UINT_PTR(unit.id)), unit.instance,
                           &args);
}

namespace {

int MeasureTextHeight(HFONT font) {
    WindowDc dc(nullptr);
    Selected selected(dc.get(), font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight;
}

}  // namespace

// Most units have the program's default font, which lives as long as the program: measured once.
int TextHeight(HFONT font) {
    if (font == DefaultFont()) {
        static const int defaultHeight = MeasureTextHeight(DefaultFont());
        return defaultHeight;
    }
    return MeasureTextHeight(font);
}

ControlColours FieldColours(const UnitDesc& desc, const ColourQuery& query) {
    ControlColours c = {
        desc.textColour != kNoColour ? ToColorRef(desc.textColour) : query.palette.controlText,
        desc.backColour != kNoColour ? ToColorRef(desc.backColour) : query.palette.controlBack};
    if (query.message == WM_CTLCOLORSTATIC && !IsWindowEnabled(query.control))
        c.text = GetSysColor(COLOR_GRAYTEXT);
    return c;
}

UnitEvent ButtonEvent(UINT code) {
    if (code == BN_CLICKED) return UnitEvent::Click;
    if (code == BN_SETFOCUS) return UnitEvent::Focus;
    return UnitEvent::None;
}

void Subclass(HWND hwnd, WNDPROC proc) {
    SetPropW(
        hwnd, kPreviousProcProperty,
        reinterpret_cast<HANDLE>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc))));
}

LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPreviousProcProperty));
    if (message == WM_NCDESTROY) {
        RemovePropW(hwnd, kPreviousProcProperty);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return CallWindowProcW(previous, hwnd, message, wparam, lparam);
}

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

void PaintParentBackground(HWND window, HDC dc, const RECT& client) {
    FillColour(dc, client, GetSysColor(COLOR_BTNFACE));
    int saved = SaveDC(dc);
    SendMessageW(GetParent(window), kMsgPaintBackground, WPARAM(dc), LPARAM(window));
    RestoreDC(dc, saved);
}

UnitWindow::UnitWindow(HWND window, const UnitCreateArgs& args, bool canDrag)
    : window_(window),
      desc_(args.desc ? *args.desc : kNoDesc),
      font_(args.font),
      dragsWindow_(canDrag && args.moveFreely) {}

UnitWindow* UnitWindow::Of(HWND window) {
    return reinterpret_cast<UnitWindow*>(GetWindowLongPtrW(window, 0));
}

LRESULT UnitWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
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

HFONT UnitWindow::Font() const { return font_ ? font_ : DefaultFont(); }

COLORREF UnitWindow::TextColour() const {
    return IsWindowEnabled(window_) ? ColourOr(desc_.textColour, COLOR_WINDOWTEXT)
                                    : GetSysColor(COLOR_GRAYTEXT);
}

void UnitWindow::DrawUnitText(HDC dc, RECT rect) {
    std::wstring text = WindowText(window_);
    if (text.empty()) return;
    Selected font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColour());
    DrawTextW(dc, text.c_str(), int(text.size()), &rect, TextFormat(desc_));
}

}  // namespace ui::win32
