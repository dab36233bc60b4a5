// The Win32 window layer on small test windows: built from descriptions, posted closes, waits that
// leave the quit request, coalescing timers, check boxes, the digit filter, the edit minimum height,
// Esc, the region, the taskbar rule, the focus rule, the tray events, the boxes' length limits and the
// combo box's open list. Needs a display (Xvfb under wine); without one the tests are skipped and say so.

#include "ui/ui_win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ui/font_win32.h"
#include "ui/unit_windows_win32.h"

namespace {

using ui::Unit;
using ui::UnitKind;
using ui::WindowId;
using ui::win32::kFirstControlId;
using ui::win32::kFirstMenuId;
using ui::win32::Win32Ui;

enum T : int { 时钟, 数字, 高框, 选择框, 组合框, 按钮, 标签, 快钟, kUnits };

constexpr const char* kItems[] = {"甲", "乙"};
constexpr ui::UnitDesc kUnitTable[] = {
    {.name = "时钟", .kind = UnitKind::Timer, .onTick = "OnTick"},
    {.name = "数字",
     .kind = UnitKind::EditBox,
     .left = 10,
     .top = 10,
     .width = 40,
     .height = 5,
     .text = "7",
     .edge = ui::Edge::Static,
     .tabStop = true,
     .tabOrder = 1,
     .digitsOnly = true},
    {.name = "高框",
     .kind = UnitKind::EditBox,
     .left = 10,
     .top = 40,
     .width = 80,
     .height = 40,
     .tabStop = true},
    {.name = "选择框",
     .kind = UnitKind::CheckBox,
     .left = 10,
     .top = 90,
     .width = 100,
     .height = 20,
     .text = "选择",
     .tabStop = true,
     .onClick = "OnCheck"},
    {.name = "组合框",
     .kind = UnitKind::ComboBox,
     .left = 10,
     .top = 120,
     .width = 100,
     .height = 20,
     .text = "甲",
     .tabStop = true,
     .tabOrder = 2,
     .items = kItems,
     .listHeight = 100},
    {.name = "按钮",
     .kind = UnitKind::PushButton,
     .left = 120,
     .top = 10,
     .width = 70,
     .height = 24,
     .text = "按"},
    {.name = "标签",
     .kind = UnitKind::Label,
     .left = 120,
     .top = 40,
     .width = 70,
     .height = 20,
     .text = "标签"},
    // Started with the window; the created handler checks that and stops it.
    {.name = "快钟", .kind = UnitKind::Timer, .interval = 1, .onTick = "OnTick"},
};

constexpr ui::MenuItemDesc kMenu[] = {
    {.caption = "顶", .hidden = true},
    {.caption = "一", .level = 1, .onSelect = "OnMenu"},
    {.caption = "-", .level = 1},
};

// Borderless, dragged by its body, closed by Esc, without a taskbar button.
constexpr ui::WindowDesc kPlain = {
    .name = "试窗",
    .title = "试窗",
    .width = 220,
    .height = 180,
    .moveFreely = true,
    .escCloses = true,
    .units = kUnitTable,
    .menu = kMenu,
    .onCreated = "OnCreated",
    .onDestroying = "OnDestroying",
    .onTray = "OnTray",
};

// A framed window with its own taskbar button, hidden when loaded.
constexpr ui::WindowDesc kFramed = {
    .name = "框窗",
    .title = "框窗",
    .width = 200,
    .height = 150,
    .captionBar = true,
    .systemMenu = true,
    .ownTaskbarButton = true,
    .visible = false,
    .units = {},
    .menu = {},
};

// The same units in a window with a taskbar button of its own, hidden when loaded.
constexpr ui::WindowDesc kHiddenTwin = {
    .name = "隐窗",
    .title = "隐窗",
    .width = 220,
    .height = 180,
    .ownTaskbarButton = true,
    .visible = false,
    .units = kUnitTable,
    .menu = {},
};

struct Record {
    Win32Ui* ui = nullptr;
    int created = 0;
    // What the created handler found: all units there, the window not shown yet, the timer running.
    bool createdWithAllUnits = false;
    bool createdWhileHidden = false;
    bool timerRunningAtCreated = false;
    int destroying = 0;
    int ticks = 0;
    int checks = 0;
    bool checkedInHandler = false;
    int menu = 0;
    std::vector<int> trayKinds;
};

Record* RecordOf(void* context) { return static_cast<Record*>(context); }

const ui::HandlerBinding kHandlers[] = {
    {"OnCreated",
     [](void* c, const ui::EventArgs&) {
         Record* r = RecordOf(c);
         r->created++;
         HWND hwnd = r->ui->WindowHandle(WindowId::Main);
         r->createdWithAllUnits = r->ui->UnitHandle({WindowId::Main, 标签}) != nullptr;
         r->createdWhileHidden = !IsWindowVisible(hwnd);
         Sleep(20);
         MSG msg;
         r->timerRunningAtCreated = PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE);
         r->ui->SetTimerInterval({WindowId::Main, 快钟}, 0);
     }},
    {"OnDestroying", [](void* c, const ui::EventArgs&) { RecordOf(c)->destroying++; }},
    {"OnTick", [](void* c, const ui::EventArgs&) { RecordOf(c)->ticks++; }},
    {"OnCheck",
     [](void* c, const ui::EventArgs&) {
         Record* r = RecordOf(c);
         r->checks++;
         r->checkedInHandler = r->ui->GetChecked({WindowId::Main, 选择框});
     }},
    {"OnMenu", [](void* c, const ui::EventArgs&) { RecordOf(c)->menu++; }},
    {"OnTray", [](void* c, const ui::EventArgs& a) { RecordOf(c)->trayKinds.push_back(a.kind); }},
};

