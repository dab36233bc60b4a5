// The in-memory window layer's own rules, on a small test window: posted closes, nested waits, timers,
// check boxes, the digit filter and length limits, the focus rule, message boxes, menus, drags and the
// tray.

#include "ui/ui_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "resources/main_layout.h"
#include "resources/update_layout.h"
#include "runtime/virtual_clock.h"
#include "ui/layout.h"

namespace {

using ui::UnitKind;
using ui::WindowId;

// The test window's units, in stored order.
enum T : int {
    // Each enumerator is the index of the kUnits entry in the same position, and U() passes it on
    // unchanged. A unit added to one list must go into the other at the same place, or the tests
    // address the wrong unit.
    时钟,
    按钮,
    选择框,
    编辑框_数字,
    编辑框,
    组合框,
    标签,
    分组框,
    图形按钮,
    画板,
    气球,
    时钟_停,
    透明标签
};

// Two entries, so the first item a test adds at run time gets index 2.
constexpr const char* kItems[] = {"甲", "乙"};
// Entries that leave out tabOrder have order 0, so 选择框, 编辑框_数字 and the non-stop 编辑框 all share it;
// the focus tests rest on that tie. 时钟 has an interval and starts with the window, while 时钟_停 has
// none and stays stopped until a test gives it one.
constexpr ui::UnitDesc kUnits[] = {
    {.name = "时钟", .kind = UnitKind::Timer, .interval = 100, .onTick = "OnTick"},
    {.name = "按钮", .kind = UnitKind::PushButton, .tabStop = true, .tabOrder = 1, .onClick = "OnButton"},
    {.name = "选择框", .kind = UnitKind::CheckBox, .tabStop = true, .tabOrder = 0, .onClick = "OnCheck"},
    {.name = "编辑框_数字", .kind = UnitKind::EditBox, .text = "7", .tabStop = true, .digitsOnly = true},
    {.name = "编辑框", .kind = UnitKind::EditBox},
    {.name = "组合框",
     .kind = UnitKind::ComboBox,
     .text = "甲",
     .tabStop = true,
     .tabOrder = 2,
     .items = kItems,
     .onFocus = "OnComboFocus"},
    {.name = "标签", .kind = UnitKind::Label, .text = "标签"},
    {.name = "分组框", .kind = UnitKind::GroupBox, .disabled = true},
    {.name = "图形按钮", .kind = UnitKind::PicBtn, .onClick = "OnButton"},
    {.name = "画板", .kind = UnitKind::DrawPanel, .width = 80, .height = 80},
    {.name = "气球", .kind = UnitKind::Balloon, .displayTime = 3000},
    {.name = "时钟_停", .kind = UnitKind::Timer, .onTick = "OnTick"},
    {.name = "透明标签", .kind = UnitKind::TransLabel, .onMouseDown = "OnTitleDown"},
};

// A flat list in which level makes the tree: the five entries of level 1 belong to 顶, and 另一顶 ends
// that group with no children of its own. 顶 is hidden and can still be popped up as a tray menu; a
// hidden child is left out of the popup, a disabled one is listed but cannot be chosen.
constexpr ui::MenuItemDesc kMenu[] = {
    {.caption = "顶", .hidden = true},
    {.caption = "一", .level = 1, .onSelect = "OnMenuOne"},
    {.caption = "-", .level = 1},
    {.caption = "藏", .level = 1, .hidden = true, .onSelect = "OnMenuOne"},
    {.caption = "灰", .level = 1, .disabled = true, .onSelect = "OnMenuOne"},
    {.caption = "退出", .level = 1, .onSelect = "OnMenuExit"},
    {.caption = "另一顶"},
};
// Indices into kMenu, in its order. The menu calls and the choice returned by onMenu both use
// them, so they count hidden items and separators too.
enum M : int { 顶, 一, 分隔, 藏, 灰, 退出, 另一顶 };

// Its size fixes the centred place the load test expects, moveFreely makes its plain surfaces drag
// the window, and each handler named here needs an entry in the fixture's handlers array.
constexpr ui::WindowDesc kWindow = {
    .name = "测试窗口",
    .width = 200,
    .height = 100,
    .moveFreely = true,
    .escCloses = true,
    .units = kUnits,
    .menu = kMenu,
    .onCreated = "OnCreated",
    .onDestroying = "OnDestroying",
    .onTray = "OnTray",
};

// A second window: hidden when loaded, its own single button.
constexpr ui::UnitDesc kOtherUnits[] = {
    {.name = "按钮", .kind = UnitKind::PushButton, .tabStop = true, .onClick = "OnButton"},
};
// Starts hidden, so loading it opens the window without showing it; tests make it visible when
// they want it to take the activation.
constexpr ui::WindowDesc kOther = {
    .name = "另一窗口", .width = 100, .height = 50, .visible = false, .units = kOtherUnits, .menu = {}};

// Fixed to the main window; units of the update window are written out as {WindowId::Update,
// index}.
ui::Unit U(T index) { return {WindowId::Main, index}; }

// A minimal icon file: one 16 x 16 image of 16 colours.
std::string IconFile() {
    // Built from a list of values because the data holds zero bytes, at which construction from a
    // C string would stop. The 22 listed bytes and the 8 appended zeros make 30 in all.
    std::string file = {0, 0, 1, 0, 1, 0, 16, 16, 16, 0, 1, 0, 4, 0, 8, 0, 0, 0, 22, 0, 0, 0};
    file.append(8, '\0');
    return file;
}

// Runs one MemoryUi on a virtual clock and records each event that reaches Fire. A test puts
// reactions into `on`, drives the layer with input calls or RunFor, then compares the log's names
// and times. GoogleTest builds a new fixture for each test, so clock, log and windows never carry
// over.
class MemoryUiTest : public ::testing::Test {
public:
    // Must stay declared before ui, which is constructed with a reference to it. Tests also set
    // `now` directly to jump ahead without dispatching anything.
    rt::VirtualClock clock;
    ui::MemoryUi ui{clock};
    std::vector<std::string> log;  // "name@time" of every event
    // Reactions by handler name. An event with no entry is still logged, so a test only fills in
    // the handlers whose behaviour it needs.
    std::map<std::string, std::function<void(const ui::EventArgs&)>> on;

