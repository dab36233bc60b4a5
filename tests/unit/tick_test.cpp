// The one-second tick: machine time, running server time, the automatic-calibration countdown that
// starts the server walk, the exit countdown that ends the program, and the redraw.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "program_fixture.h"
#include "runtime/system_memory.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

const char kDelay[] = "SYSTEM\\kmvt\\qdxz";
const char kExit[] = "SYSTEM\\kmvt\\zdtc";
const char kServerDate[] = "Sat, 29 Sep 2012 05:05:20 GMT";  // 13:05:20 local

std::string Sz(std::string text) {
    text.push_back('\0');
    return text;
}

std::string Countdown(int count) { return "校准完成 " + std::to_string(count) + " 秒后自动退出"; }

class TickTest : public ProgramTest {
protected:
    void AnswerEveryServer(const char* date = kServerDate) {
        sys.timeServer = [date](const std::string&) { return rt::FakeAnswer{true, date, 0}; };
    }
    void StoreDelay(const std::string& delay) { sys.PutRegistryRaw(kDelay, rt::kRegSz, Sz(delay)); }
    void StoreAutoExit() { sys.PutRegistryRaw(kExit, rt::kRegDword, std::string("\1\0\0\0", 4)); }
    // Runs to the middle of the tick: tick n falls at n seconds.
    void RunToTick(int tick) { RunUntil(uint64_t(tick) * 1000 + 500); }
};

TEST_F(TickTest, RefreshesTheMachineTimeAndLeavesTheServerTimeEmptyWithoutAQuery) {
    sys.startLocalTime = Date(2012, 9, 29, 23, 59, 58);
    ASSERT_TRUE(Start());
    const std::vector<std::string> expected = {"2012年9月29日23时59分59秒", "2012年9月30日",
                                               "2012年9月30日0时0分1秒"};
    for (int tick = 1; tick <= 3; ++tick) {
        RunToTick(tick);
        EXPECT_EQ(Text(mainwin::编辑框_系统时间), expected[tick - 1]);
        EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "");
        EXPECT_EQ(Text(mainwin::编辑框_秒), "60");
    }
    EXPECT_EQ(ui.clears(mainwin::U(mainwin::画板1)), 4);  // start-up and three ticks
    EXPECT_TRUE(sys.requests.empty());
}

// Start-up leaves the time requests' client alone; the first tick has it made ready, before the
// automatic walk that the same tick may start.
TEST_F(TickTest, TheFirstTickPreparesTheTimeRequestsBeforeItsWalk) {
    bool preparedFirst = false;
    sys.timeServer = [&](const std::string&) {
        preparedFirst = sys.timeRequestsPreparedAt.has_value();
        return rt::FakeAnswer{true, kServerDate, 0};
    };
    StoreDelay("0");
    ASSERT_TRUE(Start());
    RunUntil(999);
    EXPECT_FALSE(sys.timeRequestsPreparedAt);
    RunToTick(1);
    EXPECT_EQ(sys.timeRequestsPreparedAt, 1000u);
    ASSERT_EQ(sys.requests.size(), 1u);
    EXPECT_TRUE(preparedFirst);
}

TEST_F(TickTest, ServerTimeRunsOneSecondPerTick) {
    AnswerEveryServer();
    ASSERT_TRUE(Start());
    ui.At(1200, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    RunToTick(2);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分20秒");
    RunToTick(3);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分21秒");
    RunToTick(5);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分23秒");
    EXPECT_TRUE(ui.IsOpen(ui::WindowId::Main));  // no automatic exit without the option
}

// A Date header with an invalid time of day leads to 100-01-01 08:00; each advance first raises the
// value to the lowest date-time, so from the second tick on the display stands still.
TEST_F(TickTest, TheEmptyDateRunsNoFurther) {
    AnswerEveryServer("Sat, 29 Sep 2012 24:00:00 GMT");
    ASSERT_TRUE(Start());
    ui.At(500, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    RunToTick(1);
    ASSERT_TRUE(program.v.serverTimeValid);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "100年1月1日8时");
    for (int tick = 2; tick <= 4; ++tick) {
        RunToTick(tick);
        EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "100年1月1日0时0分1秒");
    }
}