constexpr Unit U(T index) { return {WindowId::Main, index}; }

// Takes everything out of the thread's queue, a quit request included.
void DrainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
}

bool QuitPending(WPARAM* code) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    *code = msg.wParam;
    return true;
}

class Win32UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        HWND probe =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!probe) {
            std::fprintf(stderr, "*** ui_win32_test: no display, so no window can be made: SKIPPED ***\n");
            GTEST_SKIP() << "no display: windows cannot be created (run under xvfb-run)";
        }
        DestroyWindow(probe);
        static bool classes = false;
        if (!classes) ui::win32::RegisterUnitClasses(GetModuleHandleW(nullptr));
        classes = true;
        layer = std::make_unique<Win32Ui>(GetModuleHandleW(nullptr));
        record.ui = layer.get();
        layer->Register(WindowId::Main, kPlain, kHandlers, &record);
        layer->Register(WindowId::Update, kFramed, kHandlers, &record);
    }
    void TearDown() override {
        layer.reset();
        DrainQueue();
    }

    HWND Window() const { return layer->WindowHandle(WindowId::Main); }
    HWND UnitWindow(T index) const { return layer->UnitHandle(U(index)); }
    void Pump() { layer->WaitProcessingEvents(5); }
    void ShowActive() {
        ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
        SetForegroundWindow(Window());
        Pump();
    }
    void PressKey(HWND target, WPARAM key) {
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        Pump();
    }

    Record record;
    std::unique_ptr<Win32Ui> layer;
};