    // The entry is written before the reaction runs. Its time is therefore the moment the event
    // was raised, even if the reaction blocks or waits, and a Count taken inside a reaction
    // already includes the current event.
    void Fire(const char* name, const ui::EventArgs& args) {
        log.push_back(std::string(name) + "@" + std::to_string(clock.now));
        if (const auto found = on.find(name); found != on.end()) found->second(args);
    }
    // The appended "@" ends the name, so a handler whose name is only the beginning of another's
    // does not count the other's entries. Each comparison adds 0 or 1.
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& entry : log) n += entry.starts_with(name + "@");
        return n;
    }
    // Gives the times in the order the events were raised: for "OnTick@1100" the part after the
    // name and its "@" is read as 1100. An event that never happened gives an empty vector.
    std::vector<uint64_t> Times(const std::string& name) const {
        std::vector<uint64_t> times;
        for (const std::string& entry : log) {
            if (entry.starts_with(name + "@")) times.push_back(std::stoull(entry.substr(name.size() + 1)));
        }
        return times;
    }

// Turns one identifier into both the name matched against the descriptions and the name that Fire
// logs, so the two cannot drift apart. The lambda captures nothing and finds the fixture through
// the context pointer given to Register.
#define BIND(handler)                                                                                       \
    ui::HandlerBinding {                                                                                    \
#handler, [](void* c, const ui::EventArgs& a) { static_cast<MemoryUiTest*>(c)->Fire(#handler, a); } \
    }
    // Shared by both windows, so OnButton from either lands in the same log. It must cover the
    // handler names used by kUnits, kMenu, kWindow and kOther, since Register aborts on a name
    // without a binding; a new one also needs the array size raised.
    const ui::HandlerBinding handlers[10] = {
        BIND(OnTick),    BIND(OnButton),   BIND(OnCheck),   BIND(OnComboFocus), BIND(OnTitleDown),
        BIND(OnMenuOne), BIND(OnMenuExit), BIND(OnCreated), BIND(OnDestroying), BIND(OnTray)};

    // Only registers the descriptions; nothing is open until a test loads it. Tests that need
    // another layout register it under the same id before loading, which replaces the one given
    // here.
    void SetUp() override {
        ui.Register(WindowId::Main, kWindow, handlers, this);
        ui.Register(WindowId::Update, kOther, handlers, this);
    }
    // The created event is raised inside this call and the timers count from it, so reactions to
    // OnCreated and a start time other than 0 have to be set beforehand.
    void Start() { ASSERT_TRUE(ui.LoadStartWindow(WindowId::Main)); }
    // Returns -1 when the window has no focused unit. Unlike the contract driver it does not ask
    // whether the window is active, so it also shows the focus an inactive window keeps.
    int FocusedIndex(WindowId window = WindowId::Main) const {
        const std::optional<ui::Unit> f = ui.Focused(window);
        return f ? f->index : -1;
    }
};

// ---- Loading and closing --------------------------------------------------------------------------------

TEST_F(MemoryUiTest, LoadBuildsTheDesignStateStartsTimersAndRaisesCreatedBeforeTheShow) {
    // Set before Start because the event fires during the load. At that moment the timers already
    // run but the window is not yet shown.
    on["OnCreated"] = [&](const ui::EventArgs&) {
        EXPECT_FALSE(ui.IsVisible(WindowId::Main));
        EXPECT_TRUE(ui.TimerRunning(U(时钟)));
        ui.Block(30);  // the created event dispatches nothing, not even a due timer
    };
    // A start other than 0 tells a timer that counts from the load (first tick at 1100) from one
    // that counts from the clock's zero.
    clock.now = 1000;
    Start();
    EXPECT_EQ(log, std::vector<std::string>{"OnCreated@1000"});
    EXPECT_TRUE(ui.IsVisible(WindowId::Main));
    // The window is centred on a 1920 x 1080 screen: left 860, top 490.
    EXPECT_EQ(ui.Left(WindowId::Main), (1920 - 200) / 2);
    EXPECT_EQ(ui.Top(WindowId::Main), (1080 - 100) / 2);
    EXPECT_EQ(ui.GetText(U(组合框)), "甲");
    EXPECT_TRUE(ui.GetDisabled(U(分组框)));
    EXPECT_FALSE(ui.TimerRunning(U(时钟_停)));
    EXPECT_FALSE(ui.LoadStartWindow(WindowId::Main)) << "a window is open at most once";

    // Block(30) left the clock at 1030, so 70 ms end exactly at 1100. The tick is expected, which
    // shows that RunFor includes what falls due at its last millisecond.
    ui.RunFor(70);  // the first tick is one interval after the load
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{1100}));
}