// What the delay box shows on each tick before the walk, and the tick that starts it.
struct DelayCase {
    const char* name;
    std::string stored;
    std::vector<std::string> shown;  // after ticks 1, 2, ... before the walk
    int walkTick;
};

class DelayCountdownTest : public TickTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayCountdownTest, StartsTheWalkWhenTheDelayHasRunOut) {
    const DelayCase& c = GetParam();
    AnswerEveryServer();
    StoreDelay(c.stored);
    ASSERT_TRUE(Start());
    for (int tick = 1; tick < c.walkTick; ++tick) {
        RunToTick(tick);
        EXPECT_EQ(Text(mainwin::编辑框_秒), c.shown[tick - 1]) << "tick " << tick;
        EXPECT_TRUE(sys.requests.empty()) << "tick " << tick;
    }
    RunToTick(c.walkTick);
    ASSERT_EQ(sys.requests.size(), 1u);
    EXPECT_TRUE(program.v.autoCalibrateDone);
    EXPECT_EQ(sys.clockSets.size(), 1u);  // the walk sets the clock when automatic calibration is on
    const std::string left = Text(mainwin::编辑框_秒);
    EXPECT_EQ(left, c.shown.empty() ? c.stored : c.shown.back());
    RunToTick(c.walkTick + 5);
    EXPECT_EQ(sys.requests.size(), 1u);  // one automatic walk per run
    EXPECT_EQ(Text(mainwin::编辑框_秒), left);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, DelayCountdownTest,
    ::testing::Values(DelayCase{"Three", "3", {"2", "1", "0"}, 4}, DelayCase{"One", "1", {"0"}, 2},
                      DelayCase{"Zero", "0", {}, 1}, DelayCase{"Negative", "-4", {}, 1},
                      DelayCase{"Empty", "", {}, 1}, DelayCase{"NoNumber", "abc", {}, 1},
                      DelayCase{"Fraction", "2.5", {"1.5", "0.5"}, 3},
                      DelayCase{"FullWidthDigits", "３", {"2", "1", "0"}, 4},
                      DelayCase{"LeadingNumber", "2秒", {"1", "0"}, 3},
                      // Within one ten-millionth below 1 counts as not below 1: lowered once more.
                      DelayCase{"JustBelowOne", "0.99999995", {"-5.000000002919e-08"}, 2},
                      // No number at all reads as 0.
                      DelayCase{"MinusInfinityText", "-inf", {}, 1},
                      // Beyond a double: infinity, written back as "inf", which reads as 0.
                      DelayCase{"BeyondADouble", "1e400", {"inf"}, 2},
                      DelayCase{"VeryLong", std::string(100000, '9'), {"inf"}, 2}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// The walk's waits run further ticks inside it; the countdown is marked as started before the walk, so
// they start no second one, while they still refresh the machine time and the clock.
TEST_F(TickTest, TicksInsideTheAutomaticWalkStartNoSecondWalk) {
    sys.timeServer = [](const std::string&) { return rt::FakeAnswer{false, "", 0}; };
    StoreDelay("0");
    ASSERT_TRUE(Start());
    std::string machineTimeInsideWalk;
    int clearsInsideWalk = 0;
    ui.At(4500, [&] {
        machineTimeInsideWalk = Text(mainwin::编辑框_系统时间);
        clearsInsideWalk = ui.clears(mainwin::U(mainwin::画板1));
    });
    RunToTick(1);
    EXPECT_EQ(sys.requests.size(), 8u);  // every server once, the edit text twice: one walk
    EXPECT_EQ(machineTimeInsideWalk, "2012年9月29日13时5分11秒");
    EXPECT_EQ(clearsInsideWalk, 4);  // start-up and the nested ticks 2, 3 and 4
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "时间服务器连接失败......");
    RunToTick(20);
    EXPECT_EQ(sys.requests.size(), 8u);  // not tried again
}

// A countdown that runs out while the user's walk waits starts its own walk inside that wait.
TEST_F(TickTest, CountdownRunningOutInsideTheUsersWalkStartsItsWalkThere) {
    sys.timeServer = [](const std::string&) { return rt::FakeAnswer{false, "", 0}; };
    StoreDelay("1");
    ASSERT_TRUE(Start());
    ui.At(500, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    RunToTick(1);
    EXPECT_EQ(sys.requests.size(), 16u);  // both walks in full, the automatic one nested
    EXPECT_TRUE(program.v.autoCalibrateDone);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
}

// A delay too large to run out keeps its value and starts nothing.
TEST_F(TickTest, HugeDelayStaysPending) {
    AnswerEveryServer();
    StoreDelay("1e308");
    ASSERT_TRUE(Start());
    RunToTick(3);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "1e+308");
    EXPECT_TRUE(sys.requests.empty());
    EXPECT_FALSE(program.v.autoCalibrateDone);
}

TEST_F(TickTest, UncheckingFreezesTheDelayAndCheckingResumesIt) {
    AnswerEveryServer();
    StoreDelay("5");
    ASSERT_TRUE(Start());
    RunToTick(1);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "4");
    ASSERT_TRUE(Click(mainwin::选择框_自动校准));
    RunToTick(3);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "4");
    ASSERT_TRUE(Click(mainwin::选择框_自动校准));  // stores the partly counted-down delay
    EXPECT_EQ(sys.RegistryRaw(kDelay)->second, Sz("4"));
    RunToTick(4);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "3");
    RunToTick(7);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "0");
    EXPECT_TRUE(sys.requests.empty());
    RunToTick(8);
    EXPECT_EQ(sys.requests.size(), 1u);
}