TEST_F(Win32UiTest, BuildsTheDescribedWindowAndUnits) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    EXPECT_EQ(record.created, 1);
    EXPECT_TRUE(record.createdWithAllUnits);
    EXPECT_TRUE(record.createdWhileHidden);
    EXPECT_TRUE(record.timerRunningAtCreated);
    HWND hwnd = Window();
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(hwnd));

    // Centred on the primary screen with integer division, at its outer size.
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 220) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 180) / 2);
    EXPECT_EQ(rc.right - rc.left, 220);
    EXPECT_EQ(rc.bottom - rc.top, 180);

    // No taskbar button: owned by a hidden window, no WS_EX_APPWINDOW.
    HWND owner = GetWindow(hwnd, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Control ids 1000 + index, and the stacking order of the table: the first unit on top.
    std::vector<HWND> expected;
    for (int i = 数字; i <= 标签; ++i) {
        EXPECT_EQ(GetDlgItem(hwnd, kFirstControlId + i), UnitWindow(T(i))) << i;
        expected.push_back(UnitWindow(T(i)));
    }
    std::vector<HWND> stacked;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        stacked.push_back(child);
    }
    EXPECT_EQ(stacked, expected);

    EXPECT_EQ(layer->GetText(U(组合框)), "甲");
    EXPECT_EQ(layer->ComboItemCount(U(组合框)), 2);
    EXPECT_EQ(layer->ComboItemText(U(组合框), 1), "乙");
    EXPECT_EQ(layer->ComboItemText(U(组合框), 2), "");
    EXPECT_EQ(layer->ComboAddItem(U(组合框), "丙"), 2);
    EXPECT_EQ(layer->GetText(U(标签)), "标签");
}

TEST_F(Win32UiTest, FramedWindowHasItsOwnTaskbarButtonAndLoadsHidden) {
    EXPECT_FALSE(layer->IsVisible(WindowId::Update));  // the description's value while not open
    ASSERT_TRUE(layer->LoadWindow(WindowId::Update));
    HWND hwnd = layer->WindowHandle(WindowId::Update);
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, LONG(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    EXPECT_FALSE(layer->IsVisible(WindowId::Update));
    layer->SetVisible(WindowId::Update, true);
    EXPECT_TRUE(layer->IsVisible(WindowId::Update));
    // Closed again, it reads its description's value.
    layer->CloseProgramWindow(WindowId::Update);
    Pump();
    EXPECT_FALSE(layer->IsOpen(WindowId::Update));
    EXPECT_FALSE(layer->IsVisible(WindowId::Update));
}

TEST_F(Win32UiTest, PostedCloseDestroysOnceWhenDispatchedAndEndsTheLoop) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    layer->SetText(U(数字), "42");
    layer->CloseProgramWindow(WindowId::Main);
    layer->CloseProgramWindow(WindowId::Main);
    // Still usable until the request is dispatched.
    EXPECT_TRUE(layer->IsOpen(WindowId::Main));
    EXPECT_EQ(layer->GetText(U(数字)), "42");
    EXPECT_EQ(record.destroying, 0);

    layer->WaitProcessingEvents(5);
    EXPECT_FALSE(layer->IsOpen(WindowId::Main));
    EXPECT_EQ(record.destroying, 1);
    // Reads give the description again, writes do nothing.
    EXPECT_EQ(layer->GetText(U(数字)), "7");
    layer->SetText(U(数字), "9");
    EXPECT_EQ(layer->GetText(U(数字)), "7");
    // The last window gone, the loop's quit request is waiting, left there by the wait.
    WPARAM code = 99;
    EXPECT_TRUE(QuitPending(&code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(layer->RunMessageLoop(), 0);  // no window left: returns at once
}

TEST_F(Win32UiTest, WaitDispatchesForItsTimeAndLeavesTheQuitRequest) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    Pump();
    // Nothing is dispatched by a wait of 0 or less.
    PostMessageW(Window(), WM_TIMER, kFirstControlId + 时钟, 0);
    layer->WaitProcessingEvents(0);
    layer->WaitProcessingEvents(-5);
    EXPECT_EQ(record.ticks, 0);
    layer->WaitProcessingEvents(1);
    EXPECT_EQ(record.ticks, 1);

    record.ticks = 0;
    layer->SetTimerInterval(U(时钟), 10);
    PostQuitMessage(7);
    DWORD start = GetTickCount();
    layer->WaitProcessingEvents(100);
    DWORD elapsed = GetTickCount() - start;
    layer->SetTimerInterval(U(时钟), 0);
    EXPECT_GT(elapsed, 100u);
    EXPECT_LT(elapsed, 1000u);
    EXPECT_GE(record.ticks, 3);  // ticks ran inside the wait although a quit was pending
    WPARAM code = 0;
    ASSERT_TRUE(QuitPending(&code));
    EXPECT_EQ(code, 7u);
}

// The thread's processor time so far, in milliseconds.
double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

TEST_F(Win32UiTest, WaitSleepsBetweenMessages) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    Pump();
    layer->SetTimerInterval(U(时钟), 50);
    double before = ThreadCpuMs();
    layer->WaitProcessingEvents(500);
    EXPECT_LT(ThreadCpuMs() - before, 100.0);  // a spinning wait would use about 500 ms
    EXPECT_GE(record.ticks, 5);
}

