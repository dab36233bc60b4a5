// Loaded by the test driver into the program's process to read what only that process can: a message
// hook that answers the driver's "read your menu" message with the items of a pop-up menu, its "font
// row" message with the row that a combo box's font gives a list of itself, and "measure your
// captions" sent to a window with its units' caption extents in their own fonts (a font handle means
// something only in the process that made it), each written into a shared memory block that the
// driver created.

#include <windows.h>

namespace {

const wchar_t kMessageName[] = L"OrvaneE2EReadMenu";
const wchar_t kFontRowName[] = L"OrvaneE2EFontRow";
const wchar_t kMappingName[] = L"Local\\OrvaneE2EMenuItems";
constexpr DWORD kMappingBytes = 65536;
constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU

// Hands the shared memory block that the driver created to `write`, which fills it with a
// zero-terminated answer of at most kMappingBytes.
template <typename Write>
void WriteAnswer(Write&& write) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kMappingName);
    if (!mapping) return;
    if (auto* out = static_cast<wchar_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMappingBytes))) {
        write(out);
        UnmapViewOfFile(out);
    }
    CloseHandle(mapping);
}

// One line per item: flags ("s" separator, "g" greyed, "c" checked, "-" none), a tab, the caption.
void WriteItems(HWND menuWindow) {
    WriteAnswer([&](wchar_t* out) {
        const size_t room = kMappingBytes / sizeof(wchar_t) - 1;
        size_t used = 0;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenu, 0, 0));
        int count = menu ? GetMenuItemCount(menu) : -1;
        for (int i = 0; i < count; ++i) {
            wchar_t caption[256] = {};
            MENUITEMINFOW item = {};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
            item.dwTypeData = caption;
            item.cch = 255;
            if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &item)) continue;
            wchar_t flags[4] = {};
            int n = 0;
            if (item.fType & MFT_SEPARATOR) flags[n++] = L's';
            if (item.fState & MFS_GRAYED) flags[n++] = L'g';
            if (item.fState & MFS_CHECKED) flags[n++] = L'c';
            if (n == 0) flags[n++] = L'-';
            auto append = [&](const wchar_t* p) {
                for (; *p && used < room; ++p) out[used++] = *p;
            };
            append(flags);
            append(L"\t");
            append(caption);
            append(L"\n");
        }
        out[used] = L'\0';
    });
}

// The list row of a fresh combo box with the combo box's font, which that font's handle is valid for
// only here, as decimal digits.
void WriteFontRow(HWND combo) {
    WriteAnswer([&](wchar_t* out) {
        HWND plain = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWN, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
        SendMessageW(plain, WM_SETFONT, WPARAM(SendMessageW(combo, WM_GETFONT, 0, 0)), FALSE);
        LRESULT row = SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0);
        DestroyWindow(plain);
        wsprintfW(out, L"%d", int(row));
    });
}

const wchar_t kMeasureName[] = L"OrvaneE2EMeasureCaptions";

// A first line with the screen's DPI and the check box width of the system; then one line per child
// window with a caption (check boxes, and the layer's labels): control id, class, client width and
// height, the text's height, the first character's left bearing (where its ink starts in its cell),
// the end of each character's cell from the caption's start (comma-separated), and the caption,
// separated by tabs.
void WriteCaptions(HWND window) {
    WriteAnswer([&](wchar_t* out) {
        const size_t room = kMappingBytes / sizeof(wchar_t) - 1;
        size_t used = 0;
        auto append = [&](const wchar_t* p) {
            for (; *p && used < room; ++p) out[used++] = *p;
        };
        wchar_t line[512];
        HDC screen = GetDC(nullptr);
        wsprintfW(line, L"%d\t%d\n", GetDeviceCaps(screen, LOGPIXELSY), GetSystemMetrics(SM_CXMENUCHECK));
        ReleaseDC(nullptr, screen);
        append(line);
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t cls[64] = {}, text[256] = {};
            GetClassNameW(child, cls, 64);
            LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            bool checkBox =
                lstrcmpiW(cls, L"Button") == 0 && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
            bool label = lstrcmpW(cls, L"OrvaneLabel") == 0 || lstrcmpW(cls, L"OrvaneTransLabel") == 0;
            int length = GetWindowTextW(child, text, 256);
            if (!(checkBox || label) || length == 0) continue;
            RECT client = {};
            GetClientRect(child, &client);
            HDC dc = GetDC(child);
            HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(child, WM_GETFONT, 0, 0)));
            int ends[256] = {};
            SIZE size = {};
            GetTextExtentExPointW(dc, text, length, 0, nullptr, ends, &size);
            ABC first = {};
            GetCharABCWidthsW(dc, text[0], text[0], &first);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            wsprintfW(line, L"%d\t%s\t%ld\t%ld\t%ld\t%d\t", GetDlgCtrlID(child), cls, client.right,
                      client.bottom, size.cy, first.abcA);
            append(line);
            for (int i = 0; i < length; ++i) {
                wsprintfW(line, i ? L",%d" : L"%d", ends[i]);
                append(line);
            }
            append(L"\t");
            append(text);
            append(L"\n");
        }
        out[used] = L'\0';
    });
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK MenuHookProc(int code, WPARAM wparam, LPARAM lparam) {
    static const UINT readMenu = RegisterWindowMessageW(kMessageName);
    static const UINT fontRow = RegisterWindowMessageW(kFontRowName);
    static const UINT measure = RegisterWindowMessageW(kMeasureName);
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (message->message == readMenu) WriteItems(message->hwnd);
        if (message->message == fontRow) WriteFontRow(message->hwnd);
        if (message->message == measure) WriteCaptions(message->hwnd);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
