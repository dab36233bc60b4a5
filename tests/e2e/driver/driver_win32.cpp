// Test driver for the end-to-end tests: a console program run in the same wine prefix and desktop as
// orvane.exe. It finds the program's windows, reports their geometry, styles, region and units, and
// drives units by control id. Each command is one line of tab-separated UTF-8 words, on the command
// line (driver.exe COMMAND ARG...) or, one per line, on standard input; each answer is one line of
// UTF-8 JSON on standard output.
//
//   windows [PID]                 the top-level windows (of one process)
//   find TITLE [CLASS]            the first top-level window with exactly that title
//   wait TITLE TIMEOUT_MS         waits until a visible top-level window with that title exists
//   gone HWND TIMEOUT_MS          waits until the window no longer exists
//   info HWND                     rectangle, styles, owner, visibility, region, focus of its thread
//   controls HWND                 every descendant window with its control id, class, text and state
//   ctl HWND ID                   one descendant by control id
//   waitctl HWND ID PROP VALUE TIMEOUT_MS   waits until text/enabled/checked/visible has the value
//   click HWND ID                 posts BM_CLICK to the unit (its own thread runs the click)
//   settext HWND ID TEXT          WM_SETTEXT on the unit (for a combo box: its edit text)
//   command HWND ID               posts WM_COMMAND(ID, BN_CLICKED) to the window (message box buttons)
//   close HWND                    posts WM_CLOSE to the window
//   msgboxes                      the visible message boxes (#32770) with their texts and buttons
//   menus                         the visible pop-up menus (#32768) with their items (menu_hook.dll)
//   captions HWND                 the screen's DPI and the system's check box width in the window's
//                                 process, and each check box or label caption among its children,
//                                 measured there in its own font: cell ends of its characters and
//                                 the first one's left bearing (menu_hook.dll)
//   tray HWND UID                 whether the notification area holds the icon (HWND, UID)
//   traydelete HWND UID           removes that icon from the notification area (NIM_DELETE)
//   broadcast NAME                posts the registered message NAME to every top-level window
//   clipboard TEXT                puts TEXT on the clipboard
//   combolist HWND ID             a combo box's list: its row height and the row its font gives; while
//                                 it is open, the list window and its rectangle
//   taskbar                       the buttons of the desktop's taskbar
//   traytips                      the tooltip texts of the notification area's icons
//   timed_click HWND ID TIMEOUT_MS   clicks a unit that disables itself while it works and measures
//                                 the milliseconds until it is enabled again
//   quit                          ends the driver

// clang-format off
#include <windows.h>
#include <commctrl.h>  // these need windows.h before them
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

// A JSON object built member by member.
class Json {
public:
    Json& Add(const char* key, const std::string& raw) {
        if (!body_.empty()) body_ += ",";
        body_ += Quote(key) + ":" + raw;
        return *this;
    }
    Json& Str(const char* key, const std::wstring& value) { return Add(key, Quote(Utf8(value))); }
    Json& Str(const char* key, const std::string& utf8) { return Add(key, Quote(utf8)); }
    Json& Int(const char* key, long long value) { return Add(key, std::to_string(value)); }
    Json& Bool(const char* key, bool value) { return Add(key, value ? "true" : "false"); }
    Json& Rect(const char* key, const RECT& r) {
        char text[64];
        std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
        return Add(key, text);
    }
    std::string Text() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

std::string Array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

long long Handle(HWND hwnd) { return static_cast<long long>(reinterpret_cast<UINT_PTR>(hwnd)); }
HWND ToHwnd(const std::string& s) {
    return reinterpret_cast<HWND>(UINT_PTR(std::strtoull(s.c_str(), nullptr, 0)));
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// The window's text through WM_GETTEXT, with a time-out so that a busy program does not hold us.
std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return {};
    }
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    text.resize(size_t(copied));
    return text;
}

