#pragma once
// What both window layers promise the handlers, as one typed suite: loading, reads of windows that are
// not open, posted closes, nested waits, late timers, check boxes, the digit filter, the focus rule,
// Tab, Esc, minimising and moving. Each layer brings a driver that builds the layer, types, clicks and
// presses keys the way its users do, and blocks the thread:
//
//   bool Ready();                          // false: this machine cannot run the layer (the test skips)
//   ui::Ui& Ui();
//   void Register(WindowId, const WindowDesc&, std::span<const HandlerBinding>, void* context);
//   uint64_t Now();                        // the tick count the layer's waits go by, in milliseconds
//   void Block(int ms);                    // the thread is busy: nothing is dispatched meanwhile
//   void Activate(WindowId);               // the user brings the window to the front
//   bool Click(Unit);                      // a left click on a button or check box; false: not taken
//   bool Focus(Unit);                      // the user moves the focus there
//   bool Type(Unit, std::string_view);     // typed characters at the end of an edit or combo box text
//   bool OpenList(Unit);                   // the user drops a combo box's list down
//   bool ListOpen(Unit);
//   void PressTab(WindowId, bool shift);
//   void PressEsc(WindowId);
//   int FocusedUnit(WindowId);             // the unit that holds the keyboard focus now, -1 none
//
// Every key press and click goes to the window made active first, as a user's would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/ui.h"

namespace ui_contract {

using ui::UnitKind;
using ui::WindowId;

// The contract window's units, in stored order. Tab stops: 选择框 and 文本 (tab order 0, 选择框 stored
// last), 数字 (1), 组合框 (2); 灰按钮 would come first but is disabled; 按钮 is no tab stop, of tab
// order 1, stored after 数字.
enum C : int { 时钟, 数字, 文本, 选择框, 组合框, 按钮, 灰按钮, 标签 };

inline constexpr const char* kItems[] = {"甲", "乙"};
inline constexpr ui::UnitDesc kUnits[] = {
    {.name = "时钟", .kind = UnitKind::Timer, .onTick = "OnTick"},
    {.name = "数字",
     .kind = UnitKind::EditBox,
     .left = 10,
     .top = 10,
     .width = 80,
     .height = 22,
     .text = "7",
     .tabStop = true,
     .tabOrder = 1,
     .digitsOnly = true},
    {.name = "文本",
     .kind = UnitKind::EditBox,
     .left = 10,
     .top = 40,
     .width = 80,
     .height = 22,
     .tabStop = true},
    {.name = "选择框",
     .kind = UnitKind::CheckBox,
     .left = 10,
     .top = 70,
     .width = 100,
     .height = 20,
     .text = "选择",
     .checked = true,
     .tabStop = true,
     .onClick = "OnCheck"},
    {.name = "组合框",
     .kind = UnitKind::ComboBox,
     .left = 10,
     .top = 100,
     .width = 100,
     .height = 22,
     .text = "甲",
     .tabStop = true,
     .tabOrder = 2,
     .items = kItems,
     .listHeight = 100,
     .onFocus = "OnComboFocus"},
    {.name = "按钮",
     .kind = UnitKind::PushButton,
     .left = 120,
     .top = 10,
     .width = 70,
     .height = 24,
     .text = "按",
     .tabOrder = 1,
     .onClick = "OnButton"},
    {.name = "灰按钮",
     .kind = UnitKind::PushButton,
     .left = 120,
     .top = 40,
     .width = 70,
     .height = 24,
     .text = "灰",
     .disabled = true,
     .tabStop = true},
    {.name = "标签",
     .kind = UnitKind::Label,
     .left = 120,
     .top = 70,
     .width = 70,
     .height = 20,
     .text = "标签"},
};

inline constexpr ui::WindowDesc kWindow = {
    .name = "契约窗",
    .title = "契约窗",
    .width = 220,
    .height = 180,
    .escCloses = true,
    .units = kUnits,
    .menu = {},
    .onCreated = "OnCreated",
    .onDestroying = "OnDestroying",
};

// A second window, hidden when loaded, that Esc does not close: its button is its only tab stop.
inline constexpr ui::UnitDesc kSideUnits[] = {
    {.name = "按钮",
     .kind = UnitKind::PushButton,
     .left = 10,
     .top = 10,
     .width = 60,
     .height = 24,
     .text = "旁",
     .tabStop = true},
    {.name = "编辑框", .kind = UnitKind::EditBox, .left = 10, .top = 40, .width = 60, .height = 22},
};
inline constexpr ui::WindowDesc kSide = {.name = "旁窗",
                                         .title = "旁窗",
                                         .width = 120,
                                         .height = 80,
                                         .visible = false,
                                         .units = kSideUnits,
                                         .menu = {}};

inline constexpr ui::Unit U(C index) { return {WindowId::Main, index}; }

// The events raised, by handler name; a test may attach what a handler does.
struct Events {
    std::vector<std::string> log;
    std::map<std::string, std::function<void()>> on;

