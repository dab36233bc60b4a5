// Building live windows and their units from the stored descriptions.

#include "ui/ui_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/balloon_win32.h"
#include "ui/font_win32.h"
#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

// The two control behaviours below replace the control's window procedure and keep the one they
// replaced in a property of the control, so no common-controls library has to be loaded for them.
constexpr wchar_t kPreviousProcProperty[] = L"OrvanePreviousProc";

void Subclass(HWND hwnd, WNDPROC proc) {
    SetPropW(
        hwnd, kPreviousProcProperty,
        reinterpret_cast<HANDLE>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc))));
}

// Passes a message on to the replaced procedure; at WM_NCDESTROY the control gets that procedure back.
LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPreviousProcProperty));
    if (message == WM_NCDESTROY) {
        RemovePropW(hwnd, kPreviousProcProperty);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return CallWindowProcW(previous, hwnd, message, wparam, lparam);
}

// Typed input of a digits-only edit box: printable characters other than 0-9 and '-' are dropped;
// control keys (Backspace, Ctrl+V, ...) pass, and pasted text is not filtered.
LRESULT CALLBACK DigitFilterProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_CHAR || message == WM_IME_CHAR) && wparam >= 0x20 && wparam != 0x7F &&
        !(wparam >= '0' && wparam <= '9') && wparam != '-') {
        return 0;
    }
    return CallPrevious(hwnd, message, wparam, lparam);
}

// Push buttons are drawn by the layer; this keeps their mouse-over state for the drawing.
LRESULT CALLBACK HotTrackProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEMOVE:
            if (!GetPropW(hwnd, kHotProperty)) {
                SetPropW(hwnd, kHotProperty, HANDLE(1));
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
        case WM_NCDESTROY:
            RemovePropW(hwnd, kHotProperty);
            if (message == WM_MOUSELEAVE) InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
    }
    return CallPrevious(hwnd, message, wparam, lparam);
}

constexpr int kDefaultListRows = 8;

bool SameFont(const FontDesc& a, const FontDesc& b) {
    return std::strcmp(a.face ? a.face : "", b.face ? b.face : "") == 0 && a.height == b.height &&
           a.bold == b.bold && a.gb2312 == b.gb2312;
}

int TextHeight(HFONT font) {
    WindowDc dc(nullptr);
    Selected selected(dc.get(), font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight;
}

// The rows of a combo box's list one pixel taller than its font's own row; set after the font, which
// resets them. Windows sets the list's rows through the combo box (CB_SETITEMHEIGHT with 0). Wine
// takes that only from owner-drawn combo boxes and answers CB_ERR; there the list itself is told
// (LB_SETITEMHEIGHT sets every row of a list that does not draw rows of its own heights).
void SetListRowHeight(HWND combo) {
    LRESULT row = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    if (row <= 0 || SendMessageW(combo, CB_SETITEMHEIGHT, 0, row + 1) != CB_ERR) return;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info) && info.hwndList) {
        SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, row + 1);
    }
}

const wchar_t* CustomClass(UnitKind kind) {
    switch (kind) {
        case UnitKind::TransLabel:
            return kTransLabelClass;
        case UnitKind::Label:
            return kLabelClass;
        case UnitKind::PicBox:
            return kPicBoxClass;
        case UnitKind::PicBtn:
            return kPicBtnClass;
        case UnitKind::DrawPanel:
            return kDrawPanelClass;
        case UnitKind::GroupBox:
            return kGroupBoxClass;
        default:
            return nullptr;
    }
}

}  // namespace