struct TopLevel {
    HWND hwnd;
    DWORD pid;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    reinterpret_cast<std::vector<TopLevel>*>(param)->push_back({hwnd, pid});
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

std::vector<TopLevel> TopLevelWindows() {
    std::vector<TopLevel> found;
    EnumWindows(CollectTopLevel, LPARAM(&found));
    return found;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> found;
    EnumChildWindows(parent, CollectChild, LPARAM(&found));
    return found;
}

// The title as the system stores it, without sending a message: a window whose program is still
// starting and does not yet handle messages answers at once.
std::wstring StoredTitle(HWND hwnd) {
    wchar_t title[512] = {};
    InternalGetWindowText(hwnd, title, 512);
    return title;
}

HWND FindTop(const std::wstring& title, const std::wstring& cls, bool visibleOnly) {
    for (const TopLevel& w : TopLevelWindows()) {
        if (visibleOnly && !IsWindowVisible(w.hwnd)) continue;
        if (!cls.empty() && ClassOf(w.hwnd) != cls) continue;
        if (StoredTitle(w.hwnd) == title) return w.hwnd;
    }
    return nullptr;
}

HWND FindControl(HWND window, int id) {
    for (HWND child : Descendants(window)) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

bool IsButtonClass(const std::wstring& cls) { return lstrcmpiW(cls.c_str(), L"Button") == 0; }

std::string ControlJson(HWND child) {
    std::wstring cls = ClassOf(child);
    RECT r = {};
    GetWindowRect(child, &r);
    Json j;
    j.Int("hwnd", Handle(child))
        .Int("id", GetDlgCtrlID(child))
        .Int("parentId", GetDlgCtrlID(GetParent(child)))
        .Str("class", cls)
        .Str("text", TextOf(child))
        .Rect("rect", r)
        .Bool("visible", IsWindowVisible(child))
        .Bool("enabled", IsWindowEnabled(child))
        .Int("style", GetWindowLongW(child, GWL_STYLE))
        .Int("exstyle", GetWindowLongW(child, GWL_EXSTYLE));
    if (IsButtonClass(cls)) {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
        j.Bool("checked", state == BST_CHECKED);
    }
    if (lstrcmpiW(cls.c_str(), L"ComboBox") == 0) {
        DWORD_PTR count = 0;
        SendMessageTimeoutW(child, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
        j.Int("count", LONG_PTR(count));
        std::vector<std::string> items;
        for (WPARAM i = 0; i < WPARAM(count); ++i) {
            DWORD_PTR length = 0;
            SendMessageTimeoutW(child, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 2000, &length);
            std::wstring item(size_t(length) + 1, L'\0');
            DWORD_PTR copied = 0;
            SendMessageTimeoutW(child, CB_GETLBTEXT, i, LPARAM(item.data()), SMTO_ABORTIFHUNG, 2000, &copied);
            item.resize(LONG_PTR(copied) > 0 ? size_t(copied) : 0);
            items.push_back(Quote(Utf8(item)));
        }
        j.Add("items", Array(items));
    }
    return j.Text();
}

// The focus and the active window of the thread that owns the window.
void AddFocus(Json& j, HWND hwnd) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
    if (GetGUIThreadInfo(tid, &info)) {
        j.Int("focusHwnd", Handle(info.hwndFocus))
            .Int("focusId", info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0)
            .Str("focusClass", info.hwndFocus ? ClassOf(info.hwndFocus) : std::wstring())
            .Int("activeHwnd", Handle(info.hwndActive));
    }
    j.Int("foreground", Handle(GetForegroundWindow()));
}

std::string InfoJson(HWND hwnd) {
    Json j;
    if (!IsWindow(hwnd)) return j.Bool("exists", false).Text();
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    RECT r = {}, client = {};
    GetWindowRect(hwnd, &r);
    GetClientRect(hwnd, &client);
    HWND owner = GetWindow(hwnd, GW_OWNER);
    j.Bool("exists", true)
        .Int("hwnd", Handle(hwnd))
        .Int("pid", pid)
        .Str("class", ClassOf(hwnd))
        .Str("title", TextOf(hwnd))
        .Rect("rect", r)
        .Rect("client", client)
        .Int("style", GetWindowLongW(hwnd, GWL_STYLE))
        .Int("exstyle", GetWindowLongW(hwnd, GWL_EXSTYLE))
        .Bool("visible", IsWindowVisible(hwnd))
        .Bool("enabled", IsWindowEnabled(hwnd))
        .Bool("iconic", IsIconic(hwnd))
        .Int("owner", Handle(owner))
        .Bool("ownerVisible", owner && IsWindowVisible(owner))
        .Int("parent", Handle(GetAncestor(hwnd, GA_PARENT)));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(hwnd, region);
    j.Int("regionKind", kind);
    if (kind != ERROR) {
        RECT box = {};
        GetRgnBox(region, &box);
        j.Rect("regionBox", box);
        // Corner pixels show whether the corners are cut.
        int w = r.right - r.left, h = r.bottom - r.top;
        std::vector<std::string> inside;
        const POINT points[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
        for (const POINT& p : points) inside.push_back(PtInRegion(region, p.x, p.y) ? "true" : "false");
        j.Add("regionCornersAndCentre", Array(inside));
    }
    DeleteObject(region);
    AddFocus(j, hwnd);
    return j.Text();
}

std::string WindowsJson(DWORD pidFilter) {
    std::vector<std::string> items;
    for (const TopLevel& w : TopLevelWindows()) {
        if (pidFilter && w.pid != pidFilter) continue;
        RECT r = {};
        GetWindowRect(w.hwnd, &r);
        items.push_back(Json()
                            .Int("hwnd", Handle(w.hwnd))
                            .Int("pid", w.pid)
                            .Str("class", ClassOf(w.hwnd))
                            .Str("title", StoredTitle(w.hwnd))
                            .Bool("visible", IsWindowVisible(w.hwnd))
                            .Int("owner", Handle(GetWindow(w.hwnd, GW_OWNER)))
                            .Rect("rect", r)
                            .Text());
    }
    return Json().Add("windows", Array(items)).Text();
}

std::string MessageBoxesJson() {
    std::vector<std::string> boxes;
    for (const TopLevel& w : TopLevelWindows()) {
        if (!IsWindowVisible(w.hwnd) || ClassOf(w.hwnd) != L"#32770") continue;
        std::vector<std::string> texts, buttons;
        for (HWND child : Descendants(w.hwnd)) {
            std::wstring cls = ClassOf(child);
            if (IsButtonClass(cls)) {
                buttons.push_back(Json().Int("id", GetDlgCtrlID(child)).Str("text", TextOf(child)).Text());
            } else if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
                std::wstring text = TextOf(child);
                if (!text.empty()) texts.push_back(Quote(Utf8(text)));
            }
        }
        boxes.push_back(Json()
                            .Int("hwnd", Handle(w.hwnd))
                            .Int("pid", w.pid)
                            .Str("title", TextOf(w.hwnd))
                            .Int("owner", Handle(GetWindow(w.hwnd, GW_OWNER)))
                            .Int("style", GetWindowLongW(w.hwnd, GWL_STYLE))
                            .Int("exstyle", GetWindowLongW(w.hwnd, GWL_EXSTYLE))
                            .Add("texts", Array(texts))
                            .Add("buttons", Array(buttons))
                            .Text());
    }
    return Json().Add("boxes", Array(boxes)).Text();
}

// Asks menu_hook.dll (beside the driver) a question that only the process of the window can answer:
// the hook is set into the window's thread for the time of one message, the registered message
// QUESTION, and writes its answer into a shared memory block.
bool AskInProcess(HWND window, const wchar_t* question, std::wstring& answer) {
    wchar_t path[MAX_PATH + 16] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    lstrcpyW(slash ? slash + 1 : path, L"menu_hook.dll");
    HMODULE dll = LoadLibraryW(path);
    if (!dll) return false;
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "MenuHookProc")));
    const DWORD bytes = 65536;
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes,
                                        L"Local\\OrvaneE2EMenuItems");
    auto* view =
        mapping ? static_cast<wchar_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes)) : nullptr;
    bool ok = false;
    if (proc && view) {
        view[0] = L'\0';
        DWORD tid = GetWindowThreadProcessId(window, nullptr);
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, dll, tid);
        if (hook) {
            DWORD_PTR result = 0;
            ok = SendMessageTimeoutW(window, RegisterWindowMessageW(question), 0, 0, SMTO_ABORTIFHUNG, 3000,
                                     &result) != 0;
            UnhookWindowsHookEx(hook);
        }
        answer = view;
    }
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    FreeLibrary(dll);
    return ok;
}