// Four close requests are made, two in the click handler, one after it and one from the destroying
// event itself, and together they may destroy the window only once.
TEST_F(MemoryUiTest, PostedCloseDestroysOnceWhenDispatchedAndEndsTheLoop) {
    ui.SetTrayIcon(WindowId::Main, IconFile(), "tip");  // not open yet: nothing
    Start();
    // This call and the removal during the destruction account for the two tray records counted
    // below; the call made before the load must leave none.
    ui.SetTrayIcon(WindowId::Main, IconFile(), "tip");
    on["OnButton"] = [&](const ui::EventArgs&) {
        ui.CloseProgramWindow(WindowId::Main);
        ui.CloseProgramWindow(WindowId::Main);
        // Still fully usable until the request is dispatched.
        ui.SetText(U(编辑框), "写入");
        EXPECT_EQ(ui.GetText(U(编辑框)), "写入");
        EXPECT_TRUE(ui.IsOpen(WindowId::Main));
    };
    on["OnDestroying"] = [&](const ui::EventArgs&) {
        EXPECT_TRUE(ui.HasTrayIcon(WindowId::Main)) << "the layer removes the icon after the event";
        ui.CloseProgramWindow(WindowId::Main);  // asks nothing more
    };
    // Click runs the handler before it returns, but no loop has run yet, so the posted closes are
    // still waiting and the destroy count stays 0.
    ASSERT_TRUE(ui.Click(U(按钮)));
    ui.CloseProgramWindow(WindowId::Main);
    EXPECT_EQ(ui.DestroyCount(WindowId::Main), 0);

    // Jumps past the ticks due from 100 on. RunFor then finds both a posted close and a due timer;
    // the close goes first and takes the timer with it, so no tick is logged and the clock stays
    // at 500.
    clock.now = 500;
    ui.RunFor(10'000);
    EXPECT_EQ(clock.now, 500u) << "the loop ends with the last window";
    EXPECT_TRUE(ui.Quit());
    EXPECT_EQ(ui.DestroyCount(WindowId::Main), 1);
    EXPECT_EQ(Count("OnDestroying"), 1);
    EXPECT_FALSE(ui.HasTrayIcon(WindowId::Main));
    ASSERT_EQ(ui.trayCalls.size(), 2u);
    EXPECT_EQ(ui.trayCalls[1].op, ui::TrayRecord::Remove);
    EXPECT_EQ(Count("OnTick"), 0) << "the posted close comes before the due timers";

    // A closed window reads its description and takes no writes.
    ui.SetText(U(编辑框), "x");
    // The live text is gone with the window, so the getter answers with the text in kUnits. What
    // the handler wrote into 编辑框 is likewise not seen again.
    EXPECT_EQ(ui.GetText(U(组合框)), "甲");
    EXPECT_EQ(ui.GetText(U(编辑框)), "");
    EXPECT_FALSE(ui.Click(U(按钮)));
}

TEST_F(MemoryUiTest, ClosingOneOfTwoWindowsKeepsTheLoopRunning) {
    Start();
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    EXPECT_FALSE(ui.IsVisible(WindowId::Update));
    ui.CloseProgramWindow(WindowId::Update);
    ui.RunFor(150);
    EXPECT_FALSE(ui.IsOpen(WindowId::Update));
    EXPECT_FALSE(ui.Quit());
    // The full 150 ms pass because one window is still open; only the last window's end sets the
    // quit and cuts RunFor short.
    EXPECT_EQ(clock.now, 150u);
    ui.CloseProgramWindow(WindowId::Main);
    ui.RunFor(150);
    EXPECT_TRUE(ui.Quit());
}

TEST_F(MemoryUiTest, CloseInsideAWaitDestroysThereAndTheWaitStillRunsItsTime) {
    Start();
    on["OnButton"] = [&](const ui::EventArgs&) {
        ui.CloseProgramWindow(WindowId::Main);
        // The first pass of this wait dispatches the posted close, which destroys the window and
        // its timer before the tick due at 100. The wait itself still runs out: it ends once the
        // clock has passed 0 + 1000, at 1001.
        ui.WaitProcessingEvents(1000);
        EXPECT_FALSE(ui.IsOpen(WindowId::Main));
        EXPECT_TRUE(ui.Quit());
        EXPECT_EQ(clock.now, 1001u);    // the quit stays for the message loop
        ui.SetDisabled(U(按钮), true);  // the caller goes on: writes to the gone window do nothing
    };
    ui.Click(U(按钮));
    EXPECT_EQ(Count("OnTick"), 0);
    EXPECT_EQ(Count("OnDestroying"), 1);
    // The quit raised inside the wait is still pending, so this returns without moving the clock.
    ui.RunFor(5000);
    EXPECT_EQ(clock.now, 1001u);
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST_F(MemoryUiTest, RegisteringADescriptionWithAnUnboundHandlerNameAborts) {
    // Static storage is required here: kBad is constexpr and refers to this array, and a constant
    // expression may not point at an automatic object.
    static constexpr ui::UnitDesc kUnbound[] = {
        {.name = "按钮", .kind = UnitKind::PushButton, .onClick = "OnMissing"}};
    static constexpr ui::WindowDesc kBad = {.name = "坏窗口", .units = kUnbound, .menu = {}};
    // The statement runs in a child process, and the test passes only if that process dies with
    // the handler's name in its error output. The fixture in this process keeps its earlier
    // registration.
    EXPECT_DEATH(ui.Register(WindowId::Update, kBad, handlers, this), "OnMissing");
}
#endif

// ---- Waits and timers -----------------------------------------------------------------------------------

TEST_F(MemoryUiTest, TickInsideAWaitInsideATick) {
    Start();
    int depth = 0;
    std::vector<int> depths;
    on["OnTick"] = [&](const ui::EventArgs&) {
        depths.push_back(++depth);
        // Both conditions hold only in the tick at 100. Depth alone would not do, because the tick
        // at 400 runs at depth 1 again and would start another wait.
        if (depth == 1 && Count("OnTick") == 1) ui.WaitProcessingEvents(250);
        --depth;
    };
    ui.RunFor(450);
    // The first tick (100) waits until 351: the ticks of 200 and 300 run inside it; 400 after it.
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100, 200, 300, 400}));
    // The depth is recorded on entry, so the two 2s prove that the ticks at 200 and 300 ran while
    // the first handler was still waiting, and the last 1 that it had returned by 400.
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 2, 1}));
}

TEST_F(MemoryUiTest, WaitLengths) {
    Start();
    bool ran = false;
    // Already due at time 0, so it would run in any dispatching pass; that it has not run shows
    // the two calls below make none.
    ui.At(0, [&] { ran = true; });
    ui.WaitProcessingEvents(0);
    ui.WaitProcessingEvents(-5);
    EXPECT_FALSE(ran) << "n <= 0 returns at once, dispatching nothing";
    EXPECT_EQ(clock.now, 0u);

    // A wait of n ends when the clock is greater than start + n, not equal to it: from 0 with n =
    // 1 it ends at 2.
    ui.WaitProcessingEvents(1);  // one pass at least, and the tick count must pass start + 1
    EXPECT_TRUE(ran);
    EXPECT_EQ(clock.now, 2u);

    // At takes an absolute time, not a delay. The clock is at 2, the action starts at 50 and
    // blocks until 250, well past the 103 at which the wait would have ended.
    ui.At(50, [&] { ui.Block(200); });  // a pass that overshoots ends the wait
    ui.WaitProcessingEvents(100);
    EXPECT_EQ(clock.now, 250u);
    // The ticks of 100 and 200 were both missed during the block and come out as one, at 250.
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{250})) << "the same pass still ran the due tick";
}