TEST_F(Win32UiTest, TimerIntervalsPassedWhileBlockedGiveOneLateTick) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    Pump();
    layer->SetTimerInterval(U(时钟), 30);
    Sleep(400);
    layer->WaitProcessingEvents(10);
    EXPECT_EQ(record.ticks, 1);

    layer->SetTimerInterval(U(时钟), 0);
    record.ticks = 0;
    Sleep(100);
    layer->WaitProcessingEvents(10);
    EXPECT_EQ(record.ticks, 0);
}

TEST_F(Win32UiTest, CheckBoxTogglesBeforeItsHandlerAndCodeRaisesNothing) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    SendMessageW(UnitWindow(选择框), BM_CLICK, 0, 0);
    EXPECT_EQ(record.checks, 1);
    EXPECT_TRUE(record.checkedInHandler);
    SendMessageW(UnitWindow(选择框), BM_CLICK, 0, 0);
    EXPECT_EQ(record.checks, 2);
    EXPECT_FALSE(record.checkedInHandler);

    layer->SetChecked(U(选择框), true);
    Pump();
    EXPECT_TRUE(layer->GetChecked(U(选择框)));
    EXPECT_EQ(record.checks, 2);
}

TEST_F(Win32UiTest, DigitFilterDropsTypedCharactersButNotPastedText) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    HWND edit = UnitWindow(数字);
    layer->SetText(U(数字), "");
    for (wchar_t c : std::wstring(L"a5-x7.") + L'\x4E2D') SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(layer->GetText(U(数字)), "5-7");
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);  // control keys pass
    EXPECT_EQ(layer->GetText(U(数字)), "5-");

    // Text from code and pasted text are not filtered.
    layer->SetText(U(数字), "ab");
    EXPECT_EQ(layer->GetText(U(数字)), "ab");
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
        wcscpy(static_cast<wchar_t*>(GlobalLock(memory)), L"x-y");
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
        SendMessageW(edit, EM_SETSEL, 2, 2);
        SendMessageW(edit, WM_PASTE, 0, 0);
        EXPECT_EQ(layer->GetText(U(数字)), "abx-y");
    }

    // Other edit boxes take any character.
    layer->SetText(U(高框), "");
    SendMessageW(UnitWindow(高框), WM_CHAR, L'a', 1);
    EXPECT_EQ(layer->GetText(U(高框)), "a");
}

TEST_F(Win32UiTest, SingleLineEditIsNeverLowerThanItsFontLine) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ui::win32::DefaultFont());
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int minimum = tm.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE);
    ASSERT_GT(minimum, 5);
    EXPECT_EQ(layer->Height(U(数字)), minimum);  // designed 5 pixels high
    EXPECT_EQ(layer->Height(U(高框)), 40);       // designed higher: kept
    EXPECT_EQ(layer->Width(U(数字)), 40);
}