bool Win32Ui::Build(WindowId id) {
    size_t slot = size_t(id);
    if (slot >= registered_.size() || !registered_[slot].desc || open_[slot]) return false;
    const WindowDesc& d = *registered_[slot].desc;

    auto live = std::make_unique<LiveWindow>();
    live->layer = this;
    live->id = id;
    live->units.resize(d.units.size());
    live->background = d.backgroundPicture ? LoadPictureBitmap(d.backgroundPicture) : nullptr;
    LiveWindow* w = live.get();
    open_[slot] = std::move(live);

    DWORD style = WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (d.captionBar) {
        style |= WS_CAPTION;
        if (d.systemMenu) style |= WS_SYSMENU;
        if (d.minimiseBox) style |= WS_MINIMIZEBOX;
        if (d.maximiseBox) style |= WS_MAXIMIZEBOX;
    } else {
        style |= WS_POPUP;
    }
    // A window owned by the hidden owner gets no taskbar button; one without owner has its own.
    HWND owner = nullptr;
    if (d.ownTaskbarButton) {
        exStyle |= WS_EX_APPWINDOW;
    } else {
        owner = owner_.get();
    }
    auto [x, y] = CentredPosition(d);
    HWND hwnd = CreateWindowExW(exStyle, kWindowClass, WideText(d.title).c_str(), style, x, y, d.width,
                                d.height, owner, nullptr, instance_, w);
    if (!hwnd) {
        open_[slot].reset();
        return false;
    }

    if (d.icon) {
        std::string bytes = ResourceBytes(d.icon);
        w->bigIcon.reset(IconFromIconFile(bytes, GetSystemMetrics(SM_CXICON)));
        w->smallIcon.reset(IconFromIconFile(bytes, GetSystemMetrics(SM_CXSMICON)));
        if (w->bigIcon) SendMessageW(hwnd, WM_SETICON, ICON_BIG, LPARAM(w->bigIcon.get()));
        if (w->smallIcon) SendMessageW(hwnd, WM_SETICON, ICON_SMALL, LPARAM(w->smallIcon.get()));
    }

    for (size_t i = 0; i < d.units.size(); ++i) {
        UnitKind kind = d.units[i].kind;
        if (kind == UnitKind::Balloon) {
            w->units[i].balloon = std::make_unique<BalloonPopup>();
        } else if (kind != UnitKind::Timer && !CreateUnit(*w, int(i), 0)) {
            DestroyWindow(hwnd);  // frees the window's state
            return false;
        }
    }
    FixStackingOrder(*w);
    StartTimers(*w);
    w->built = true;
    return true;
}