TEST_F(MemoryUiTest, TimersCoalesceAfterABlockAndKeepTheirGrid) {
    Start();
    on["OnTick"] = [&](const ui::EventArgs&) {
        // The first tick blocks from 100 to 450, over the ticks due at 200, 300 and 400. They
        // merge into one at 450, and the next comes at 500, on the original multiples of 100, not
        // at 550.
        if (clock.now == 100) ui.Block(350);
    };
    ui.RunFor(600);
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100, 450, 500, 600}));
}

TEST_F(MemoryUiTest, TimerIntervalZeroStopsAndAnotherRestarts) {
    Start();
    ui.RunFor(250);
    // The clock is at 250, after two ticks. Stopped here, the timer adds nothing during the next
    // 500 ms.
    ui.SetTimerInterval(U(时钟), 0);
    EXPECT_FALSE(ui.TimerRunning(U(时钟)));
    ui.RunFor(500);
    EXPECT_EQ(Count("OnTick"), 2);
    // Runs from the moment it is set: the clock is at 750, so ticks come at 790 and 830, and the
    // next one, at 870, lies beyond the end at 850. Both timers are bound to OnTick, so Times
    // shows them in one list.
    ui.SetTimerInterval(U(时钟_停), 40);
    EXPECT_EQ(ui.TimerInterval(U(时钟_停)), 40u);
    ui.RunFor(100);
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100, 200, 790, 830}));
}

TEST_F(MemoryUiTest, ScheduledActionsRunInTimeAndAddedOrder) {
    Start();
    std::vector<int> order;
    // Added before the action for 10 yet run after it; the two actions for 30 keep the order in
    // which they were added. The first RunFor stops at 20 and must leave both of them waiting.
    ui.At(30, [&] { order.push_back(2); });
    ui.At(10, [&] { order.push_back(1); });
    ui.At(30, [&] { order.push_back(3); });
    ui.RunFor(20);
    EXPECT_EQ(order, (std::vector<int>{1}));
    ui.RunFor(20);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// ---- Input --------------------------------------------------------------------------------------------

TEST_F(MemoryUiTest, CheckBoxTogglesBeforeItsClickedEventAndCodeWritesRaiseNothing) {
    Start();
    std::vector<bool> seen;
    // Reads the box from inside its own event. Code set it to true, so the first click is seen as
    // false and the second as true; a toggle made after the event would give the reverse.
    on["OnCheck"] = [&](const ui::EventArgs&) { seen.push_back(ui.GetChecked(U(选择框))); };
    ui.SetChecked(U(选择框), true);
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(ui.Click(U(选择框)));
    ASSERT_TRUE(ui.Click(U(选择框)));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // A refused click must change nothing: the box stays checked from the second click and no
    // third value is recorded.
    ui.SetDisabled(U(选择框), true);
    EXPECT_FALSE(ui.Click(U(选择框)));
    EXPECT_TRUE(ui.GetChecked(U(选择框)));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(ui.Click(U(标签))) << "a label has no clicked event";
}

TEST_F(MemoryUiTest, DigitFilterOfTypedInput) {
    struct Case {
        const char* typed;
        const char* digits;  // in the filtered box, after its "7"
        const char* free;    // in an ordinary box
    };
    // The filter lets digits and "-" through and drops the rest, one character at a time: "1a2"
    // after "7" gives "712". A backspace is not filtered and works on what is there, so "3\b" goes
    // from "73" back to "7", while "好\b" drops the character and then erases the "7" itself.
    // Backspace in an empty box does nothing.
    const Case cases[] = {
        {"12", "712", "12"},      {"1a2", "712", "1a2"}, {"-5", "7-5", "-5"}, {"x.+ ", "7", "x.+ "},
        {"中1文", "71", "中1文"}, {"3\b", "7", ""},      {"\b\b", "", ""},    {"好\b", "", ""},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both boxes are reset on each round, since typing adds to the end of the text and would
        // carry one case into the next.
        ui.SetText(U(编辑框_数字), "7");
        ui.SetText(U(编辑框), "");
        ASSERT_TRUE(ui.TypeText(U(编辑框_数字), c.typed));
        ASSERT_TRUE(ui.TypeText(U(编辑框), c.typed));
        EXPECT_EQ(ui.GetText(U(编辑框_数字)), c.digits);
        EXPECT_EQ(ui.GetText(U(编辑框)), c.free);
    }
    ui.SetText(U(编辑框_数字), "abc");  // code is not filtered
    EXPECT_EQ(ui.GetText(U(编辑框_数字)), "abc");
}

TEST_F(MemoryUiTest, ComboBoxEditTextAndList) {
    Start();
    EXPECT_EQ(ui.ComboItemCount(U(组合框)), 2);
    EXPECT_EQ(ui.ComboItemText(U(组合框), 1), "乙");
    EXPECT_EQ(ui.ComboItemText(U(组合框), 2), "");
    EXPECT_EQ(ui.ComboItemText(U(组合框), -1), "");
    // Returns the new item's index, 2 after the two described items, which ChooseComboItem can use
    // at once.
    EXPECT_EQ(ui.ComboAddItem(U(组合框), "丙"), 2);
    ASSERT_TRUE(ui.ChooseComboItem(U(组合框), 2));
    EXPECT_EQ(ui.GetText(U(组合框)), "丙");
    // An index past the end is refused and leaves the text alone, so the typed "!" below is added
    // to "丙".
    EXPECT_FALSE(ui.ChooseComboItem(U(组合框), 3));
    ASSERT_TRUE(ui.TypeText(U(组合框), "!"));
    EXPECT_EQ(ui.GetText(U(组合框)), "丙!");
    ui.EditAppendText(U(编辑框), "a");
    // Appending adds no line break of its own; the "\r\n" has to be part of the text.
    ui.EditAppendText(U(编辑框), "\r\nb");
    EXPECT_EQ(ui.GetText(U(编辑框)), "a\r\nb");
}

TEST_F(MemoryUiTest, TypedInputStopsAtALengthLimit) {
    // Static because the constexpr window description below refers to it, which a constant
    // expression allows only for static storage.
    static constexpr ui::UnitDesc kLimited[] = {
        {.name = "限四", .kind = UnitKind::EditBox, .maxLength = 4},
        {.name = "多行限四", .kind = UnitKind::EditBox, .multiline = true, .maxLength = 4},
        {.name = "组合限三", .kind = UnitKind::ComboBox, .maxLength = 3},
    };
    static constexpr ui::WindowDesc kWindowWithLimits = {
        .name = "限窗", .width = 100, .height = 50, .units = kLimited, .menu = {}};
    struct Case {
        int unit;
        const char* typed;
        const char* kept;
    };
    // The limit counts characters, not UTF-8 bytes, and cuts off only what no longer fits: "12345"
    // stops at "1234", the backspace leaves "123" and "6" fits again. In the multiline box "\r"
    // goes in as two characters or not at all, so "ab" takes it and is full, while "abc" has room
    // for only one.
    const Case cases[] = {
        {0, "中文abc", "中文ab"}, {0, "12345\b6", "1236"},  // erasing makes room again
        {1, "ab\rc", "ab\r\n"},   {1, "abc\r", "abc"},      // a line break needs room for two
        {2, "http", "htt"},
    };
    // Replaces kOther from SetUp. Main is never loaded in this test, so Update serves as the start
    // window.
    ui.Register(WindowId::Update, kWindowWithLimits, handlers, this);
    ASSERT_TRUE(ui.LoadStartWindow(WindowId::Update));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const ui::Unit unit = {WindowId::Update, c.unit};
        ui.SetText(unit, "");
        ASSERT_TRUE(ui.TypeText(unit, c.typed));
        EXPECT_EQ(ui.GetText(unit), c.kept);
    }
    // Code is not limited.
    ui.SetText({WindowId::Update, 0}, "123456");
    EXPECT_EQ(ui.GetText({WindowId::Update, 0}), "123456");
}