// The whole automatic road: the walk on the first tick sets the clock, the next six ticks count 5 to 0,
// and the seventh closes the main window; the tray icon goes with it and the program ends.
TEST_F(TickTest, ExitCountdownEndsTheProgram) {
    AnswerEveryServer();
    StoreDelay("0");
    StoreAutoExit();
    ASSERT_TRUE(Start());
    RunToTick(1);
    ASSERT_EQ(sys.clockSets.size(), 1u);
    ASSERT_TRUE(program.v.calibrated);
    for (int count = 5; count >= 0; --count) {
        RunToTick(7 - count);
        EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(count));
    }
    EXPECT_TRUE(ui.IsOpen(ui::WindowId::Main));
    RunToTick(8);
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Main));
    EXPECT_TRUE(ui.Quit());
    EXPECT_FALSE(ui.HasTrayIcon(ui::WindowId::Main));
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Main), 1);
    // The server time kept advancing under the countdown: 13:05:20 plus seven ticks.
    EXPECT_EQ(rt::DateTimeToText(program.v.serverTime), "2012年9月29日13时5分27秒");
}

TEST_F(TickTest, UncheckingAutoExitPausesTheCountdown) {
    AnswerEveryServer();
    StoreDelay("0");
    StoreAutoExit();
    ASSERT_TRUE(Start());
    RunToTick(3);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(4));
    ASSERT_TRUE(Click(mainwin::选择框_自动退出));
    RunToTick(4);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分22秒");
    RunToTick(5);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分23秒");
    ASSERT_TRUE(Click(mainwin::选择框_自动退出));
    RunToTick(6);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(3));  // resumes, not from 5
}

// A new walk pauses the countdown while its query is not valid; a success resumes it.
TEST_F(TickTest, NewWalkPausesTheCountdown) {
    StoreDelay("0");
    StoreAutoExit();
    bool failNext = false;
    sys.timeServer = [&](const std::string&) {
        if (failNext) {
            failNext = false;
            return rt::FakeAnswer{false, "", 0};
        }
        return rt::FakeAnswer{true, kServerDate, 0};
    };
    ASSERT_TRUE(Start());
    RunToTick(2);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(5));
    failNext = true;
    // The first attempt fails; the walk waits a second before the next server, across tick 3.
    ui.At(2600, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    RunToTick(3);
    EXPECT_NE(Text(mainwin::编辑框_服务器时间), Countdown(4));
    EXPECT_EQ(program.v.exitCountdown, 4);
    RunToTick(4);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(4));
}

