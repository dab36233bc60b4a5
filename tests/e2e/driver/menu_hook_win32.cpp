// Loaded by the test driver into the program's process to read what only that process can: a message
// hook that answers the driver's "read your menu" message with the items of a pop-up menu, and its
// "font row" message with the row that a combo box's font gives a list of itself, written into a
// shared memory block that the driver created.

#include <windows.h>

namespace {

const wchar_t kMessageName[] = L"OrvaneE2EReadMenu";
const wchar_t kFontRowName[] = L"OrvaneE2EFontRow";
const wchar_t kMappingName[] = L"Local\\OrvaneE2EMenuItems";
constexpr DWORD kMappingBytes = 65536;
constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU

// One line per item: flags ("s" separator, "g" greyed, "c" checked, "-" none), a tab, the caption.
void WriteItems(HWND menuWindow) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kMappingName);
    if (!mapping) return;
    auto* out = static_cast<wchar_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMappingBytes));
    if (out) {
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
        UnmapViewOfFile(out);
    }
    CloseHandle(mapping);
}

// The list row of a fresh combo box with the combo box's font, which that font's handle is valid for
// only here, as decimal digits.
void WriteFontRow(HWND combo) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kMappingName);
    if (!mapping) return;
    auto* out = static_cast<wchar_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMappingBytes));
    if (out) {
        HWND plain = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWN, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
        SendMessageW(plain, WM_SETFONT, WPARAM(SendMessageW(combo, WM_GETFONT, 0, 0)), FALSE);
        LRESULT row = SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0);
        DestroyWindow(plain);
        wsprintfW(out, L"%d", int(row));
        UnmapViewOfFile(out);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK MenuHookProc(int code, WPARAM wparam, LPARAM lparam) {
    static const UINT readMenu = RegisterWindowMessageW(kMessageName);
    static const UINT fontRow = RegisterWindowMessageW(kFontRowName);
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (message->message == readMenu) WriteItems(message->hwnd);
        if (message->message == fontRow) WriteFontRow(message->hwnd);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