// ---- Focus -------------------------------------------------------------------------------------------

TEST_F(MemoryUiTest, FirstFocusIsTheLowestTabOrderStoredLastAndTabCyclesThatOrder) {
    Start();
    // Tab order 0: 选择框 (2) and 编辑框_数字 (3); the one stored last comes first.
    EXPECT_EQ(FocusedIndex(), 编辑框_数字);
    // Four presses go once round the four tab stops, starting from 编辑框_数字 and ending there. Within
    // one tab order the units go from the last stored to the first, so 选择框 follows 编辑框_数字, and
    // then come orders 1 and 2.
    std::vector<int> ring;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ui.PressTab(WindowId::Main));
        ring.push_back(FocusedIndex());
    }
    EXPECT_EQ(ring, (std::vector<int>{选择框, 按钮, 组合框, 编辑框_数字}));
    EXPECT_EQ(Count("OnComboFocus"), 1);
    // Goes backwards over the end of the ring, from the first stop to the last, and counts as a
    // new gain for the combo box.
    ASSERT_TRUE(ui.PressShiftTab(WindowId::Main));
    EXPECT_EQ(FocusedIndex(), 组合框);
    EXPECT_EQ(Count("OnComboFocus"), 2);

    // Disabled tab stops are skipped; from a unit that is no tab stop Tab goes on from its place.
    ui.SetDisabled(U(按钮), true);
    // Its place among the units of order 0 is before 编辑框_数字, because later stored units come
    // first. Tab therefore goes to 编辑框_数字, then to 选择框, and then past the disabled 按钮 to 组合框.
    ASSERT_TRUE(ui.Focus(U(编辑框)));  // no tab stop, tab order 0, stored after 编辑框_数字
    ASSERT_TRUE(ui.PressTab(WindowId::Main));
    EXPECT_EQ(FocusedIndex(), 编辑框_数字);
    ASSERT_TRUE(ui.PressTab(WindowId::Main));
    ASSERT_TRUE(ui.PressTab(WindowId::Main));
    EXPECT_EQ(FocusedIndex(), 组合框);
}

TEST_F(MemoryUiTest, FocusSetInCreatedWinsAtTheShowAndGotFocusIsRaisedOnEveryGain) {
    // The window is not visible yet, so the request is only remembered; it replaces the default
    // first focus when the window is shown.
    on["OnCreated"] = [&](const ui::EventArgs&) { ui.SetFocus(U(组合框)); };
    Start();
    EXPECT_EQ(FocusedIndex(), 组合框);
    EXPECT_EQ(Times("OnComboFocus"), (std::vector<uint64_t>{0})) << "gained at the show, not in created";
    ui.SetFocus(U(组合框));  // already there: no gain
    ui.Focus(U(组合框));
    EXPECT_EQ(Count("OnComboFocus"), 1);

    // Another window takes the activation; coming back gives the focus back to the box.
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    ui.SetVisible(WindowId::Update, true);
    EXPECT_EQ(ui.ActiveWindow(), WindowId::Update);
    EXPECT_EQ(FocusedIndex(WindowId::Update), 0);
    EXPECT_EQ(FocusedIndex(), 组合框) << "kept while inactive";
    ASSERT_TRUE(ui.Activate(WindowId::Main));
    EXPECT_EQ(Count("OnComboFocus"), 2);

    // A click into a unit of the inactive window gives the focus straight to that unit.
    ui.Activate(WindowId::Update);
    // The window becomes active through this click, but 组合框, which had the focus before, must not
    // get it back on the way: its count stays at 2.
    ASSERT_TRUE(ui.Click(U(按钮)));
    EXPECT_EQ(FocusedIndex(), 按钮);
    EXPECT_EQ(Count("OnComboFocus"), 2);
    ui.SetFocus(U(组合框));  // from code it is a gain as well
    EXPECT_EQ(Count("OnComboFocus"), 3);

    // Hiding the active window activates the other one; a message box takes the activation meanwhile.
    ui.Activate(WindowId::Update);
    // 组合框 had the focus when Main was last active, so the activation passing back to Main counts
    // as a gain, the fourth. The message box takes and returns the activation in the same way,
    // which makes the fifth.
    ui.SetVisible(WindowId::Update, false);
    EXPECT_EQ(ui.ActiveWindow(), WindowId::Main);
    EXPECT_EQ(Count("OnComboFocus"), 4);
    ui.ShowMessageBox("m", 0x40, "c");
    EXPECT_EQ(Count("OnComboFocus"), 5);
}

