// The window layer over Win32: registration, loading and closing windows, the units' texts and states,
// the message loop, and the window procedure, which hands what the units tell it to their kinds.

#include "ui/ui_win32.h"

#include <windowsx.h>

#include <algorithm>

#include "runtime/codepage.h"
#include "ui/balloon_win32.h"
#include "ui/pictures_win32.h"
#include "ui/unit_windows_win32.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kOwnerClass[] = L"OrvaneOwner";

// The static flag lets the first call alone register, so the instance and procedure of that call
// hold for the whole process.
void RegisterWindowClasses(HINSTANCE instance, WNDPROC proc) {
    static bool registered = false;
    if (registered) return;
    // No background brush is set, because HandleMessage paints the background itself on
    // WM_ERASEBKGND.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    // The owner gets the default procedure. It is created without a LiveWindow, and WindowProc
    // would write through that null pointer at WM_NCCREATE.
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kOwnerClass;
    RegisterClassExW(&wc);
    registered = true;
}

bool HasTextKind(UnitKind kind) { return kind != UnitKind::Timer && kind != UnitKind::Balloon; }

// A negative GetKeyState result means the key is down. The state belongs to the message being
// handled, not to the moment of the call. Left button with Shift gives 1 | 4 = 5.
int KeyStateNow() {
    int keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

std::wstring WideText(std::string_view gbk) {
    // Text ends at the first NUL, as a C string would: "ab\0cd" becomes "ab". Without a NUL, find
    // returns npos and substr keeps everything.
    gbk = gbk.substr(0, gbk.find('\0'));
    std::u16string wide = rt::GbkToUtf16(gbk);
    // Copying unit by unit keeps the text intact because wchar_t is 16 bits wide on Windows, so
    // surrogate pairs pass through as they are.
    return std::wstring(wide.begin(), wide.end());
}

std::string GbkText(std::wstring_view wide) {
    return rt::Utf16ToGbk(std::u16string(wide.begin(), wide.end()));
}

std::string WindowTextOf(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    // The extra element is for the terminator that GetWindowTextW writes. The reported length may
    // exceed the real one, so the text is then cut to the count actually copied.
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), length + 1)));
    return GbkText(text);
}