TEST_F(Win32UiTest, EscClosesUnlessAnOpenDropDownListTakesIt) {
    ShowActive();
    // The open list closes; the window stays.
    SetFocus(UnitWindow(组合框));
    SendMessageW(UnitWindow(组合框), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(UnitWindow(组合框), CB_GETDROPPEDSTATE, 0, 0));
    PressKey(GetFocus(), VK_ESCAPE);
    EXPECT_TRUE(layer->IsOpen(WindowId::Main));
    EXPECT_FALSE(SendMessageW(UnitWindow(组合框), CB_GETDROPPEDSTATE, 0, 0));

    // Otherwise Esc closes the window, raising its will-be-destroyed event.
    SetFocus(UnitWindow(高框));
    PressKey(UnitWindow(高框), VK_ESCAPE);
    EXPECT_FALSE(layer->IsOpen(WindowId::Main));
    EXPECT_EQ(record.destroying, 1);
}

TEST_F(Win32UiTest, RoundRectRegionClipsTheCorners) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    layer->SetRoundRectRegion(WindowId::Main, 0, 0, 221, 181, 4, 4);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(Window(), region), ERROR);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 110, 0));
    EXPECT_TRUE(PtInRegion(region, 110, 90));
    DeleteObject(region);
}

TEST_F(Win32UiTest, FocusRuleTabOrderAndRememberedFocus) {
    ShowActive();
    // Lowest tab order 0: 高框 and 选择框; the one stored last wins.
    EXPECT_EQ(GetFocus(), UnitWindow(选择框));
    // Tab: tab order ascending, equal orders from the last stored to the first, wrapping.
    const T cycle[] = {高框, 数字, 组合框, 选择框};
    for (T next : cycle) {
        PressKey(GetFocus(), VK_TAB);
        HWND focus = GetFocus();
        EXPECT_TRUE(focus == UnitWindow(next) || IsChild(UnitWindow(next), focus)) << next;
    }

    // Shift+Tab goes backward.
    keybd_event(VK_SHIFT, 0, 0, 0);
    Pump();
    PressKey(GetFocus(), VK_TAB);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    Pump();
    EXPECT_TRUE(IsChild(UnitWindow(组合框), GetFocus()));

    // Deactivated and activated again: the unit that held the focus gets it back.
    SetFocus(UnitWindow(数字));
    ASSERT_TRUE(layer->LoadWindow(WindowId::Update));
    layer->SetVisible(WindowId::Update, true);
    Pump();
    ASSERT_NE(GetFocus(), UnitWindow(数字));
    SetActiveWindow(Window());
    Pump();
    EXPECT_EQ(GetFocus(), UnitWindow(数字));
}

TEST_F(Win32UiTest, FocusGivenBeforeTheFirstShowAndDisabledUnitsSkipped) {
    // The focus given from code to a unit of a window that is not shown yet goes there on the show.
    layer->Register(WindowId::Update, kHiddenTwin, kHandlers, &record);
    ASSERT_TRUE(layer->LoadWindow(WindowId::Update));
    const Unit button = {WindowId::Update, 按钮};
    layer->SetFocus(button);
    layer->SetVisible(WindowId::Update, true);
    Pump();
    EXPECT_EQ(GetFocus(), layer->UnitHandle(button));

    ShowActive();
    ASSERT_EQ(GetFocus(), UnitWindow(选择框));
    // Disabled while it holds the focus: the window keeps the keys; on the next activation the rule
    // passes over the disabled unit to the other one of tab order 0.
    layer->SetDisabled(U(选择框), true);
    EXPECT_EQ(GetFocus(), Window());
    SetActiveWindow(layer->WindowHandle(WindowId::Update));
    Pump();
    SetActiveWindow(Window());
    Pump();
    EXPECT_EQ(GetFocus(), UnitWindow(高框));
}

TEST_F(Win32UiTest, TrayNotificationsBecomeTrayEvents) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    const UINT notifications[] = {WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_CONTEXTMENU,
                                  WM_LBUTTONDOWN, WM_RBUTTONDOWN,   WM_MOUSEMOVE};
    for (UINT n : notifications) SendMessageW(Window(), ui::win32::kMsgTray, 7, LPARAM(n));
    EXPECT_EQ(record.trayKinds, (std::vector<int>{1, 2, 3, 3}));

    // A menu item's command raises its handler; a control's does not count as one.
    SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(kFirstMenuId + 1, 0), 0);
    EXPECT_EQ(record.menu, 1);
}