// The items of the menu that a pop-up menu window (#32768) shows; only the process that owns the menu
// can read it.
bool ReadMenuItems(HWND menuWindow, std::vector<std::string>& items) {
    std::wstring text;
    if (!AskInProcess(menuWindow, L"OrvaneE2EReadMenu", text)) return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end - start);
        start = end == std::wstring::npos ? text.size() : end + 1;
        size_t tab = line.find(L'\t');
        std::wstring flags = line.substr(0, tab), caption = line.substr(tab + 1);
        items.push_back(Json()
                            .Str("text", caption)
                            .Bool("separator", flags.find(L's') != std::wstring::npos)
                            .Bool("grayed", flags.find(L'g') != std::wstring::npos)
                            .Bool("checked", flags.find(L'c') != std::wstring::npos)
                            .Text());
    }
    return true;
}

// Measures the captions of a window's children in the window's own process, where their font handles
// are valid: one line per caption.
std::string CaptionsJson(HWND window) {
    std::wstring text;
    bool ok = AskInProcess(window, L"OrvaneE2EMeasureCaptions", text);
    if (!ok || text.empty()) return Json().Str("error", "the captions could not be measured").Text();
    // Lines of tab-separated fields; the first holds the DPI and the check box width.
    std::vector<std::vector<std::wstring>> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find(L'\n', start), text.size());
        std::vector<std::wstring> fields(1);
        for (size_t i = start; i < end; ++i) {
            if (text[i] == L'\t') {
                fields.emplace_back();
            } else {
                fields.back() += text[i];
            }
        }
        lines.push_back(fields);
        start = end + 1;
    }
    if (lines[0].size() < 2) return Json().Str("error", "the captions could not be measured").Text();
    std::vector<std::string> items;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::wstring>& f = lines[i];
        if (f.size() < 8) continue;
        std::string ends = "[";
        ends += Utf8(f[6]);
        ends += "]";
        items.push_back(Json()
                            .Int("id", _wtoi(f[0].c_str()))
                            .Str("class", f[1])
                            .Int("width", _wtoi(f[2].c_str()))
                            .Int("height", _wtoi(f[3].c_str()))
                            .Int("textHeight", _wtoi(f[4].c_str()))
                            .Int("firstBearing", _wtoi(f[5].c_str()))
                            .Add("ends", ends)
                            .Str("text", f[7])
                            .Text());
    }
    return Json()
        .Int("dpi", _wtoi(lines[0][0].c_str()))
        .Int("checkWidth", _wtoi(lines[0][1].c_str()))
        .Add("captions", Array(items))
        .Text();
}