TEST_F(MemoryUiTest, UpdateWindowFocusGoesToButton2AndTabCyclesItsThreeTabStops) {
    constexpr ui::HandlerBinding kUpdate[] = {
        {"OnUpdateWindowCreated", [](void*, const ui::EventArgs&) {}},
        {"OnDirectDownloadClick", [](void*, const ui::EventArgs&) {}},
        {"OnGoToDownloadSiteClick", [](void*, const ui::EventArgs&) {}},
        {"OnDownloadAddressFocus",
         [](void* c, const ui::EventArgs& a) {
             // The only one of the four that goes through Fire, because the test counts it. The
             // others do nothing and are there because Register demands a binding for each named
             // handler.
             static_cast<MemoryUiTest*>(c)->Fire("OnDownloadAddressFocus", a);
         }},
    };
    ui.Register(WindowId::Update, updatewin::Description(), kUpdate, this);
    EXPECT_FALSE(ui.IsVisible(WindowId::Update));  // not loaded: the description's value
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    EXPECT_FALSE(ui.IsVisible(WindowId::Update));
    EXPECT_FALSE(ui.Focused(WindowId::Update));
    // The focus is chosen at the first show: before this call the open but hidden window had none.
    ui.SetVisible(WindowId::Update, true);
    EXPECT_EQ(FocusedIndex(WindowId::Update), updatewin::按钮2);

    std::vector<int> ring;
    for (int i = 0; i < 3; ++i) {
        ui.PressTab(WindowId::Update);
        ring.push_back(FocusedIndex(WindowId::Update));
    }
    EXPECT_EQ(ring,
              (std::vector<int>{updatewin::组合框_下载地址, updatewin::按钮_直接下载, updatewin::按钮2}));
    EXPECT_EQ(Count("OnDownloadAddressFocus"), 1);

    // Esc closes the window within the call, with no loop run in between, whereas
    // CloseProgramWindow only posts its request.
    ASSERT_TRUE(ui.PressEsc(WindowId::Update));
    EXPECT_FALSE(ui.IsOpen(WindowId::Update));
    EXPECT_FALSE(ui.IsVisible(WindowId::Update)) << "a shown and closed window reads its description again";
}

TEST_F(MemoryUiTest, MainWindowFocusStaysOnItsOnlyTabStop) {
    std::vector<ui::HandlerBinding> bindings;
    // Has to name each handler that the real main window's description uses, since Register aborts
    // at the first one missing. A handler added to that layout must be added here as well.
    for (const char* name :
         {"OnUpdateDelayTimer", "OnTitleMouseDown", "OnCalibrateButtonClick", "OnGetTimeButtonClick",
          "OnMinimizeButtonClick", "OnCloseButtonClick", "OnClockTimer", "OnTryNextServerCheckClick",
          "OnAutoCalibrateCheckClick", "OnAutoExitCheckClick", "OnStartAtLogonCheckClick",
          "OnSettingsButtonClick", "OnLeaveMessageMenu", "OnContactMenu", "OnMoreSoftwareMenu", "OnExitMenu",
          "OnMainWindowCreated", "OnMainWindowDestroying", "OnTrayEvent"}) {
        bindings.push_back({name, [](void*, const ui::EventArgs&) {}});
    }
    ui.Register(WindowId::Main, mainwin::Description(), bindings, this);
    Start();
    EXPECT_EQ(FocusedIndex(), mainwin::编辑框_秒);
    // Code can put the focus on a unit that is no tab stop. The next Tab leads back to the single
    // stop, and a further Tab comes round to the same unit.
    ui.SetFocus(mainwin::U(mainwin::图形按钮_获取时间));
    ui.PressTab(WindowId::Main);
    EXPECT_EQ(FocusedIndex(), mainwin::编辑框_秒);
    ui.PressTab(WindowId::Main);
    EXPECT_EQ(FocusedIndex(), mainwin::编辑框_秒);
}

// ---- Modal loops --------------------------------------------------------------------------------------

TEST_F(MemoryUiTest, MessageBoxDispatchesWhileOpenAndRefusesInput) {
    Start();
    ui.SetTrayIcon(WindowId::Main, IconFile(), "提示");
    std::vector<bool> clicks;
    // The returned number is how long the box stays open: shown at 60, it closes at 310.
    ui.onMessageBox = [&](const ui::MessageBoxRecord& box) {
        EXPECT_EQ(box.text, "正文");
        return uint64_t(250);
    };
    // Both actions fall due at 120, between the opening at 60 and the closing at 310. The box's
    // own loop runs them, and the layer must answer false to the click and the tray message alike.
    ui.At(120, [&] { clicks.push_back(ui.Click(U(按钮))); });
    ui.At(120, [&] { clicks.push_back(ui.TrayMouse(WindowId::Main, 0x202)); });
    ui.At(60, [&] {
        EXPECT_EQ(ui.ShowMessageBox("正文", 0x30, "提示！"), 1);
        EXPECT_EQ(clock.now, 310u);
    });
    ui.RunFor(320);
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].caption, "提示！");
    EXPECT_EQ(ui.messageBoxes[0].style, 0x30u);
    EXPECT_EQ(ui.messageBoxes[0].at, 60u);
    // All three ticks ran inside ShowMessageBox, since the box stayed open until 310.
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100, 200, 300}));
    EXPECT_EQ(clicks, (std::vector<bool>{false, false}));
    EXPECT_EQ(Count("OnButton"), 0);
    EXPECT_TRUE(ui.Click(U(按钮)));
    EXPECT_TRUE(ui.TrayMouse(WindowId::Main, 0x202));
}