TEST_F(Win32UiTest, BodyDragsTheWindowAndDoubleClickDoesNotMaximise) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    // A point in the middle of a window, in screen coordinates.
    auto centre = [](HWND hwnd) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    RECT rc;
    GetWindowRect(Window(), &rc);
    LPARAM body = MAKELPARAM(rc.left + 200, rc.top + 170);
    EXPECT_EQ(SendMessageW(Window(), WM_NCHITTEST, 0, body), HTCAPTION);
    EXPECT_EQ(SendMessageW(UnitWindow(标签), WM_NCHITTEST, 0, centre(UnitWindow(标签))), HTTRANSPARENT);
    EXPECT_EQ(SendMessageW(UnitWindow(高框), WM_NCHITTEST, 0, centre(UnitWindow(高框))), HTCLIENT);
    SendMessageW(Window(), WM_NCLBUTTONDBLCLK, HTCAPTION, body);
    Pump();
    EXPECT_FALSE(IsZoomed(Window()));
}

TEST_F(Win32UiTest, LeftAndTopMoveTheWindowWithinTheLimits) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    int top = layer->Top(WindowId::Main);
    layer->SetLeft(WindowId::Main, 50);
    EXPECT_EQ(layer->Left(WindowId::Main), 50);
    EXPECT_EQ(layer->Top(WindowId::Main), top);
    layer->SetTop(WindowId::Main, -40000);
    EXPECT_EQ(layer->Top(WindowId::Main), -32627);
    layer->SetTop(WindowId::Main, 60);
    ui::Rect r = layer->WindowScreenRect(WindowId::Main);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 220);
}

TEST_F(Win32UiTest, HiddenToTheTrayAndBackToItsPlace) {
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Main));
    const int left = layer->Left(WindowId::Main);
    const int top = layer->Top(WindowId::Main);
    // Minimised, then moved off the screen: the move moves the minimised window only.
    layer->SetPosition(WindowId::Main, ui::kPositionMinimised);
    layer->SetLeft(WindowId::Main, 3200);
    layer->SetTop(WindowId::Main, 3200);
    Pump();
    EXPECT_TRUE(IsIconic(Window()));
    EXPECT_TRUE(layer->IsVisible(WindowId::Main));
    EXPECT_EQ(layer->Position(WindowId::Main), ui::kPositionMinimised);
    // Off the screen (wine keeps minimised windows at -32000 whatever they are moved to).
    ui::Rect r = layer->WindowScreenRect(WindowId::Main);
    RECT onScreen, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT minimised = {r.left, r.top, r.right, r.bottom};
    EXPECT_FALSE(IntersectRect(&onScreen, &minimised, &screen));

    layer->SetPosition(WindowId::Main, -4);  // nearer to normal
    Pump();
    EXPECT_FALSE(IsIconic(Window()));
    EXPECT_EQ(layer->Position(WindowId::Main), ui::kPositionNormal);
    EXPECT_EQ(layer->Left(WindowId::Main), left);
    EXPECT_EQ(layer->Top(WindowId::Main), top);
    // The focus comes back too.
    EXPECT_EQ(GetFocus(), UnitWindow(选择框));
}