std::string MenusJson() {
    std::vector<std::string> menus;
    for (const TopLevel& w : TopLevelWindows()) {
        if (!IsWindowVisible(w.hwnd) || ClassOf(w.hwnd) != L"#32768") continue;
        RECT r = {};
        GetWindowRect(w.hwnd, &r);
        std::vector<std::string> items;
        bool read = ReadMenuItems(w.hwnd, items);
        menus.push_back(Json()
                            .Int("hwnd", Handle(w.hwnd))
                            .Int("pid", w.pid)
                            .Rect("rect", r)
                            .Bool("itemsRead", read)
                            .Add("items", Array(items))
                            .Text());
    }
    return Json().Add("menus", Array(menus)).Text();
}

// NIM_MODIFY without any flag changes nothing and succeeds exactly when the notification area holds
// an icon of that window and identifier.
std::string TrayJson(HWND hwnd, UINT uid) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd;
    data.uID = uid;
    data.uFlags = 0;
    BOOL present = Shell_NotifyIconW(NIM_MODIFY, &data);
    return Json().Bool("present", present).Bool("trayWindow", FindWindowW(L"Shell_TrayWnd", nullptr)).Text();
}

// The texts of the tooltips that the notification area keeps for its icons: tooltip windows owned by
// the taskbar, read through a buffer in the taskbar's process, since the tool data holds pointers.
std::string TrayTipsJson() {
    std::vector<std::string> tips;
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    DWORD pid = 0;
    if (tray) GetWindowThreadProcessId(tray, &pid);
    HANDLE process =
        pid ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid) : nullptr;
    const SIZE_T textChars = 4096;
    const SIZE_T bytes = sizeof(TTTOOLINFOW) + textChars * sizeof(wchar_t);
    char* remote =
        process ? static_cast<char*>(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE))
                : nullptr;
    for (const TopLevel& w : TopLevelWindows()) {
        if (!remote || GetWindow(w.hwnd, GW_OWNER) != tray || ClassOf(w.hwnd) != L"tooltips_class32")
            continue;
        DWORD_PTR count = 0;
        SendMessageTimeoutW(w.hwnd, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
        for (WPARAM i = 0; i < WPARAM(count); ++i) {
            TTTOOLINFOW info = {};
            info.cbSize = sizeof(info);
            info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
            std::vector<wchar_t> text(textChars, L'\0');
            SIZE_T done = 0;
            WriteProcessMemory(process, remote, &info, sizeof(info), &done);
            WriteProcessMemory(process, remote + sizeof(TTTOOLINFOW), text.data(),
                               textChars * sizeof(wchar_t), &done);
            DWORD_PTR ok = 0;
            SendMessageTimeoutW(w.hwnd, TTM_ENUMTOOLSW, i, LPARAM(remote), SMTO_ABORTIFHUNG, 2000, &ok);
            if (!ok) continue;
            ReadProcessMemory(process, remote + sizeof(TTTOOLINFOW), text.data(),
                              (textChars - 1) * sizeof(wchar_t), &done);
            tips.push_back(Quote(Utf8(text.data())));
        }
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (process) CloseHandle(process);
    return Json().Bool("read", remote != nullptr).Add("tips", Array(tips)).Text();
}

// Forgets an icon as a restarted notification area has.
std::string TrayDeleteJson(HWND hwnd, UINT uid) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd;
    data.uID = uid;
    return Json().Bool("ok", Shell_NotifyIconW(NIM_DELETE, &data)).Text();
}

