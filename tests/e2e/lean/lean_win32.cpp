// The yardstick of the benchmarks: a lean plain-Win32 program with the content of orvane.exe's main
// window and nothing more. A borderless 280 x 366 window, centred, with the same 21 child windows in the
// same places (labels, edit boxes, picture boxes and buttons as owner-drawn buttons, a combo box, four
// check boxes, a one-pixel group line), one font for all of them, a tray icon, a one-second tick that
// writes the time into an edit box and redraws an 80 x 80 clock, and the two-second one-shot timer.
// Closed with WM_CLOSE or Esc.

#include <windows.h>

#include <shellapi.h>

#include <cmath>
#include <cwchar>

namespace {

// Lies in the WM_APP range, so it cannot collide with system messages. WindowProc has no case for
// it, so the icon's mouse events end in DefWindowProcW.
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1, kOnceTimer = 2;
// Fixed ids for the two children that the tick looks up with GetDlgItem. They stay below 200,
// where WM_CREATE starts numbering the rest.
constexpr int kClockId = 100, kTimeBoxId = 101;

// Selects the window class and styles in CreateControl; several kinds share one system class and
// differ only in style bits.
enum Kind { kLabel, kEdit, kPicture, kPictureButton, kCombo, kCheck, kLine, kClock };

// Positions are client pixels of the parent, which has no border, so they are also offsets from
// the window's corner.
struct Control {
    Kind kind;
    int left, top, width, height;
    const wchar_t* text;
};

// The main window's child windows, in its layout's order.
constexpr Control kControls[] = {
    {kLabel, 37, 8, 112, 16, L"Orvane v 3.0"},
    {kEdit, 58, 247, 28, 16, L"60"},
    {kClock, 176, 240, 80, 80, L""},
    {kPicture, 9, 5, 20, 20, L""},
    {kPictureButton, 168, 132, 94, 28, L""},
    {kPictureButton, 22, 132, 94, 28, L""},
    {kLabel, 16, 83, 60, 22, L"local"},
    {kLabel, 16, 42, 60, 22, L"server"},
    {kEdit, 84, 83, 180, 22, L""},
    {kEdit, 84, 42, 180, 22, L""},
    {kLabel, 13, 183, 64, 20, L"servers"},
    {kPictureButton, 215, 1, 26, 17, L""},
    {kPictureButton, 240, 1, 36, 17, L""},
    {kLine, 7, 171, 265, 1, L""},
    {kCombo, 77, 183, 192, 20, L"time.example"},
    {kCheck, 14, 220, 189, 20, L"try the next server"},
    {kCheck, 15, 246, 153, 20, L"calibrate after"},
    {kCheck, 15, 271, 109, 20, L"leave"},
    {kCheck, 15, 297, 109, 20, L"start at log-on"},
    {kLabel, 14, 329, 256, 24, L"www.orvane.com"},
    {kPictureButton, 188, 1, 27, 17, L""},
};
// Indices into kControls, to be adjusted whenever entries are inserted or reordered: 1 is the edit
// box holding "60", 8 the empty one at (84, 83).
constexpr int kSecondsIndex = 1, kSystemTimeIndex = 8;

// WM_SETFONT hands over no ownership, so this handle must exist before the main window is created
// and outlive its controls.
HFONT font;

// Drawn off screen, then copied in one go; the off-screen bitmap is made once and kept, as a lean
// program would.
struct OffScreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
    ~OffScreen() {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
    }
} offScreen;