// Edit and combo boxes with and without a length limit of their own, in a window with a taskbar button.
enum B : int { 单行, 多行, 限行, 组合, 限组 };
constexpr const char* kPortals[] = {"http://a.example", "http://b.example", "http://c.example"};
constexpr ui::UnitDesc kBoxTable[] = {
    {.name = "单行", .kind = UnitKind::EditBox, .left = 5, .top = 5, .width = 120, .height = 20},
    {.name = "多行",
     .kind = UnitKind::EditBox,
     .left = 5,
     .top = 30,
     .width = 190,
     .height = 40,
     .multiline = true},
    {.name = "限行",
     .kind = UnitKind::EditBox,
     .left = 5,
     .top = 75,
     .width = 120,
     .height = 20,
     .maxLength = 5},
    {.name = "组合",
     .kind = UnitKind::ComboBox,
     .left = 5,
     .top = 100,
     .width = 120,
     .height = 20,
     .text = "http://a.example",
     .textColour = ui::Rgb(44, 118, 158),
     .backColour = ui::Rgb(255, 255, 255),
     .items = kPortals,
     .listHeight = 100},
    {.name = "限组",
     .kind = UnitKind::ComboBox,
     .left = 5,
     .top = 125,
     .width = 120,
     .height = 20,
     .maxLength = 3},
};
constexpr ui::WindowDesc kBoxes = {.name = "框",
                                   .title = "框",
                                   .width = 200,
                                   .height = 200,
                                   .ownTaskbarButton = true,
                                   .units = kBoxTable,
                                   .menu = {}};

constexpr Unit Box(B index) { return {WindowId::Update, index}; }

bool ToClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wcscpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str());
    GlobalUnlock(memory);
    bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return placed;
}

TEST_F(Win32UiTest, BoxesWithoutALimitTakeAnyLengthAndALimitIsKept) {
    layer->Register(WindowId::Update, kBoxes, kHandlers, &record);
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Update));
    // Well above the controls' default limit of some 30,000 characters; its end shows whether it was cut.
    // Words, as a notice has, so that the multi-line box wraps it in lines quickly.
    std::string pasted;
    while (pasted.size() < 39990) pasted += "notice ";
    pasted.resize(39990);
    pasted += "0123456789";
    ASSERT_TRUE(ToClipboard(std::wstring(pasted.begin(), pasted.end())));
    struct Case {
        B unit;
        size_t kept;
    };
    const Case cases[] = {{单行, 40000}, {限行, 5}, {组合, 40000}, {限组, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        layer->SetText(Box(c.unit), "");
        SendMessageW(layer->UnitHandle(Box(c.unit)), WM_PASTE, 0,
                     0);  // a combo box passes it to its edit field
        const std::string text = layer->GetText(Box(c.unit));
        EXPECT_EQ(text.size(), c.kept);
        EXPECT_TRUE(text == pasted.substr(0, c.kept));
    }
    // A notice appended to the multi-line box arrives whole (appending is limited like input).
    layer->SetText(Box(多行), "");
    layer->EditAppendText(Box(多行), "\r\n\r\n");
    layer->EditAppendText(Box(多行), pasted);
    const std::string notice = layer->GetText(Box(多行));
    EXPECT_EQ(notice.size(), pasted.size() + 4);
    EXPECT_TRUE(notice == "\r\n\r\n" + pasted);
}

TEST_F(Win32UiTest, ComboListRowsOnePixelTallerThanTheFontsAndDrawnInTheUnitsColours) {
    layer->Register(WindowId::Update, kBoxes, kHandlers, &record);
    ASSERT_TRUE(layer->LoadStartWindow(WindowId::Update));
    HWND combo = layer->UnitHandle(Box(组合));
    // The font's own row: what a combo box with the same font and nothing else gives.
    HWND plain = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN, 0, 0, 50, 100,
                                 layer->WindowHandle(WindowId::Update), nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    SendMessageW(plain, WM_SETFONT, WPARAM(SendMessageW(combo, WM_GETFONT, 0, 0)), FALSE);
    const LRESULT fontRow = SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0);
    DestroyWindow(plain);
    ASSERT_GT(fontRow, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), fontRow + 1);

    // The open list asks for its colours through the combo box, naming itself, which is no child of
    // the unit: it gets the unit's text colour on the unit's background.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_NE(info.hwndList, nullptr);
    EXPECT_EQ(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0), fontRow + 1);
    HDC dc = CreateCompatibleDC(nullptr);
    LRESULT brush = SendMessageW(combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(info.hwndList));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetTextColor(dc), RGB(44, 118, 158));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    DeleteDC(dc);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