    void Fire(const char* name) {
        log.emplace_back(name);
        if (const auto found = on.find(name); found != on.end()) found->second();
    }
    int Count(const std::string& name) const { return int(std::count(log.begin(), log.end(), name)); }
};

#define UI_CONTRACT_BIND(handler)                                                                \
    ui::HandlerBinding {                                                                         \
#handler, [](void* c, const ui::EventArgs&) { static_cast<Events*>(c)->Fire(#handler); } \
    }
inline const ui::HandlerBinding kBindings[] = {
    UI_CONTRACT_BIND(OnTick),   UI_CONTRACT_BIND(OnCheck),   UI_CONTRACT_BIND(OnComboFocus),
    UI_CONTRACT_BIND(OnButton), UI_CONTRACT_BIND(OnCreated), UI_CONTRACT_BIND(OnDestroying),
};
#undef UI_CONTRACT_BIND

template <class Driver>
class UiContract : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<Driver>();
        if (!driver->Ready()) {
            GTEST_SKIP() << "this machine cannot run the window layer (no display)";
        }
        driver->Register(WindowId::Main, kWindow, kBindings, &events);
        driver->Register(WindowId::Update, kSide, kBindings, &events);
    }
    void TearDown() override { driver.reset(); }

    ui::Ui& Ui() { return driver->Ui(); }
    // Loads the contract window as the program's start window and brings it to the front.
    void Start() {
        ASSERT_TRUE(Ui().LoadStartWindow(WindowId::Main));
        driver->Activate(WindowId::Main);
    }
    // Shows the side window in front, so the contract window is no longer active.
    void ShowSide() {
        if (!Ui().IsOpen(WindowId::Update)) {
            ASSERT_TRUE(Ui().LoadWindow(WindowId::Update));
        }
        Ui().SetVisible(WindowId::Update, true);
        driver->Activate(WindowId::Update);
    }
    int Focused(WindowId window = WindowId::Main) { return driver->FocusedUnit(window); }
    // Lets the posted requests be dispatched.
    void Dispatch() { Ui().WaitProcessingEvents(1); }

    Events events;
    std::unique_ptr<Driver> driver;
};

TYPED_TEST_SUITE_P(UiContract);

// ---- Loading and what a window reads -------------------------------------------------------------------