TEST_F(TickTest, AutoExitCheckedOnlyAfterTheClockWasSetArmsNothing) {
    AnswerEveryServer();
    ASSERT_TRUE(Start());
    ui.At(500, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    ui.At(600, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_开始校准)); });
    ui.At(700, [&] { ASSERT_TRUE(Click(mainwin::选择框_自动退出)); });
    RunToTick(2);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2012年9月29日13时5分21秒");
    ASSERT_TRUE(Click(mainwin::图形按钮_开始校准));  // the next setting arms it
    RunToTick(3);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(5));
}

// Hidden to the tray, both countdowns run on and the exit countdown ends the program from there.
TEST_F(TickTest, CountdownsRunWhileHiddenToTheTray) {
    AnswerEveryServer();
    StoreDelay("2");
    StoreAutoExit();
    ASSERT_TRUE(Start());
    ui.At(300, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_最小化)); });
    RunToTick(2);
    EXPECT_EQ(Text(mainwin::编辑框_秒), "0");
    RunToTick(3);
    EXPECT_EQ(sys.clockSets.size(), 1u);
    RunToTick(9);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(0));
    EXPECT_TRUE(program.v.hiddenToTray);
    EXPECT_EQ(ui.Position(ui::WindowId::Main), ui::kPositionMinimised);
    RunToTick(10);
    EXPECT_TRUE(ui.Quit());
    EXPECT_FALSE(ui.HasTrayIcon(ui::WindowId::Main));
}

// Hands every call to the in-memory layer and counts those that address a unit of a window that is
// not open: on Windows its units are gone by then.
class ClosedUnitSpy : public ui::Ui {
public:
    explicit ClosedUnitSpy(ui::Ui& inner) : inner_(inner) {}
    int touchesOfClosedWindows = 0;

