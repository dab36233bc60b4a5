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

bool SameFont(const FontDesc& a, const FontDesc& b) {
    return std::strcmp(a.face ? a.face : "", b.face ? b.face : "") == 0 && a.height == b.height &&
           a.bold == b.bold && a.gb2312 == b.gb2312;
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

    const UnitKindRules* rules = RulesOf(u.kind);
    if (!rules) return nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (u.visible) style |= WS_VISIBLE;
    if (u.disabled) style |= WS_DISABLED;
    if (u.tabStop) style |= WS_TABSTOP;
    lu.hwnd = rules->create(
        {u, parent, kFirstControlId + index, style, FontFor(w, u.font), d.moveFreely, instance_});
    return lu.hwnd;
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