TYPED_TEST_P(UiContract, LoadRaisesCreatedWhileHiddenThenShowsTheDescribedWindow) {
    ui::Ui& ui = this->Ui();
    bool openInCreated = false, visibleInCreated = true;
    this->events.on["OnCreated"] = [&] {
        openInCreated = ui.IsOpen(WindowId::Main);
        visibleInCreated = ui.IsVisible(WindowId::Main);
    };
    ASSERT_TRUE(ui.LoadStartWindow(WindowId::Main));
    EXPECT_EQ(this->events.Count("OnCreated"), 1);
    EXPECT_TRUE(openInCreated);
    EXPECT_FALSE(visibleInCreated);
    EXPECT_TRUE(ui.IsVisible(WindowId::Main));
    EXPECT_FALSE(ui.LoadStartWindow(WindowId::Main)) << "a window is open at most once";
    EXPECT_EQ(this->events.Count("OnCreated"), 1);

    // Centred on the primary screen with integer division, at its outer size.
    EXPECT_EQ(ui.Left(WindowId::Main), (ui.ScreenWidth() - 220) / 2);
    EXPECT_EQ(ui.Top(WindowId::Main), (ui.ScreenHeight() - 180) / 2);
    const ui::Rect r = ui.WindowScreenRect(WindowId::Main);
    EXPECT_EQ(r.right - r.left, 220);
    EXPECT_EQ(r.bottom - r.top, 180);
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionCentred);

    // The units as described.
    EXPECT_EQ(ui.GetText(U(数字)), "7");
    EXPECT_EQ(ui.GetText(U(标签)), "标签");
    EXPECT_EQ(ui.GetText(U(组合框)), "甲");
    EXPECT_TRUE(ui.GetChecked(U(选择框)));
    EXPECT_TRUE(ui.GetDisabled(U(灰按钮)));
    EXPECT_FALSE(ui.GetDisabled(U(按钮)));
    EXPECT_EQ(ui.Width(U(标签)), 70);
    EXPECT_EQ(ui.Height(U(标签)), 20);
    EXPECT_EQ(ui.ComboItemCount(U(组合框)), 2);
    EXPECT_EQ(ui.ComboItemText(U(组合框), 1), "乙");
    EXPECT_EQ(ui.ComboItemText(U(组合框), 2), "");
    EXPECT_EQ(ui.ComboItemText(U(组合框), -1), "");
    EXPECT_EQ(ui.ComboAddItem(U(组合框), "丙"), 2);
    EXPECT_EQ(ui.ComboItemText(U(组合框), 2), "丙");

    // A window described hidden loads hidden and shows when told.
    EXPECT_FALSE(ui.IsVisible(WindowId::Update));
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    EXPECT_FALSE(ui.IsVisible(WindowId::Update));
    ui.SetVisible(WindowId::Update, true);
    EXPECT_TRUE(ui.IsVisible(WindowId::Update));
}

TYPED_TEST_P(UiContract, WindowThatIsNotOpenReadsItsDescriptionAndTakesNoWrites) {
    ui::Ui& ui = this->Ui();
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed again" : "never loaded");
        if (closed) {
            ASSERT_TRUE(ui.LoadStartWindow(WindowId::Main));
            ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
            ui.SetVisible(WindowId::Update, true);
            ui.SetText(U(数字), "42");
            ui.SetChecked(U(选择框), false);
            ui.SetDisabled(U(灰按钮), false);
            ui.ComboAddItem(U(组合框), "丙");
            ui.SetPosition(WindowId::Main, ui::kPositionNormal);
            ui.SetLeft(WindowId::Main, 5);
            ui.CloseProgramWindow(WindowId::Update);
            ui.CloseProgramWindow(WindowId::Main);
            this->Dispatch();
            ASSERT_FALSE(ui.IsOpen(WindowId::Main));
            ASSERT_FALSE(ui.IsOpen(WindowId::Update));
        }
        ui.SetText(U(数字), "9");
        ui.SetChecked(U(选择框), false);
        ui.SetDisabled(U(灰按钮), false);
        ui.SetVisible(WindowId::Main, false);
        ui.SetPosition(WindowId::Main, ui::kPositionMinimised);
        ui.SetLeft(WindowId::Main, 5);
        ui.SetTop(WindowId::Main, 5);
        EXPECT_EQ(ui.ComboAddItem(U(组合框), "丁"), -1);

        EXPECT_TRUE(ui.IsVisible(WindowId::Main));
        EXPECT_FALSE(ui.IsVisible(WindowId::Update));
        EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionCentred);
        EXPECT_EQ(ui.Left(WindowId::Main), (ui.ScreenWidth() - 220) / 2);
        EXPECT_EQ(ui.Top(WindowId::Main), (ui.ScreenHeight() - 180) / 2);
        const ui::Rect r = ui.WindowScreenRect(WindowId::Main);
        EXPECT_EQ(r.left, ui.Left(WindowId::Main));
        EXPECT_EQ(r.bottom - r.top, 180);
        EXPECT_EQ(ui.GetText(U(数字)), "7");
        EXPECT_EQ(ui.GetText(U(文本)), "");
        EXPECT_TRUE(ui.GetChecked(U(选择框)));
        EXPECT_TRUE(ui.GetDisabled(U(灰按钮)));
        EXPECT_EQ(ui.ComboItemCount(U(组合框)), 2);
        EXPECT_EQ(ui.ComboItemText(U(组合框), 0), "甲");
        EXPECT_EQ(ui.Width(U(标签)), 70);
        EXPECT_EQ(ui.Height(U(标签)), 20);
        EXPECT_FALSE(this->driver->Click(U(按钮)));
    }
}