    void Register(ui::WindowId id, const ui::WindowDesc& desc, std::span<const ui::HandlerBinding> handlers,
                  void* context) override {
        inner_.Register(id, desc, handlers, context);
    }
    bool LoadStartWindow(ui::WindowId id) override { return inner_.LoadStartWindow(id); }
    bool LoadWindow(ui::WindowId id) override { return inner_.LoadWindow(id); }
    int RunMessageLoop() override { return inner_.RunMessageLoop(); }
    void CloseProgramWindow(ui::WindowId id) override { inner_.CloseProgramWindow(id); }
    bool IsOpen(ui::WindowId id) const override { return inner_.IsOpen(id); }
    bool IsVisible(ui::WindowId id) override { return inner_.IsVisible(id); }
    void SetVisible(ui::WindowId id, bool visible) override { inner_.SetVisible(id, visible); }
    int Position(ui::WindowId id) override { return inner_.Position(id); }
    void SetPosition(ui::WindowId id, int position) override { inner_.SetPosition(id, position); }
    int Left(ui::WindowId id) override { return inner_.Left(id); }
    int Top(ui::WindowId id) override { return inner_.Top(id); }
    void SetLeft(ui::WindowId id, int left) override { inner_.SetLeft(id, left); }
    void SetTop(ui::WindowId id, int top) override { inner_.SetTop(id, top); }
    ui::Rect WindowScreenRect(ui::WindowId id) override { return inner_.WindowScreenRect(id); }
    void SetRoundRectRegion(ui::WindowId id, int l, int t, int r, int b, int w, int h) override {
        inner_.SetRoundRectRegion(id, l, t, r, b, w, h);
    }
    void StartWindowDrag(ui::WindowId id) override { inner_.StartWindowDrag(id); }
    std::string GetText(ui::Unit u) override { return Note(u).GetText(u); }
    void SetText(ui::Unit u, std::string_view t) override { Note(u).SetText(u, t); }
    bool GetChecked(ui::Unit u) override { return Note(u).GetChecked(u); }
    void SetChecked(ui::Unit u, bool c) override { Note(u).SetChecked(u, c); }
    bool GetDisabled(ui::Unit u) override { return Note(u).GetDisabled(u); }
    void SetDisabled(ui::Unit u, bool d) override { Note(u).SetDisabled(u, d); }
    int Width(ui::Unit u) override { return Note(u).Width(u); }
    int Height(ui::Unit u) override { return Note(u).Height(u); }
    void SetFocus(ui::Unit u) override { Note(u).SetFocus(u); }
    int ComboItemCount(ui::Unit u) override { return Note(u).ComboItemCount(u); }
    std::string ComboItemText(ui::Unit u, int i) override { return Note(u).ComboItemText(u, i); }
    int ComboAddItem(ui::Unit u, std::string_view t) override { return Note(u).ComboAddItem(u, t); }
    void EditAppendText(ui::Unit u, std::string_view t) override { Note(u).EditAppendText(u, t); }
    void SetTimerInterval(ui::Unit u, int ms) override { Note(u).SetTimerInterval(u, ms); }
    void ClearPanel(ui::Unit u) override { Note(u).ClearPanel(u); }
    void SetPenColour(ui::Unit u, uint32_t c) override { Note(u).SetPenColour(u, c); }
    void SetPenWidth(ui::Unit u, int w) override { Note(u).SetPenWidth(u, w); }
    void SetTextColour(ui::Unit u, uint32_t c) override { Note(u).SetTextColour(u, c); }
    void DrawLine(ui::Unit u, int a, int b, int c, int d) override { Note(u).DrawLine(u, a, b, c, d); }
    void DrawEllipse(ui::Unit u, int a, int b, int c, int d) override { Note(u).DrawEllipse(u, a, b, c, d); }
    void DrawText(ui::Unit u, int x, int y, std::string_view t) override { Note(u).DrawText(u, x, y, t); }
    void ShowBalloonTip(ui::Unit u, int x, int y, std::string_view t, int i, bool a) override {
        Note(u).ShowBalloonTip(u, x, y, t, i, a);
    }
    void SetTrayIcon(ui::WindowId id, std::string_view i, std::string_view t) override {
        inner_.SetTrayIcon(id, i, t);
    }
    void RemoveTrayIcon(ui::WindowId id) override { inner_.RemoveTrayIcon(id); }
    void PopUpTrayMenu(ui::WindowId id, int item) override { inner_.PopUpTrayMenu(id, item); }
    void WaitProcessingEvents(int ms) override { inner_.WaitProcessingEvents(ms); }
    int ShowMessageBox(std::string_view t, unsigned s, std::string_view c) override {
        return inner_.ShowMessageBox(t, s, c);
    }
    void SetVisualStyle(int scheme) override { inner_.SetVisualStyle(scheme); }
    int ScreenWidth() override { return inner_.ScreenWidth(); }
    int ScreenHeight() override { return inner_.ScreenHeight(); }
    ui::Point CursorPos() override { return inner_.CursorPos(); }

private:
    ui::Ui& Note(ui::Unit unit) {
        if (!inner_.IsOpen(unit.window)) {
            ++touchesOfClosedWindows;
        }
        return inner_;
    }
    ui::Ui& inner_;
};

// The tick that requests the close also starts the automatic walk: the close is carried out inside
// the walk's first wait, and once the walk returns the tick touches nothing of the destroyed window.
TEST_F(TickTest, CloseCarriedOutInsideTheWalkThatTheSameTickStarted) {
    AnswerEveryServer();
    StoreDelay("6");
    StoreAutoExit();
    ClosedUnitSpy spy(ui);
    ctx::Program spied{spy, sys};
    app::RegisterWindows(spied);
    ASSERT_TRUE(ui.LoadStartWindow(ui::WindowId::Main));
    ui.At(300, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });  // sets the clock: the countdown
    RunToTick(6);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), Countdown(0));
    EXPECT_EQ(Text(mainwin::编辑框_秒), "0");
    EXPECT_EQ(sys.requests.size(), 1u);
    RunToTick(7);
    EXPECT_EQ(sys.requests.size(), 1u);  // the walk stopped in its first wait
    EXPECT_TRUE(spied.v.autoCalibrateDone);
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Main));
    EXPECT_TRUE(ui.Quit());
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Main), 1);
    EXPECT_EQ(spy.touchesOfClosedWindows, 0);
}

}  // namespace
}  // namespace apptest