// What the shell does when it has started anew: the registered message to every top-level window.
std::string BroadcastJson(const std::wstring& name) {
    UINT message = RegisterWindowMessageW(name.c_str());
    BOOL ok = message && PostMessageW(HWND_BROADCAST, message, 0, 0);
    return Json().Bool("ok", ok).Int("message", message).Text();
}

std::string ClipboardJson(const std::wstring& text) {
    bool ok = false;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        if (memory) {
            lstrcpyW(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str());
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!ok) GlobalFree(memory);
        }
        CloseClipboard();
    }
    return Json().Bool("ok", ok).Text();
}

// The open list of a combo box. The combo box's own record of it (GetComboBoxInfo) is not given to
// other processes under wine; the list is then the one visible list window of the combo box's process,
// as only one list can be open at a time.
HWND OpenListOf(HWND combo) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(combo, &info) && info.hwndList)
        return IsWindowVisible(info.hwndList) ? info.hwndList : nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(combo, &pid);
    for (const TopLevel& w : TopLevelWindows()) {
        if (w.pid == pid && IsWindowVisible(w.hwnd) && ClassOf(w.hwnd) == L"ComboLBox") return w.hwnd;
    }
    return nullptr;
}

// The list of a drop-down combo box: its row height (CB_GETITEMHEIGHT 0) and the row its font gives,
// whether it is open, and while it is open the list window, its rectangle and its row.
std::string ComboListJson(HWND combo) {
    Json j;
    DWORD_PTR row = 0, dropped = 0;
    SendMessageTimeoutW(combo, CB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 2000, &row);
    SendMessageTimeoutW(combo, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 2000, &dropped);
    // The font's own row: that of a fresh combo box with the same font, made in the program's process,
    // where the font handle is valid.
    std::wstring fontRow;
    AskInProcess(combo, L"OrvaneE2EFontRow", fontRow);
    j.Int("itemHeight", LONG_PTR(row)).Int("fontRow", _wtoi(fontRow.c_str())).Bool("dropped", dropped != 0);
    HWND list = dropped ? OpenListOf(combo) : nullptr;
    if (!list) return j.Bool("listFound", false).Text();
    DWORD_PTR listRow = 0;
    SendMessageTimeoutW(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 2000, &listRow);
    RECT r = {};
    GetWindowRect(list, &r);
    return j.Bool("listFound", true)
        .Int("list", Handle(list))
        .Rect("listRect", r)
        .Int("listRow", LONG_PTR(listRow))
        .Text();
}