// ---- Closing, waits and timers -------------------------------------------------------------------------

TYPED_TEST_P(UiContract, PostedCloseDestroysOnceWhenDispatchedAndBeforeADueTimer) {
    ui::Ui& ui = this->Ui();
    this->Start();
    this->events.on["OnButton"] = [&] {
        ui.SetTimerInterval(U(时钟), 1);
        this->driver->Block(30);  // the timer is due when the close is posted
        ui.CloseProgramWindow(WindowId::Main);
        ui.CloseProgramWindow(WindowId::Main);
        // Still fully usable until the request is dispatched.
        EXPECT_TRUE(ui.IsOpen(WindowId::Main));
        ui.SetText(U(数字), "42");
        EXPECT_EQ(ui.GetText(U(数字)), "42");
        EXPECT_EQ(this->events.Count("OnDestroying"), 0);
    };
    this->events.on["OnDestroying"] = [&] { ui.CloseProgramWindow(WindowId::Main); };  // asks nothing more
    ASSERT_TRUE(this->driver->Click(U(按钮)));
    this->Dispatch();
    this->Dispatch();
    EXPECT_FALSE(ui.IsOpen(WindowId::Main));
    EXPECT_EQ(this->events.Count("OnDestroying"), 1);
    EXPECT_EQ(this->events.Count("OnTick"), 0) << "the posted close comes before the due timer";
    ui.SetText(U(数字), "9");
    EXPECT_EQ(ui.GetText(U(数字)), "7");
    EXPECT_EQ(ui.RunMessageLoop(), 0) << "no window left: the loop returns at once";

    ui.CloseProgramWindow(WindowId::Update);  // never loaded: nothing
    this->Dispatch();
    EXPECT_FALSE(ui.IsOpen(WindowId::Update));
}

TYPED_TEST_P(UiContract, WaitMakesAtLeastOnePassAndLastsPastItsTime) {
    ui::Ui& ui = this->Ui();
    this->Start();
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    ui.CloseProgramWindow(WindowId::Update);
    ui.WaitProcessingEvents(0);
    ui.WaitProcessingEvents(-5);
    EXPECT_TRUE(ui.IsOpen(WindowId::Update)) << "n <= 0 returns at once, dispatching nothing";
    ui.WaitProcessingEvents(1);
    EXPECT_FALSE(ui.IsOpen(WindowId::Update));

    ui.SetTimerInterval(U(时钟), 10);
    const uint64_t start = this->driver->Now();
    ui.WaitProcessingEvents(100);
    const uint64_t elapsed = this->driver->Now() - start;
    ui.SetTimerInterval(U(时钟), 0);
    EXPECT_GT(elapsed, 100u);
    EXPECT_LT(elapsed, 1000u);
    EXPECT_GE(this->events.Count("OnTick"), 3);
}