COLORREF ToColorRef(uint32_t rrggbb) {
    // COLORREF keeps red in the lowest byte, the reverse of the input: 0xFF8000 splits into 255,
    // 128, 0 and becomes 0x000080FF.
    return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

Win32Ui::Win32Ui(HINSTANCE instance)
    : instance_(instance), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    RegisterWindowClasses(instance, WindowProc);
    owner_.reset(
        CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
}

Win32Ui::~Win32Ui() {
    // Set before the first window goes, so that OnDestroyed posts no quit message during teardown.
    // Handlers for windows about to be destroyed still run from the loop below.
    shuttingDown_ = true;
    for (auto& w : open_) {
        // DestroyWindow works synchronously: WM_NCDESTROY reaches OnDestroyed, which empties this
        // very element of open_. The loop stays valid because the slot is only reset, not removed.
        if (w) DestroyWindow(w->hwnd);
    }
}

void Win32Ui::Register(WindowId id, const WindowDesc& desc, std::span<const HandlerBinding> handlers,
                       void* context) {
    size_t slot = size_t(id);
    if (slot >= registered_.size()) return;
    Registration r;
    static_cast<WindowHandlers&>(r) = ResolveHandlers(desc, handlers, context);
    r.desc = &desc;
    registered_[slot] = std::move(r);
}

// Shows the window even if its description says it starts hidden, unlike LoadWindow.
bool Win32Ui::LoadStartWindow(WindowId id) { return Load(id, true); }

bool Win32Ui::LoadWindow(WindowId id) {
    size_t slot = size_t(id);
    return slot < registered_.size() && registered_[slot].desc && Load(id, registered_[slot].desc->visible);
}

// The created handler runs before the window is shown, so what it changes is in place at the first
// paint. The result tells whether the window was built, even if that handler has closed it again.
bool Win32Ui::Load(WindowId id, bool show) {
    if (!Build(id)) return false;
    const Registration& r = registered_[size_t(id)];
    if (r.onCreated) r.onCreated(r.context, {});
    if (show) {
        // Looked up afresh because the created handler may have destroyed the window.
        if (LiveWindow* w = Live(id)) {
            ShowWindow(w->hwnd, SW_SHOW);
            // Paints at once instead of waiting for the message queue to run empty.
            UpdateWindow(w->hwnd);
        }
    }
    return true;
}

int Win32Ui::RunMessageLoop() {
    // Slots 0 and 1 keep the program running. With both empty there is nothing to wait for, and
    // GetMessageW could block for good.
    if (!open_[0] && !open_[1]) return 0;
    MSG msg = {};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. Only the first
    // leaves WM_QUIT in msg, so an error returns 0 below.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? int(msg.wParam) : 0;
}

// Posts the request instead of destroying the window directly, so a handler of that same window
// can call this and still return normally. The closing flag drops repeated calls until
// HandleMessage has dealt with the posted message.
void Win32Ui::CloseProgramWindow(WindowId id) {
    LiveWindow* w = Live(id);
    if (!w || w->closing) return;
    w->closing = true;
    PostMessageW(w->hwnd, kMsgClose, 0, 0);
}

bool Win32Ui::IsOpen(WindowId id) const { return Live(id) != nullptr; }

bool Win32Ui::IsVisible(WindowId id) {
    if (LiveWindow* w = Live(id)) return IsWindowVisible(w->hwnd) != FALSE;
    size_t slot = size_t(id);
    return slot < registered_.size() && registered_[slot].desc && registered_[slot].desc->visible;
}

void Win32Ui::SetVisible(WindowId id, bool visible) {
    if (LiveWindow* w = Live(id)) ShowWindow(w->hwnd, visible ? SW_SHOW : SW_HIDE);
}

std::string Win32Ui::GetText(Unit unit) {
    const UnitDesc* d = DescOf(unit);
    if (!d || !HasTextKind(d->kind)) return {};
    // The described text answers only while the window is not open. In an open window a unit
    // without a handle gives an empty string.
    if (!Live(unit.window)) return d->text;
    HWND h = UnitWindow(unit);
    return h ? WindowTextOf(h) : std::string();
}

void Win32Ui::SetText(Unit unit, std::string_view text) {
    if (HWND h = UnitWindow(unit)) SetWindowTextW(h, WideText(text).c_str());
}

bool Win32Ui::GetChecked(Unit unit) {
    const UnitDesc* d = DescOf(unit);
    if (!d) return false;
    if (!Live(unit.window)) return d->checked;
    HWND h = UnitWindowOf(unit, UnitKind::CheckBox);
    return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Ui::SetChecked(Unit unit, bool checked) {
    if (HWND h = UnitWindowOf(unit, UnitKind::CheckBox))
        SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Ui::GetDisabled(Unit unit) {
    const UnitDesc* d = DescOf(unit);
    if (!d) return false;
    HWND h = UnitWindow(unit);
    return h ? !IsWindowEnabled(h) : d->disabled;
}

void Win32Ui::SetDisabled(Unit unit, bool disabled) {
    LiveWindow* w = Live(unit.window);
    HWND h = UnitWindow(unit);
    if (!h) return;
    // A unit that loses its input while it holds the focus hands it to its window, so the window's
    // keys (Esc, Tab) still arrive.
    HWND focus = GetFocus();
    // Must come before EnableWindow, while the unit can still be found as the focus holder.
    // IsChild covers the combo box, where the inner edit field has the focus instead of the box.
    if (disabled && focus && (focus == h || IsChild(h, focus))) ::SetFocus(w->hwnd);
    EnableWindow(h, !disabled);
}

// The unit's live size, or its stored one when it has no window.
SIZE Win32Ui::UnitSize(Unit unit) {
    const UnitDesc* d = DescOf(unit);
    if (!d) return {0, 0};
    HWND h = UnitWindow(unit);
    if (!h) return {d->width, d->height};
    RECT rc;
    GetWindowRect(h, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

int Win32Ui::Width(Unit unit) { return UnitSize(unit).cx; }
int Win32Ui::Height(Unit unit) { return UnitSize(unit).cy; }

void Win32Ui::SetFocus(Unit unit) {
    LiveWindow* w = Live(unit.window);
    HWND h = UnitWindow(unit);
    // A disabled unit cannot take the focus (SetFocus fails on it), nor is it remembered for later.
    if (!h || !IsWindowEnabled(h)) return;
    // Remembered as the unit to get the focus back, so a window that is not active yet (or hidden)
    // gives it to this unit when it is activated.
    w->lastFocus = unit.index;
    // A unit that holds the focus already (a combo box in its edit field) keeps it: no second gain.
    HWND focus = GetFocus();
    if (GetActiveWindow() == w->hwnd && focus != h && !IsChild(h, focus)) ::SetFocus(h);
}

int Win32Ui::ComboItemCount(Unit unit) {
    const UnitDesc* d = DescOf(unit);
    if (!d || d->kind != UnitKind::ComboBox) return 0;
    if (!Live(unit.window)) return int(d->items.size());
    // An error comes back as -1 and is reported as an empty list.
    return std::max(0, int(SendMessageW(UnitWindow(unit), CB_GETCOUNT, 0, 0)));
}

std::string Win32Ui::ComboItemText(Unit unit, int index) {
    const UnitDesc* d = DescOf(unit);
    // ComboItemCount counts the described items while the window is closed and the live ones while
    // it is open, so the index is checked against the same list that is read below.
    if (!d || d->kind != UnitKind::ComboBox || index < 0 || index >= ComboItemCount(unit)) return {};
    if (!Live(unit.window)) return d->items[size_t(index)];
    HWND h = UnitWindow(unit);
    LRESULT length = SendMessageW(h, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length <= 0) return {};
    // The reported length leaves out the terminator, but CB_GETLBTEXT writes one, hence the extra
    // element. A failed copy returns -1, which is raised to 0 and yields an empty text.
    std::wstring text(size_t(length) + 1, L'\0');
    LRESULT copied = SendMessageW(h, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(size_t(std::max<LRESULT>(0, copied)));
    return GbkText(text);
}

int Win32Ui::ComboAddItem(Unit unit, std::string_view text) {
    HWND h = UnitWindowOf(unit, UnitKind::ComboBox);
    if (!h) return -1;
    std::wstring wide = WideText(text);
    return int(SendMessageW(h, CB_ADDSTRING, 0, LPARAM(wide.c_str())));
}

void Win32Ui::EditAppendText(Unit unit, std::string_view text) {
    HWND h = UnitWindowOf(unit, UnitKind::EditBox);
    if (!h) return;
    int end = GetWindowTextLengthW(h);
    SendMessageW(h, EM_SETSEL, WPARAM(end), LPARAM(end));
    std::wstring wide = WideText(text);
    SendMessageW(h, EM_REPLACESEL, FALSE, LPARAM(wide.c_str()));
    SendMessageW(h, EM_SCROLLCARET, 0, 0);
}

void Win32Ui::SetTimerInterval(Unit unit, int milliseconds) {
    const UnitDesc* d = DescOf(unit);
    LiveWindow* w = Live(unit.window);
    if (!w || !d || d->kind != UnitKind::Timer) return;
    // The timer id encodes the unit index, and the WM_TIMER case subtracts the same base to get it
    // back.
    UINT_PTR timer = UINT_PTR(kFirstControlId + unit.index);
    if (milliseconds > 0) {
        // Using an id that is already running replaces that timer and starts its interval anew, so
        // no KillTimer is needed first. Zero or a negative interval stops it.
        SetTimer(w->hwnd, timer, UINT(milliseconds), nullptr);
    } else {
        KillTimer(w->hwnd, timer);
    }
}

void Win32Ui::ClearPanel(Unit unit) {
    if (HWND h = UnitWindowOf(unit, UnitKind::DrawPanel)) DrawPanelClear(h);
}

void Win32Ui::SetPenColour(Unit unit, uint32_t colour) {
    HWND h = UnitWindowOf(unit, UnitKind::DrawPanel);
    if (!h) return;
    LiveUnit& lu = Live(unit.window)->units[size_t(unit.index)];
    lu.penColour = ToColorRef(colour);
    DrawPanelSetPen(h, lu.penColour, lu.penWidth);
}

void Win32Ui::SetPenWidth(Unit unit, int width) {
    HWND h = UnitWindowOf(unit, UnitKind::DrawPanel);
    if (!h) return;
    LiveUnit& lu = Live(unit.window)->units[size_t(unit.index)];
    lu.penWidth = width;
    DrawPanelSetPen(h, lu.penColour, lu.penWidth);
}

void Win32Ui::SetTextColour(Unit unit, uint32_t colour) {
    if (HWND h = UnitWindowOf(unit, UnitKind::DrawPanel)) DrawPanelSetTextColour(h, ToColorRef(colour));
}

void Win32Ui::DrawLine(Unit unit, int x1, int y1, int x2, int y2) {
    if (HWND h = UnitWindowOf(unit, UnitKind::DrawPanel)) DrawPanelLine(h, x1, y1, x2, y2);
}

void Win32Ui::DrawEllipse(Unit unit, int left, int top, int right, int bottom) {
    if (HWND h = UnitWindowOf(unit, UnitKind::DrawPanel)) DrawPanelEllipse(h, left, top, right, bottom);
}

void Win32Ui::DrawText(Unit unit, int x, int y, std::string_view text) {
    if (HWND h = UnitWindowOf(unit, UnitKind::DrawPanel)) DrawPanelText(h, x, y, WideText(text));
}

void Win32Ui::ShowBalloonTip(Unit balloon, int x, int y, std::string_view text, int icon, bool autoHide) {
    const UnitDesc* d = DescOf(balloon);
    LiveWindow* w = Live(balloon.window);
    if (!w || !d || d->kind != UnitKind::Balloon) return;
    // A balloon is reached through its popup object, not through a unit window handle as the other
    // kinds are.
    BalloonPopup* popup = w->units[size_t(balloon.index)].balloon.get();
    if (!popup) return;
    HBITMAP strip = d->imageList ? LoadPictureBitmap(d->imageList) : nullptr;
    popup->Show(x, y, WideText(text), strip, icon, autoHide, d->displayTime);
}

// Keeps the windows responsive by running a message loop of its own for the given time. Any
// handler may therefore run inside this call, and windows may be gone when it returns. A quit
// request does not shorten the wait.
void Win32Ui::WaitProcessingEvents(int milliseconds) {
    if (milliseconds <= 0) return;
    const DWORD start = GetTickCount();
    const DWORD span = DWORD(milliseconds);
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Kept aside and put back on the way out, for the main loop to end on.
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            if (PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32.
        DWORD elapsed = GetTickCount() - start;
        // Equality does not end the wait, so at least the full span passes. With a span of 100 and
        // 100 elapsed, the sleep below is still 100 - 100 + 1 = 1 millisecond and never zero or
        // infinite.
        if (elapsed > span) break;
        // Sleeps until a message arrives or the tick count has passed the end of the wait.
        MsgWaitForMultipleObjectsEx(0, nullptr, span - elapsed + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    if (quit) PostQuitMessage(int(quitCode));
}

int Win32Ui::ShowMessageBox(std::string_view text, unsigned style, std::string_view caption) {
    // There is no owner window to disable, so MB_TASKMODAL is added to block the thread's
    // top-level windows while the box is up.
    return MessageBoxW(nullptr, WideText(text).c_str(), WideText(caption).c_str(), style | MB_TASKMODAL);
}

void Win32Ui::SetVisualStyle(int scheme) {
    scheme_ = scheme;
    for (auto& w : open_) {
        if (w)
            RedrawWindow(w->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

int Win32Ui::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int Win32Ui::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

Point Win32Ui::CursorPos() {
    // Zeroed so that a failed query gives 0, 0 instead of leftover values.
    POINT pt = {};
    GetCursorPos(&pt);
    return {pt.x, pt.y};
}

HWND Win32Ui::WindowHandle(WindowId id) const {
    LiveWindow* w = Live(id);
    return w ? w->hwnd : nullptr;
}

HWND Win32Ui::UnitHandle(Unit unit) const { return UnitWindow(unit); }

// --- Window procedure and events ---

LRESULT CALLBACK Win32Ui::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The LiveWindow comes in as the creation parameter and is tied to the handle here. Its hwnd
    // is set at once because further messages arrive before CreateWindowExW returns, and
    // HandleMessage uses w.hwnd for them.
    if (message == WM_NCCREATE) {
        auto* w = static_cast<LiveWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        w->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(w));
    }
    auto* w = reinterpret_cast<LiveWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, when no LiveWindow is attached yet; they get
    // default handling.
    if (!w) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // Detached before the object is freed. OnDestroyed deletes the LiveWindow, so the default
        // result is fetched first and w must not be used after that call.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        w->layer->OnDestroyed(*w);
        return result;
    }
    return w->layer->HandleMessage(*w, message, wparam, lparam);
}

// Handlers run from here may nest message loops that destroy this very window; nothing after a
// handler call touches the window's state.
LRESULT Win32Ui::HandleMessage(LiveWindow& w, UINT message, WPARAM wparam, LPARAM lparam) {
    const Registration& r = registered_[size_t(w.id)];
    const WindowDesc& d = *r.desc;
    switch (message) {
        case WM_ERASEBKGND: {
            RECT rc;
            GetClientRect(w.hwnd, &rc);
            PaintBackground(w, HDC(wparam), rc, true);
            return 1;
        }
        case kMsgPaintBackground: {
            HDC dc = HDC(wparam);
            HWND child = HWND(lparam);
            POINT origin = {0, 0};
            MapWindowPoints(child, w.hwnd, &origin, 1);
            RECT rc;
            GetClientRect(child, &rc);
            OffsetRect(&rc, origin.x, origin.y);
            POINT old;
            OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
            // The unit paints into an off-screen image of its own already.
            PaintBackground(w, dc, rc, false);
            SetViewportOrgEx(dc, old.x, old.y, nullptr);
            return 1;
        }
        case WM_NCHITTEST: {
            LRESULT hit = DefWindowProcW(w.hwnd, message, wparam, lparam);
            return d.moveFreely && hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_NCLBUTTONDBLCLK:
            // A window dragged by its body never maximises on a double click.
            if (wparam == HTCAPTION && !d.maximiseBox) return 0;
            break;
        case WM_COMMAND:
            OnCommand(w, wparam, lparam);
            return 0;
        case WM_TIMER: {
            int index = int(wparam) - kFirstControlId;
            if (index >= 0 && size_t(index) < r.units.size() && r.units[size_t(index)].onTick) {
                r.units[size_t(index)].onTick(r.context, {});
            }
            return 0;
        }
        case kMsgUnitMouseDown: {
            int index = int(wparam) - kFirstControlId;
            if (index >= 0 && size_t(index) < r.units.size() && r.units[size_t(index)].onMouseDown) {
                EventArgs args;
                args.x = GET_X_LPARAM(lparam);
                args.y = GET_Y_LPARAM(lparam);
                args.keys = KeyStateNow();
                r.units[size_t(index)].onMouseDown(r.context, args);
            }
            return 0;
        }
        case kMsgTray:
            OnTrayMessage(w, lparam);
            return 0;
        case kMsgClose:
            if (w.closing) {
                w.closing = false;
                DestroyWindow(w.hwnd);
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (item.CtlType != ODT_BUTTON) break;
            DrawPushButton(w, item);
            return TRUE;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            if (LRESULT brush = ControlColour(w, message, HDC(wparam), HWND(lparam))) return brush;
            break;
        case WM_ACTIVATE:
            OnActivate(w, wparam);
            return 0;
        case WM_CLOSE:
            DestroyWindow(w.hwnd);
            return 0;
        case WM_DESTROY: {
            WindowId id = w.id;
            if (w.built && r.onDestroying) r.onDestroying(r.context, {});
            // No tray icon outlives its window.
            RemoveTrayIcon(id);
            return 0;
        }
        default:
            if (message == taskbarCreated_ && taskbarCreated_ != 0) AddTrayIconAgain(w);
            break;
    }
    return DefWindowProcW(w.hwnd, message, wparam, lparam);
}

void Win32Ui::OnCommand(LiveWindow& w, WPARAM wparam, LPARAM lparam) {
    const Registration& r = registered_[size_t(w.id)];
    const UINT code = HIWORD(wparam);
    if (lparam == 0) {
        // A pop-up menu item (an accelerator would carry code 1; the program has none).
        int item = int(LOWORD(wparam)) - kFirstMenuId;
        if (code == 0 && item >= 0 && size_t(item) < r.menu.size() && r.menu[size_t(item)]) {
            r.menu[size_t(item)](r.context, {});
        }
        return;
    }
    int index = UnitOf(w, HWND(lparam));
    if (index < 0) return;
    const UnitKindRules* rules = RulesOf(r.desc->units[size_t(index)].kind);
    UnitEvent event = rules && rules->command ? rules->command(code) : UnitEvent::None;
    const UnitHandlers& h = r.units[size_t(index)];
    Handler handler = event == UnitEvent::Click ? h.onClick : event == UnitEvent::Focus ? h.onFocus : nullptr;
    if (handler) handler(r.context, {});
}

// Turns the mouse message carried in lparam into a kind: 1 for a left click, 2 for a double click,
// 3 for a right click or the context menu. A double click also brings its button releases, so the
// handler sees 1, 2, 1.
void Win32Ui::OnTrayMessage(LiveWindow& w, LPARAM lparam) {
    const Registration& r = registered_[size_t(w.id)];
    EventArgs args;
    switch (UINT(lparam)) {
        case WM_LBUTTONUP:
            args.kind = 1;
            break;
        case WM_LBUTTONDBLCLK:
            args.kind = 2;
            break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            args.kind = 3;
            break;
        default:
            return;
    }
    if (r.onTray) r.onTray(r.context, args);
}

void Win32Ui::OnDestroyed(LiveWindow& w) {
    // Read out before the reset below, which frees w.
    size_t slot = size_t(w.id);
    open_[slot].reset();  // frees w: its fonts, icons and balloons go with it
    // Other windows do not keep the program alive: closing slot 0 while slot 1 is open goes on,
    // but closing both ends the main loop even if further windows remain.
    if (!open_[0] && !open_[1] && !shuttingDown_) PostQuitMessage(0);
}

// --- Lookups ---

Win32Ui::LiveWindow* Win32Ui::Live(WindowId id) const {
    // The pointer returned is borrowed from open_ and goes stale once the window is destroyed, so
    // callers look it up again after running a handler.
    size_t slot = size_t(id);
    return slot < open_.size() ? open_[slot].get() : nullptr;
}

Win32Ui::LiveWindow* Win32Ui::LiveOf(HWND hwnd) const {
    for (const auto& w : open_) {
        if (w && hwnd && w->hwnd == hwnd) return w.get();
    }
    return nullptr;
}

// Works whether or not the window is open, which is what lets the getters fall back on described
// values. Null stands for an unregistered window or an index out of range.
const UnitDesc* Win32Ui::DescOf(Unit unit) const {
    size_t slot = size_t(unit.window);
    if (slot >= registered_.size() || !registered_[slot].desc) return nullptr;
    const WindowDesc& d = *registered_[slot].desc;
    return unit.index >= 0 && size_t(unit.index) < d.units.size() ? &d.units[size_t(unit.index)] : nullptr;
}

// Null covers a window that is not open, an index out of range and a unit that has no window of
// its own, so callers need a single test.
HWND Win32Ui::UnitWindow(Unit unit) const {
    LiveWindow* w = Live(unit.window);
    if (!w || unit.index < 0 || size_t(unit.index) >= w->units.size()) return nullptr;
    return w->units[size_t(unit.index)].hwnd;
}

HWND Win32Ui::UnitWindowOf(Unit unit, UnitKind kind) const {
    const UnitDesc* d = DescOf(unit);
    return d && d->kind == kind ? UnitWindow(unit) : nullptr;
}

}  // namespace ui::win32