std::string TaskbarJson() {
    std::vector<std::string> buttons;
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (tray) {
        for (HWND child : Descendants(tray)) {
            RECT r = {};
            GetWindowRect(child, &r);
            buttons.push_back(Json()
                                  .Int("hwnd", Handle(child))
                                  .Str("class", ClassOf(child))
                                  .Str("text", TextOf(child))
                                  .Bool("visible", IsWindowVisible(child))
                                  .Rect("rect", r)
                                  .Text());
        }
    }
    RECT r = {};
    if (tray) GetWindowRect(tray, &r);
    return Json()
        .Int("hwnd", Handle(tray))
        .Bool("visible", tray && IsWindowVisible(tray))
        .Rect("rect", r)
        .Add("children", Array(buttons))
        .Text();
}

std::string Error(const std::string& message) { return Json().Str("error", message).Text(); }

// Whether a unit's property has the wanted value: text (exact), or enabled/checked/visible as 0 or 1.
bool PropertyIs(HWND ctl, const std::string& prop, const std::wstring& want) {
    if (prop == "text") return TextOf(ctl) == want;
    bool value = false;
    if (prop == "enabled") {
        value = IsWindowEnabled(ctl);
    } else if (prop == "visible") {
        value = IsWindowVisible(ctl);
    } else if (prop == "checked") {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(ctl, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
        value = state == BST_CHECKED;
    }
    return value == (want == L"1");
}

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

std::string Run(const std::vector<std::string>& a) {
    if (a.empty()) return Error("no command");
    const std::string& cmd = a[0];
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
    auto num = [&](size_t i) { return std::strtoll(arg(i).c_str(), nullptr, 0); };

    if (cmd == "windows") return WindowsJson(DWORD(num(1)));
    if (cmd == "find") {
        HWND hwnd = FindTop(Wide(arg(1)), Wide(arg(2)), false);
        return Json().Bool("found", hwnd).Int("hwnd", Handle(hwnd)).Text();
    }
    if (cmd == "wait") {
        double start = NowMs(), limit = double(num(2));
        for (;;) {
            HWND hwnd = FindTop(Wide(arg(1)), L"", true);
            if (hwnd || NowMs() - start > limit) {
                return Json()
                    .Bool("found", hwnd)
                    .Int("hwnd", Handle(hwnd))
                    .Int("ms", (long long)(NowMs() - start))
                    .Text();
            }
            Sleep(2);
        }
    }
    if (cmd == "gone") {
        HWND hwnd = ToHwnd(arg(1));
        double start = NowMs(), limit = double(num(2));
        while (IsWindow(hwnd) && NowMs() - start < limit) Sleep(5);
        return Json().Bool("gone", !IsWindow(hwnd)).Int("ms", (long long)(NowMs() - start)).Text();
    }
    if (cmd == "info") return InfoJson(ToHwnd(arg(1)));
    if (cmd == "controls") {
        std::vector<std::string> items;
        for (HWND child : Descendants(ToHwnd(arg(1)))) items.push_back(ControlJson(child));
        return Json().Add("controls", Array(items)).Text();
    }
    if (cmd == "ctl" || cmd == "click" || cmd == "settext" || cmd == "waitctl" || cmd == "timed_click" ||
        cmd == "combolist") {
        HWND window = ToHwnd(arg(1));
        HWND ctl = FindControl(window, int(num(2)));
        if (!ctl) return Error("no control " + arg(2));
        if (cmd == "ctl") return ControlJson(ctl);
        if (cmd == "combolist") return ComboListJson(ctl);
        if (cmd == "click") return Json().Bool("ok", PostMessageW(ctl, BM_CLICK, 0, 0)).Text();
        if (cmd == "settext") {
            std::wstring text = Wide(arg(3));
            DWORD_PTR result = 0;
            BOOL ok = SendMessageTimeoutW(ctl, WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                                          &result);
            return Json().Bool("ok", ok && result).Text();
        }
        if (cmd == "timed_click") {
            double limit = double(num(3));
            double start = NowMs();
            PostMessageW(ctl, BM_CLICK, 0, 0);
            // The unit is disabled while the click's work runs and enabled again at its end.
            bool sawDisabled = false;
            while (NowMs() - start < limit) {
                bool enabled = IsWindowEnabled(ctl);
                if (!enabled) sawDisabled = true;
                if (sawDisabled && enabled) break;
                Sleep(0);
            }
            return Json()
                .Bool("sawDisabled", sawDisabled)
                .Bool("done", sawDisabled && IsWindowEnabled(ctl))
                .Add("ms", std::to_string(NowMs() - start))
                .Text();
        }
        double start = NowMs(), limit = double(num(5));
        std::wstring want = Wide(arg(4));
        for (;;) {
            bool ok = PropertyIs(ctl, arg(3), want);
            if (ok || NowMs() - start > limit) {
                return Json()
                    .Bool("ok", ok)
                    .Int("ms", (long long)(NowMs() - start))
                    .Str("text", TextOf(ctl))
                    .Text();
            }
            Sleep(5);
        }
    }
    if (cmd == "close") return Json().Bool("ok", PostMessageW(ToHwnd(arg(1)), WM_CLOSE, 0, 0)).Text();
    if (cmd == "command") {
        BOOL ok = PostMessageW(ToHwnd(arg(1)), WM_COMMAND, MAKEWPARAM(UINT(num(2)), BN_CLICKED), 0);
        return Json().Bool("ok", ok).Text();
    }
    if (cmd == "msgboxes") return MessageBoxesJson();
    if (cmd == "menus") return MenusJson();
    if (cmd == "captions") return CaptionsJson(ToHwnd(arg(1)));
    if (cmd == "tray") return TrayJson(ToHwnd(arg(1)), UINT(num(2)));
    if (cmd == "traydelete") return TrayDeleteJson(ToHwnd(arg(1)), UINT(num(2)));
    if (cmd == "broadcast") return BroadcastJson(Wide(arg(1)));
    if (cmd == "clipboard") return ClipboardJson(Wide(arg(1)));
    if (cmd == "taskbar") return TaskbarJson();
    if (cmd == "traytips") return TrayTipsJson();
    if (cmd == "cursor") {
        POINT p = {};
        GetCursorPos(&p);
        return Json().Int("x", p.x).Int("y", p.y).Text();
    }
    if (cmd == "screen") {
        return Json()
            .Int("width", GetSystemMetrics(SM_CXSCREEN))
            .Int("height", GetSystemMetrics(SM_CYSCREEN))
            .Text();
    }
    return Error("unknown command " + cmd);
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        words.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return words;
}

void Answer(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc > 1) {
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i) words.push_back(Utf8(argv[i]));
        LocalFree(argv);
        Answer(Run(words));
        return 0;
    }
    LocalFree(argv);
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = SplitTabs(line);
        line.clear();
        if (words[0] == "quit") break;
        Answer(Run(words));
    }
    return 0;
}