TYPED_TEST_P(UiContract, TickInsideAWaitInsideATick) {
    ui::Ui& ui = this->Ui();
    this->Start();
    int depth = 0;
    std::vector<int> depths;
    this->events.on["OnTick"] = [&] {
        depths.push_back(++depth);
        if (depths.size() == 1) ui.WaitProcessingEvents(150);
        --depth;
    };
    ui.SetTimerInterval(U(时钟), 20);
    ui.WaitProcessingEvents(400);
    ui.SetTimerInterval(U(时钟), 0);
    ASSERT_GE(depths.size(), 4u);
    EXPECT_EQ(depths[0], 1);
    EXPECT_EQ(depths[1], 2) << "the next tick runs inside the first one's wait";
    EXPECT_GE(std::count(depths.begin(), depths.end(), 2), 2);
    EXPECT_EQ(depths.back(), 1) << "after the inner wait the ticks run at the outer level again";
}

TYPED_TEST_P(UiContract, CloseInsideAWaitDestroysThereAndTheWaitStillRunsItsTime) {
    ui::Ui& ui = this->Ui();
    this->Start();
    bool openAfterWait = true;
    uint64_t waited = 0;
    this->events.on["OnButton"] = [&] {
        ui.CloseProgramWindow(WindowId::Main);
        const uint64_t start = this->driver->Now();
        ui.WaitProcessingEvents(200);
        waited = this->driver->Now() - start;
        openAfterWait = ui.IsOpen(WindowId::Main);
        ui.SetDisabled(U(按钮), true);  // the caller goes on: writes to the gone window do nothing
        ui.SetText(U(数字), "1");
    };
    ASSERT_TRUE(this->driver->Click(U(按钮)));
    EXPECT_FALSE(openAfterWait);
    EXPECT_GT(waited, 200u);
    EXPECT_EQ(this->events.Count("OnDestroying"), 1);
    EXPECT_FALSE(ui.GetDisabled(U(按钮)));
    EXPECT_EQ(ui.GetText(U(数字)), "7");
    EXPECT_EQ(ui.RunMessageLoop(), 0) << "the quit request stays for the message loop";
}

TYPED_TEST_P(UiContract, IntervalsPassedWhileBlockedGiveOneLateTickAndIntervalZeroStops) {
    ui::Ui& ui = this->Ui();
    this->Start();
    ui.SetTimerInterval(U(时钟), 30);
    this->driver->Block(400);
    ui.WaitProcessingEvents(10);
    EXPECT_EQ(this->events.Count("OnTick"), 1);

    ui.SetTimerInterval(U(时钟), 0);
    this->driver->Block(100);
    ui.WaitProcessingEvents(10);
    EXPECT_EQ(this->events.Count("OnTick"), 1);
}

// ---- Input -----------------------------------------------------------------------------------------------

TYPED_TEST_P(UiContract, CheckBoxTogglesBeforeItsClickedEventAndCodeWritesRaiseNothing) {
    ui::Ui& ui = this->Ui();
    this->Start();
    std::vector<bool> seen;
    this->events.on["OnCheck"] = [&] { seen.push_back(ui.GetChecked(U(选择框))); };
    ui.SetChecked(U(选择框), false);
    EXPECT_FALSE(ui.GetChecked(U(选择框)));
    ui.SetChecked(U(选择框), true);
    this->Dispatch();
    EXPECT_TRUE(ui.GetChecked(U(选择框)));
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(this->driver->Click(U(选择框)));
    ASSERT_TRUE(this->driver->Click(U(选择框)));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    ui.SetDisabled(U(选择框), true);
    EXPECT_TRUE(ui.GetDisabled(U(选择框)));
    EXPECT_FALSE(this->driver->Click(U(选择框)));
    EXPECT_TRUE(ui.GetChecked(U(选择框)));
    EXPECT_EQ(seen.size(), 2u);
}