TEST_F(MemoryUiTest, ChosenMenuItemRunsAfterTheMenuClosed) {
    Start();
    ui.cursor = {500, 400};
    on["OnTray"] = [&](const ui::EventArgs& a) {
        // Kind 3 is what the layer reports for the tray message 0x205 sent below. The pop-up call
        // blocks inside this handler until the menu closes.
        if (a.kind == 3) ui.PopUpTrayMenu(WindowId::Main, 顶);
    };
    // The menu's record already exists and is the only one, so the item's event comes after the
    // pop-up was recorded.
    on["OnMenuOne"] = [&](const ui::EventArgs&) { EXPECT_TRUE(ui.menus.size() == 1); };
    ui.onMenu = [&](const ui::MenuRecord& menu) {
        // The hidden child is missing, while the separator and the disabled item are listed. The
        // menu opens 5 pixels left of and above the cursor at (500, 400).
        EXPECT_EQ(menu.captions, (std::vector<std::string>{"一", "-", "灰", "退出"}));
        EXPECT_EQ(menu.at.x, 495);
        EXPECT_EQ(menu.at.y, 395);
        // The pair holds the time the menu stays open and the chosen index in kMenu, not the row
        // in the popup. Opened at 80, the menu closes at 230, which is when OnMenuOne runs.
        return std::pair<uint64_t, int>{150, 一};
    };
    ui.SetTrayIcon(WindowId::Main, IconFile(), "提示");
    ui.At(80, [&] {
        ui.TrayMouse(WindowId::Main, 0x205);
        // TrayMouse has returned, so the menu is already closed, and still the item's event waits
        // for the loop to dispatch it.
        EXPECT_EQ(Count("OnMenuOne"), 0) << "posted, not run inside PopUpTrayMenu";
    });
    ui.RunFor(300);
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100, 200, 300}));
    EXPECT_EQ(Times("OnMenuOne"), (std::vector<uint64_t>{230}));

    // Esc, outside, a separator, a disabled item or another top item's index choose nothing.
    for (int chosen : {-1, int(分隔), int(灰), int(藏), int(另一顶)}) {
        ui.onMenu = [chosen](const ui::MenuRecord&) { return std::pair<uint64_t, int>{0, chosen}; };
        ui.PopUpTrayMenu(WindowId::Main, 顶);
        // Choices are posted, so without a loop pass here a wrongly accepted one would stay in the
        // queue and escape the count below.
        ui.RunFor(1);
    }
    EXPECT_EQ(Count("OnMenuOne"), 1);
    ui.PopUpTrayMenu(WindowId::Main, 另一顶);  // no children: nothing pops up
    // One menu from the tray click and five from the loop; the top item without children adds no
    // record.
    EXPECT_EQ(ui.menus.size(), 6u);
}

TEST_F(MemoryUiTest, MouseDownDragsOnlyFromMoveFreelySurfaces) {
    Start();
    // A simulated drag lasts 150 ms and moves the window by dragBy. The first one covers 0 to 150,
    // so the tick at 100 falls inside the move loop.
    ui.dragMs = 150;
    ui.dragBy = {30, -20};
    const int left = ui.Left(WindowId::Main), top = ui.Top(WindowId::Main);
    ASSERT_TRUE(ui.MouseDown(U(标签), 1, 1));
    EXPECT_EQ(ui.Left(WindowId::Main), left + 30);
    EXPECT_EQ(ui.Top(WindowId::Main), top - 20);
    EXPECT_EQ(Times("OnTick"), (std::vector<uint64_t>{100})) << "the move loop dispatches";
    EXPECT_TRUE(ui.MouseDown(U(分组框), 1, 1)) << "disabled, and still a drag surface";
    EXPECT_TRUE(ui.MouseDownBackground(WindowId::Main, 1, 1));
    EXPECT_EQ(ui.drags.size(), 3u);

    // None of these passes the press on to the window, so the drag count stays at 3. 画板 is pressed
    // last but cannot hold the focus, which therefore stays on 图形按钮, a unit that takes it although
    // it is no tab stop.
    for (T unit : {编辑框, 选择框, 组合框, 图形按钮, 画板}) EXPECT_TRUE(ui.MouseDown(U(unit), 1, 1));
    EXPECT_EQ(ui.drags.size(), 3u);
    EXPECT_EQ(FocusedIndex(), 图形按钮) << "a press into a unit that can hold the focus takes it";

    // A unit with its own handler: the handler, which here starts the drag itself.
    on["OnTitleDown"] = [&](const ui::EventArgs& a) {
        EXPECT_EQ(a.x, 5);
        EXPECT_EQ(a.y, 6);
        // The only source of the fourth drag: a unit with its own mouse-down handler does not
        // start one by itself, or the count would reach 5.
        ui.StartWindowDrag(WindowId::Main);
    };
    ASSERT_TRUE(ui.MouseDown(U(透明标签), 5, 6));
    EXPECT_EQ(ui.drags.size(), 4u);
}

// ---- Tray, balloons, drawing, position -----------------------------------------------------------------