HWND Win32Ui::CreateUnit(LiveWindow& w, int index, int depth) {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    const UnitDesc& u = d.units[size_t(index)];
    LiveUnit& lu = w.units[size_t(index)];
    if (lu.hwnd) return lu.hwnd;

    // A unit inside a group box is the group box's child, so the group box is built first.
    HWND parent = w.hwnd;
    if (u.parent >= 0) {
        if (size_t(u.parent) >= d.units.size() || d.units[size_t(u.parent)].kind != UnitKind::GroupBox ||
            depth > int(d.units.size())) {
            std::fprintf(stderr, "window layer: unit \"%s\" names a parent that is no group box\n", u.name);
            std::fflush(stderr);
            std::abort();
        }
        parent = CreateUnit(w, u.parent, depth + 1);
        if (!parent) return nullptr;
    }

    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (u.visible) style |= WS_VISIBLE;
    if (u.disabled) style |= WS_DISABLED;
    if (u.tabStop) style |= WS_TABSTOP;
    DWORD exStyle = 0;
    HMENU id = reinterpret_cast<HMENU>(UINT_PTR(kFirstControlId + index));
    HFONT font = FontFor(w, u.font);
    std::wstring text = WideText(u.text);
    int height = u.height;
    HWND h = nullptr;

    switch (u.kind) {
        case UnitKind::EditBox: {
            if (u.multiline) {
                style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
                if (!u.hideSelection) style |= ES_NOHIDESEL;
            } else {
                style |= ES_AUTOHSCROLL;
                // Never lower than one line of its font inside the edges.
                height = std::max(height, TextHeight(font) + 2 * GetSystemMetrics(SM_CYEDGE));
            }
            style |= u.align == HAlign::Centre ? ES_CENTER : u.align == HAlign::Right ? ES_RIGHT : ES_LEFT;
            if (u.edge == Edge::Static) exStyle |= WS_EX_STATICEDGE;
            if (u.edge == Edge::Sunken) exStyle |= WS_EX_CLIENTEDGE;
            h = CreateWindowExW(exStyle, L"EDIT", text.c_str(), style, u.left, u.top, u.width, height, parent,
                                id, instance_, nullptr);
            if (!h) return nullptr;
            SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
            // 0 lifts the control's default limit of some 30,000 characters.
            SendMessageW(h, EM_SETLIMITTEXT, WPARAM(std::max(u.maxLength, 0)), 0);
            if (u.digitsOnly) Subclass(h, DigitFilterProc);
            break;
        }
        case UnitKind::ComboBox: {
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
            // The height of a drop-down combo box is how far its open list reaches below its top.
            // Without a reach of its own the list has room for some rows; the system shortens it to
            // the items there are.
            int reach =
                u.listHeight > 0 ? u.listHeight : u.height + kDefaultListRows * (TextHeight(font) + 3);
            h = CreateWindowExW(0, L"COMBOBOX", L"", style, u.left, u.top, u.width, std::max(reach, u.height),
                                parent, id, instance_, nullptr);
            if (!h) return nullptr;
            SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
            SendMessageW(h, CB_LIMITTEXT, WPARAM(std::max(u.maxLength, 0)), 0);
            SetListRowHeight(h);
            for (const char* item : u.items) {
                std::wstring wide = WideText(item);
                SendMessageW(h, CB_ADDSTRING, 0, LPARAM(wide.c_str()));
            }
            if (!u.items.empty() && std::strcmp(u.items[0], u.text) == 0) {
                SendMessageW(h, CB_SETCURSEL, 0, 0);
            } else {
                SetWindowTextW(h, text.c_str());
            }
            break;
        }
        case UnitKind::CheckBox:
        case UnitKind::PushButton: {
            if (u.kind == UnitKind::CheckBox) {
                style |= BS_AUTOCHECKBOX;
                style |= u.align == HAlign::Centre  ? BS_CENTER
                         : u.align == HAlign::Right ? BS_RIGHT
                                                    : BS_LEFT;
            } else {
                style |= BS_OWNERDRAW;
            }
            if (*u.onFocus) style |= BS_NOTIFY;
            h = CreateWindowExW(0, L"BUTTON", text.c_str(), style, u.left, u.top, u.width, u.height, parent,
                                id, instance_, nullptr);
            if (!h) return nullptr;
            SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
            if (u.kind == UnitKind::CheckBox && u.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
            if (u.kind == UnitKind::PushButton) Subclass(h, HotTrackProc);
            break;
        }
        default: {
            const wchar_t* cls = CustomClass(u.kind);
            if (!cls) return nullptr;
            if (u.kind == UnitKind::GroupBox) style |= WS_CLIPCHILDREN;
            bool drags =
                u.kind == UnitKind::Label || u.kind == UnitKind::PicBox || u.kind == UnitKind::GroupBox;
            UnitCreateArgs args = {&u, font, d.moveFreely && drags};
            h = CreateWindowExW(0, cls, text.c_str(), style, u.left, u.top, u.width, u.height, parent, id,
                                instance_, &args);
            break;
        }
    }
    lu.hwnd = h;
    return h;
}

// The font of a unit: its own, else the window's, else the default user-interface font. Equal fonts
// of one window are made once and live as long as the window.
HFONT Win32Ui::FontFor(LiveWindow& w, const FontDesc& unitFont) {
    const FontDesc& f = unitFont.face ? unitFont : registered_[size_t(w.id)].desc->font;
    if (!f.face) return DefaultFont();
    for (const FontEntry& e : w.fonts) {
        if (SameFont(e.desc, f)) return e.font.get();
    }
    LOGFONTW lf = {};
    lf.lfHeight = -f.height;  // negative: the character height
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = f.gb2312 ? GB2312_CHARSET : DEFAULT_CHARSET;
    std::wstring face = WideText(f.face);
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    FontHandle font(CreateFontIndirectW(&lf));
    if (!font) return DefaultFont();
    HFONT result = font.get();
    w.fonts.push_back({f, std::move(font)});
    return result;
}

// Stacking order: the first unit of the table lies on top. Each unit in turn goes to the bottom of
// its siblings, which leaves them in table order from top to bottom.
void Win32Ui::FixStackingOrder(LiveWindow& w) {
    for (const LiveUnit& lu : w.units) {
        if (lu.hwnd) SetWindowPos(lu.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Ui::StartTimers(LiveWindow& w) {
    const WindowDesc& d = *registered_[size_t(w.id)].desc;
    for (size_t i = 0; i < d.units.size(); ++i) {
        if (d.units[i].kind == UnitKind::Timer && d.units[i].interval > 0) {
            SetTimer(w.hwnd, UINT_PTR(kFirstControlId + int(i)), UINT(d.units[i].interval), nullptr);
        }
    }
}

}  // namespace ui::win32