TYPED_TEST_P(UiContract, DigitFilterOfTypedInput) {
    struct Case {
        const char* typed;
        const char* digits;  // in the filtered box, after its "7"
        const char* free;    // in an ordinary box
    };
    const Case cases[] = {
        {"12", "712", "12"},   {"1a2", "712", "1a2"},    {"-5", "7-5", "-5"},
        {"x.+ ", "7", "x.+ "}, {"中1文", "71", "中1文"}, {"a5-x7.中", "75-7", "a5-x7.中"},
        {"3\b", "7", ""},  // control keys pass
        {"\b\b", "", ""},      {"好\b", "", ""},
    };
    ui::Ui& ui = this->Ui();
    this->Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.SetText(U(数字), "7");
        ui.SetText(U(文本), "");
        ASSERT_TRUE(this->driver->Type(U(数字), c.typed));
        ASSERT_TRUE(this->driver->Type(U(文本), c.typed));
        EXPECT_EQ(ui.GetText(U(数字)), c.digits);
        EXPECT_EQ(ui.GetText(U(文本)), c.free);
    }
    ui.SetText(U(数字), "abc");  // text from code is not filtered
    EXPECT_EQ(ui.GetText(U(数字)), "abc");
    ASSERT_TRUE(this->driver->Type(U(组合框), "!"));
    EXPECT_EQ(ui.GetText(U(组合框)), "甲!");
    ui.SetDisabled(U(文本), true);
    EXPECT_FALSE(this->driver->Type(U(文本), "x")) << "a disabled box takes no typing";
    EXPECT_EQ(ui.GetText(U(文本)), "");
}

// ---- Focus ------------------------------------------------------------------------------------------------

TYPED_TEST_P(UiContract, FirstFocusIsTheLowestTabOrderStoredLastAndTabCyclesThatOrder) {
    ui::Ui& ui = this->Ui();
    this->Start();
    EXPECT_EQ(this->Focused(), 选择框) << "tab order 0, stored last; the disabled 灰按钮 is passed over";
    std::vector<int> ring;
    for (int i = 0; i < 4; ++i) {
        this->driver->PressTab(WindowId::Main, false);
        ring.push_back(this->Focused());
    }
    EXPECT_EQ(ring, (std::vector<int>{文本, 数字, 组合框, 选择框}));
    EXPECT_EQ(this->events.Count("OnComboFocus"), 1);
    this->driver->PressTab(WindowId::Main, true);
    EXPECT_EQ(this->Focused(), 组合框);
    EXPECT_EQ(this->events.Count("OnComboFocus"), 2);

    // From a unit that is no tab stop the key goes on from that unit's place in the order.
    ASSERT_TRUE(this->driver->Focus(U(按钮)));
    this->driver->PressTab(WindowId::Main, false);
    EXPECT_EQ(this->Focused(), 数字);
    ASSERT_TRUE(this->driver->Focus(U(按钮)));
    this->driver->PressTab(WindowId::Main, true);
    EXPECT_EQ(this->Focused(), 文本);

    // A disabled tab stop is passed over.
    ui.SetDisabled(U(数字), true);
    this->driver->PressTab(WindowId::Main, false);
    EXPECT_EQ(this->Focused(), 组合框);
}