// Expects a client rectangle, whose left and top are 0, so right and bottom serve as the size. The
// first call fixes the bitmap's size for all later ones, which suits a clock that is never
// resized.
void DrawClock(HDC dc, const RECT& area) {
    const int width = area.right, height = area.bottom;
    if (!offScreen.dc) {
        offScreen.dc = CreateCompatibleDC(dc);
        // Made from the window's DC, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and a bitmap compatible with it would have no colours.
        offScreen.bitmap = CreateCompatibleBitmap(dc, width, height);
        SelectObject(offScreen.dc, offScreen.bitmap);
    }
    HDC memory = offScreen.dc;
    FillRect(memory, &area, HBRUSH(GetStockObject(WHITE_BRUSH)));
    Ellipse(memory, 2, 2, width - 2, height - 2);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const double pi = 3.14159265358979323846;
    // Radians clockwise from 12 o'clock. The hour hand also moves with the minutes: 6:30 gives 6.5
    // * pi / 6, or 195 degrees.
    const double angles[3] = {(now.wHour % 12 + now.wMinute / 60.0) * pi / 6, now.wMinute * pi / 30,
                              now.wSecond * pi / 30};
    const double lengths[3] = {0.5, 0.7, 0.85};
    const int cx = width / 2, cy = height / 2;
    for (int i = 0; i < 3; ++i) {
        // LineTo moves the current position to its end point, so each hand has to return to the
        // centre first. At 3:00 on the 80 x 80 face the hour hand ends at (40 + 0.5 * 40, 40) =
        // (60, 40); the cosine is subtracted because y grows downwards.
        MoveToEx(memory, cx, cy, nullptr);
        LineTo(memory, cx + int(std::sin(angles[i]) * lengths[i] * cx),
               cy - int(std::cos(angles[i]) * lengths[i] * cy));
    }
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

LRESULT CALLBACK ClockProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Reports the background as erased, since DrawClock covers the whole area; erasing first would
    // only flicker.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT area;
        GetClientRect(hwnd, &area);
        DrawClock(dc, area);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND CreateControl(HWND parent, HINSTANCE instance, const Control& c, int id) {
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, exStyle = 0;
    switch (c.kind) {
        case kLabel:
            break;
        case kEdit:
            cls = L"EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case kPicture:
            style |= SS_BLACKRECT;
            break;
        case kPictureButton:
            cls = L"BUTTON";
            style |= BS_OWNERDRAW;
            break;
        case kCombo:
            cls = L"COMBOBOX";
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
            break;
        case kCheck:
            cls = L"BUTTON";
            style |= BS_AUTOCHECKBOX | WS_TABSTOP;
            break;
        case kLine:
            style |= SS_ETCHEDHORZ;
            break;
        case kClock:
            cls = L"LeanClock";
            break;
    }
    // A combo box's creation height includes its drop-down list, so the table's 20 would leave the
    // list no room.
    const int height = c.kind == kCombo ? 200 : c.height;
    HWND hwnd = CreateWindowExW(exStyle, cls, c.text, style, c.left, c.top, c.width, height, parent,
                                HMENU(INT_PTR(id)), instance, nullptr);
    SendMessageW(hwnd, WM_SETFONT, WPARAM(font), FALSE);
    if (c.kind == kCombo) SetWindowTextW(hwnd, c.text);  // a combo box takes no text on creation
    return hwnd;
}

// The shell identifies an icon by hWnd and uID together, so adding and deleting both start from
// this record.
NOTIFYICONDATAW TrayRecord(HWND hwnd) {
    NOTIFYICONDATAW record = {};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = hwnd;
    record.uID = 1;
    return record;
}

void WriteTime(HWND hwnd) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[32];
    // The result has 19 characters, as in "2012-09-29 12:00:14", and fits the buffer with its
    // terminator.
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    SetWindowTextW(GetDlgItem(hwnd, kTimeBoxId), text);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            HINSTANCE instance = reinterpret_cast<CREATESTRUCTW*>(lparam)->hInstance;
            int next = 200;
            HWND delayBox = nullptr;
            for (int i = 0; i < int(sizeof kControls / sizeof kControls[0]); ++i) {
                const Control& c = kControls[i];
                // The clock gets 100, the time box 101, and the other 19 children 200 to 218 in
                // table order.
                int id = c.kind == kClock ? kClockId : i == kSystemTimeIndex ? kTimeBoxId : next++;
                HWND control = CreateControl(hwnd, instance, c, id);
                // The seconds box stands in a gap of the check box made after it, above that box.
                if (i == kSecondsIndex) delayBox = control;
            }
            SetWindowPos(delayBox, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // Fills the box at once, as the first tick comes only after a second.
            WriteTime(hwnd);
            NOTIFYICONDATAW record = TrayRecord(hwnd);
            record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
            record.uCallbackMessage = kTrayMessage;
            record.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
            wcscpy(record.szTip, L"lean");
            Shell_NotifyIconW(NIM_ADD, &record);
            SetTimer(hwnd, kTickTimer, 1000, nullptr);
            SetTimer(hwnd, kOnceTimer, 2000, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wparam == kOnceTimer) {
                // Windows timers repeat until killed, so this makes the timer fire once.
                KillTimer(hwnd, kOnceTimer);
            } else {
                WriteTime(hwnd);
                // Only marks the clock as dirty; ClockProc draws it when WM_PAINT arrives.
                InvalidateRect(GetDlgItem(hwnd, kClockId), nullptr, FALSE);
            }
            return 0;
        // Owner-drawn buttons send this to their parent. The stock brush needs no deletion.
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            FillRect(item->hDC, &item->rcItem, HBRUSH(GetStockObject(GRAY_BRUSH)));
            return TRUE;
        }
        case WM_KEYDOWN:
            if (wparam == VK_ESCAPE) DestroyWindow(hwnd);
            return 0;
        // Esc calls DestroyWindow directly and WM_CLOSE gets there through DefWindowProcW, so both
        // ways out pass here. The icon is removed while the window handle still identifies it.
        case WM_DESTROY: {
            NOTIFYICONDATAW record = TrayRecord(hwnd);
            Shell_NotifyIconW(NIM_DELETE, &record);
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    // A negative height asks for 12 pixels of character height, not cell height. The font must
    // precede CreateWindowExW, which runs WM_CREATE and so creates the controls before it returns.
    font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"\x5B8B\x4F53");  // SimSun
    WNDCLASSW clock = {};
    clock.lpfnWndProc = ClockProc;
    clock.hInstance = instance;
    clock.lpszClassName = L"LeanClock";
    // Has to be registered before the main window is created, because WM_CREATE makes a child of
    // this class.
    RegisterClassW(&clock);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system colour index passed as a class brush needs 1 added, so that index 0 differs from a
    // null brush.
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"LeanWindow";
    RegisterClassW(&wc);
    const int width = 280, height = 366;
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // WS_CLIPCHILDREN keeps the parent's background painting off the children.
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"lean", WS_POPUP | WS_CLIPCHILDREN, left, top, width,
                                height, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; the comparison ends the loop on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Key messages go to the focused window, often a child control, so Esc is caught here
        // before WindowProc could miss it.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) DestroyWindow(hwnd);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(font);
    return 0;
}