TEST_F(MemoryUiTest, TrayIconEventsAndTooltip) {
    Start();
    EXPECT_FALSE(ui.TrayMouse(WindowId::Main, 0x202)) << "no icon yet";
    // Data that is not an icon is refused without any tray record, so the two calls further down
    // are the first ones recorded.
    ui.SetTrayIcon(WindowId::Main, "not an icon", "tip");
    EXPECT_FALSE(ui.HasTrayIcon(WindowId::Main));
    const std::string tip = std::string(60, 'a') + "自动";  // 64 bytes: the second character is cut in two
    ui.SetTrayIcon(WindowId::Main, IconFile(), tip);
    EXPECT_EQ(ui.TrayTooltip(WindowId::Main), tip.substr(0, 62));
    // An icon is already there, so this one is recorded as a change and not as a second icon.
    ui.SetTrayIcon(WindowId::Main, IconFile(), "x");
    ASSERT_EQ(ui.trayCalls.size(), 2u);
    EXPECT_EQ(ui.trayCalls[0].op, ui::TrayRecord::Add);
    EXPECT_EQ(ui.trayCalls[1].op, ui::TrayRecord::Modify);

    std::vector<int> kinds;
    on["OnTray"] = [&](const ui::EventArgs& a) { kinds.push_back(a.kind); };
    // Each message is accepted while the icon exists, but only the first four raise OnTray, with
    // kinds 1, 2, 3 and 3. The last three must return true and raise nothing.
    for (unsigned message : {0x202u, 0x203u, 0x205u, 0x7Bu, 0x200u, 0x201u, 0x204u}) {
        EXPECT_TRUE(ui.TrayMouse(WindowId::Main, message));
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 3}));
    ui.RemoveTrayIcon(WindowId::Main);
    // Removing an icon that is already gone leaves no record: the total is one add, one change and
    // one removal.
    ui.RemoveTrayIcon(WindowId::Main);
    EXPECT_EQ(ui.trayCalls.size(), 3u);
}

TEST_F(MemoryUiTest, BalloonShowsForItsDisplayTimeOrUntilTheNextInput) {
    Start();
    const ui::Unit balloon = U(气球);
    // With true as the last argument the unit's displayTime of 3000 applies: shown at 0, the
    // balloon still stands at 2999 and is gone at 3000.
    ui.ShowBalloonTip(balloon, 1890, 1055, "好", -1, true);
    ui.RunFor(2999);
    EXPECT_TRUE(ui.BalloonShowing(balloon));
    ui.RunFor(1);
    EXPECT_FALSE(ui.BalloonShowing(balloon));

    // With false it has no time limit and outlasts a full minute; the Tab press below is the input
    // that takes it down.
    ui.ShowBalloonTip(balloon, 5, 6, "留", 0, false);
    ui.RunFor(60'000);
    EXPECT_TRUE(ui.BalloonShowing(balloon));
    ui.PressTab(WindowId::Main);
    EXPECT_FALSE(ui.BalloonShowing(balloon));
    ASSERT_EQ(ui.balloons.size(), 2u);
    EXPECT_EQ(ui.balloons[1].text, "留");
    EXPECT_EQ(ui.balloons[1].icon, 0);
}

TEST_F(MemoryUiTest, DrawingIsRecordedWithThePenOfItsMomentUntilCleared) {
    Start();
    const ui::Unit panel = U(画板);
    // Drawn only to be wiped: ClearPanel drops this record, so the first one left is the line
    // drawn after it.
    ui.DrawLine(panel, 1, 2, 3, 4);
    ui.ClearPanel(panel);
    ui.SetPenColour(panel, 0xFF0000);
    ui.SetPenWidth(panel, 2);
    ui.DrawLine(panel, 40, 40, 70, 40);
    // Set after the line and before the ellipse. The line's record must keep text colour 0, which
    // shows that each record copies the colours at the time of drawing and does not follow later
    // changes.
    ui.SetTextColour(panel, 0x0000FF);
    ui.DrawEllipse(panel, 38, 38, 42, 42);
    ui.DrawText(panel, 3, 4, "日");
    const std::vector<ui::DrawRecord> draws = ui.Draws(panel);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(ui.clears(panel), 1);
    EXPECT_EQ(draws[0].op, ui::DrawRecord::Line);
    EXPECT_EQ(draws[0].penColour, 0xFF0000u);
    EXPECT_EQ(draws[0].penWidth, 2);
    EXPECT_EQ(draws[0].textColour, 0u);
    EXPECT_EQ(draws[1].op, ui::DrawRecord::Ellipse);
    EXPECT_EQ(draws[1].c, 42);
    EXPECT_EQ(draws[2].text, "日");
    EXPECT_EQ(draws[2].textColour, 0x0000FFu);
    EXPECT_EQ(ui.Width(panel), 80);
}

TEST_F(MemoryUiTest, MinimisedWindowMovesItsMinimisedFormAndRestoresToItsPlace) {
    Start();
    ASSERT_TRUE(ui.LoadWindow(WindowId::Update));
    ui.SetVisible(WindowId::Update, true);
    // Makes Main the active window with Update visible behind it, so that minimising Main has a
    // window to pass the activation to.
    ui.Activate(WindowId::Main);
    const int left = ui.Left(WindowId::Main), top = ui.Top(WindowId::Main);
    ui.SetPosition(WindowId::Main, ui::kPositionMinimised);
    // While the window is minimised, the position calls move and read the minimised form only. The
    // normal place is kept apart, so restoring brings back the values saved above and not 3200.
    ui.SetLeft(WindowId::Main, 3200);
    ui.SetTop(WindowId::Main, 40000);
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionMinimised);
    EXPECT_EQ(ui.Left(WindowId::Main), 3200);
    EXPECT_EQ(ui.Top(WindowId::Main), 32627);
    EXPECT_EQ(ui.ActiveWindow(), WindowId::Update) << "minimising activates the next window";
    // A minimised window takes no clicks although it still counts as visible.
    EXPECT_FALSE(ui.Click(U(按钮))) << "off the screen";
    EXPECT_TRUE(ui.IsVisible(WindowId::Main));

    ui.SetPosition(WindowId::Main, ui::kPositionNormal);
    EXPECT_EQ(ui.Left(WindowId::Main), left);
    EXPECT_EQ(ui.Top(WindowId::Main), top);
    EXPECT_EQ(ui.ActiveWindow(), WindowId::Main);
    // A value that is no known position is ignored, and the window stays in its normal state.
    ui.SetPosition(WindowId::Main, -4);
    EXPECT_EQ(ui.Position(WindowId::Main), ui::kPositionNormal);
}

}  // namespace