TYPED_TEST_P(UiContract, FocusFromCodeWaitsForTheActivationAndActivationGivesItBack) {
    ui::Ui& ui = this->Ui();
    int gainsInCreated = -1;
    this->events.on["OnCreated"] = [&] {
        ui.SetFocus(U(组合框));
        gainsInCreated = this->events.Count("OnComboFocus");
    };
    this->Start();
    EXPECT_EQ(gainsInCreated, 0) << "gained at the show, not in created";
    EXPECT_EQ(this->Focused(), 组合框);
    EXPECT_EQ(this->events.Count("OnComboFocus"), 1);
    ui.SetFocus(U(组合框));  // already there: no gain
    this->driver->Focus(U(组合框));
    EXPECT_EQ(this->events.Count("OnComboFocus"), 1);

    // Given to a unit of a window loaded hidden, the focus goes there when the window is shown. That
    // window takes the activation; coming back gives the focus back to the box.
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    ui.SetFocus({WindowId::Update, 1});
    this->ShowSide();
    EXPECT_EQ(this->Focused(WindowId::Update), 1);
    EXPECT_EQ(this->Focused(), -1);
    this->driver->Activate(WindowId::Main);
    EXPECT_EQ(this->Focused(), 组合框);
    EXPECT_EQ(this->events.Count("OnComboFocus"), 2);

    // Given from code while the window is inactive: the unit gets it at the next activation.
    this->driver->Activate(WindowId::Update);
    ui.SetFocus(U(数字));
    EXPECT_EQ(this->Focused(WindowId::Update), 1);
    this->driver->Activate(WindowId::Main);
    EXPECT_EQ(this->Focused(), 数字);

    // A click into the inactive window activates it first, by the remembered unit, then focuses the
    // unit clicked.
    ui.SetFocus(U(组合框));
    EXPECT_EQ(this->events.Count("OnComboFocus"), 3);
    this->driver->Activate(WindowId::Update);
    ASSERT_TRUE(this->driver->Click(U(按钮)));
    EXPECT_EQ(this->Focused(), 按钮);
    EXPECT_EQ(this->events.Count("OnComboFocus"), 4);

    // A disabled unit takes no focus from code, neither now nor remembered for later.
    ui.SetDisabled(U(文本), true);
    ui.SetFocus(U(文本));
    EXPECT_EQ(this->Focused(), 按钮);
    this->driver->Activate(WindowId::Update);
    ui.SetFocus(U(文本));
    this->driver->Activate(WindowId::Main);
    EXPECT_EQ(this->Focused(), 按钮);
}

TYPED_TEST_P(UiContract, DisablingTheFocusedUnitHandsTheFocusToTheWindow) {
    ui::Ui& ui = this->Ui();
    this->Start();
    ASSERT_EQ(this->Focused(), 选择框);
    ui.SetDisabled(U(选择框), true);
    EXPECT_EQ(this->Focused(), -1) << "the window itself holds it";
    ui.SetDisabled(U(选择框), false);
    EXPECT_EQ(this->Focused(), -1) << "enabling the unit again does not give it back";

    // On the next activation the rule passes over the disabled unit to the other one of tab order 0.
    ui.SetDisabled(U(选择框), true);
    this->ShowSide();
    this->driver->Activate(WindowId::Main);
    EXPECT_EQ(this->Focused(), 文本);

    // With the focus on the window, Tab starts at the first tab stop.
    ui.SetDisabled(U(文本), true);
    EXPECT_EQ(this->Focused(), -1);
    this->driver->PressTab(WindowId::Main, false);
    EXPECT_EQ(this->Focused(), 数字);
    EXPECT_EQ(this->events.Count("OnComboFocus"), 0);
}

// ---- Esc
// ---------------------------------------------------------------------------------------------------

TYPED_TEST_P(UiContract, EscClosesWhereverTheFocusIsUnlessAnOpenListTakesIt) {
    struct Case {
        const char* where;
        int focus;  // -1: the window itself (its focused unit was disabled)
        bool listOpen;
        bool closes;
    };
    const Case cases[] = {
        {"window", -1, false, true},        {"edit box", 文本, false, true},
        {"check box", 选择框, false, true}, {"push button", 按钮, false, true},
        {"combo box", 组合框, false, true}, {"combo box with its list open", 组合框, true, false},
    };
    ui::Ui& ui = this->Ui();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        this->events.log.clear();
        this->Start();
        if (c.focus < 0) {
            ui.SetDisabled(U(选择框), true);
        } else if (c.listOpen) {
            ASSERT_TRUE(this->driver->OpenList(U(组合框)));
            ASSERT_TRUE(this->driver->ListOpen(U(组合框)));
        } else {
            ASSERT_TRUE(this->driver->Focus(U(C(c.focus))));
        }
        ASSERT_EQ(this->Focused(), c.focus);
        this->driver->PressEsc(WindowId::Main);
        EXPECT_EQ(ui.IsOpen(WindowId::Main), !c.closes);
        EXPECT_EQ(this->events.Count("OnDestroying"), c.closes ? 1 : 0);
        if (!c.closes) {
            EXPECT_FALSE(this->driver->ListOpen(U(组合框)));
            this->driver->PressEsc(WindowId::Main);
            EXPECT_FALSE(ui.IsOpen(WindowId::Main)) << "the next Esc closes the window";
        }
        ASSERT_FALSE(ui.IsOpen(WindowId::Main));
    }

    // A window whose description does not say so stays.
    this->ShowSide();
    this->driver->PressEsc(WindowId::Update);
    EXPECT_TRUE(ui.IsOpen(WindowId::Update));
}

// ---- Position ------------------------------------------------------------------------------------------

TYPED_TEST_P(UiContract, MinimisedOffTheScreenAndBackToItsPlace) {
    ui::Ui& ui = this->Ui();
    this->Start();
    const int left = ui.Left(WindowId::Main), top = ui.Top(WindowId::Main);
    // Minimised, then moved off the screen: the move moves the minimised window only.
    ui.SetPosition(WindowId::Main, ui::kPositionMinimised);
    ui.SetLeft(WindowId::Main, 3200);
    ui.SetTop(WindowId::Main, 3200);
    this->Dispatch();
    EXPECT_TRUE(ui.IsVisible(WindowId::Main));
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionMinimised);
    const ui::Rect r = ui.WindowScreenRect(WindowId::Main);
    EXPECT_TRUE(r.right <= 0 || r.bottom <= 0 || r.left >= ui.ScreenWidth() || r.top >= ui.ScreenHeight())
        << r.left << "," << r.top;

    ui.SetPosition(WindowId::Main, -4);  // nearer to normal
    this->Dispatch();
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionNormal);
    EXPECT_EQ(ui.Left(WindowId::Main), left);
    EXPECT_EQ(ui.Top(WindowId::Main), top);
    EXPECT_EQ(this->Focused(), 选择框) << "the focus comes back too";

    ui.SetPosition(WindowId::Main, 9);  // nearer to maximised
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionMaximised);
}

TYPED_TEST_P(UiContract, LeftAndTopMoveTheWindowWithinTheLimits) {
    ui::Ui& ui = this->Ui();
    this->Start();
    const int top = ui.Top(WindowId::Main);
    ui.SetLeft(WindowId::Main, 50);
    EXPECT_EQ(ui.Left(WindowId::Main), 50);
    EXPECT_EQ(ui.Top(WindowId::Main), top);
    ui.SetTop(WindowId::Main, -40000);
    EXPECT_EQ(ui.Top(WindowId::Main), -32627);
    ui.SetTop(WindowId::Main, 60);
    const ui::Rect r = ui.WindowScreenRect(WindowId::Main);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 220);
}

REGISTER_TYPED_TEST_SUITE_P(UiContract, LoadRaisesCreatedWhileHiddenThenShowsTheDescribedWindow,
                            WindowThatIsNotOpenReadsItsDescriptionAndTakesNoWrites,
                            PostedCloseDestroysOnceWhenDispatchedAndBeforeADueTimer,
                            WaitMakesAtLeastOnePassAndLastsPastItsTime, TickInsideAWaitInsideATick,
                            CloseInsideAWaitDestroysThereAndTheWaitStillRunsItsTime,
                            IntervalsPassedWhileBlockedGiveOneLateTickAndIntervalZeroStops,
                            CheckBoxTogglesBeforeItsClickedEventAndCodeWritesRaiseNothing,
                            DigitFilterOfTypedInput,
                            FirstFocusIsTheLowestTabOrderStoredLastAndTabCyclesThatOrder,
                            FocusFromCodeWaitsForTheActivationAndActivationGivesItBack,
                            DisablingTheFocusedUnitHandsTheFocusToTheWindow,
                            EscClosesWhereverTheFocusIsUnlessAnOpenListTakesIt,
                            MinimisedOffTheScreenAndBackToItsPlace, LeftAndTopMoveTheWindowWithinTheLimits);

}  // namespace ui_contract
