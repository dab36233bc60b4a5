// Setting the clock from serverTimeUtc: the balloon on success, the failure box otherwise, and when the
// automatic exit is armed.

#include "timesync/set_clock.h"

#include <gtest/gtest.h>

#include "app/tick.h"
#include "program_fixture.h"
#include "timesync/time_query.h"

namespace {

using apptest::Date;
using mainwin::U;

constexpr char kFailureText[] =
    "            【时间修改失败】\r\n1.检查是否有杀毒或防火墙之类的软件禁止了时间的修改！\r\n"
    "2.关闭所有正在运行的软件在试一次！\r\n3.请检查是否有权限修改本机时间！";

class SetClockTest : public apptest::ProgramTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
};

TEST_F(SetClockTest, SuccessShowsTheBalloonAtTheBottomRightAndArmsTheExitOnlyWhileChecked) {
    program.v.serverTime = Date(2011, 11, 6, 16, 49, 37);
    program.v.serverTimeUtc = Date(2011, 11, 6, 8, 49, 37);
    ASSERT_FALSE(Checked(mainwin::选择框_自动退出));
    timesync::OnCalibrateButtonClick(program);

    ASSERT_EQ(sys.clockSets.size(), 1u);
    EXPECT_EQ(sys.clockSets[0], Date(2011, 11, 6, 8, 49, 37));
    ASSERT_EQ(ui.balloons.size(), 1u);
    const ui::BalloonRecord& b = ui.balloons[0];
    EXPECT_EQ(b.balloon.window, ui::WindowId::Main);
    EXPECT_EQ(b.balloon.index, mainwin::气球提示框1);
    EXPECT_EQ(b.x, 1890);  // 1920 x 1080 screen
    EXPECT_EQ(b.y, 1055);
    EXPECT_EQ(b.text, "校时完成 ！");
    EXPECT_EQ(b.icon, -1);
    EXPECT_TRUE(b.autoHide);
    EXPECT_FALSE(program.v.calibrated);
    EXPECT_TRUE(ui.messageBoxes.empty());

    // Checking the box afterwards arms nothing until the next successful setting.
    ui.SetChecked(U(mainwin::选择框_自动退出), true);
    EXPECT_FALSE(program.v.calibrated);
    program.v.serverTime = Date(2011, 11, 6, 16, 49, 40);
    program.v.serverTimeUtc = Date(2011, 11, 6, 8, 49, 40);
    timesync::OnCalibrateButtonClick(program);
    EXPECT_TRUE(program.v.calibrated);
    EXPECT_EQ(sys.clockSets.back(), Date(2011, 11, 6, 8, 49, 40));
    EXPECT_EQ(ui.balloons.size(), 2u);

    // Once armed it stays armed.
    ui.SetChecked(U(mainwin::选择框_自动退出), false);
    timesync::OnCalibrateButtonClick(program);
    EXPECT_TRUE(program.v.calibrated);
}

TEST_F(SetClockTest, ARefusedSettingShowsTheFailureBoxAndChangesNothingElse) {
    sys.clockAccepts = false;
    ui.SetChecked(U(mainwin::选择框_自动退出), true);
    program.v.serverTime = Date(2011, 11, 6, 16, 49, 37);
    program.v.serverTimeUtc = Date(2011, 11, 6, 8, 49, 37);
    ui.SetDisabled(U(mainwin::图形按钮_开始校准), false);
    timesync::OnCalibrateButtonClick(program);

    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, kFailureText);
    EXPECT_EQ(ui.messageBoxes[0].style, 0x30u);
    EXPECT_EQ(ui.messageBoxes[0].caption, "提示！");
    EXPECT_TRUE(ui.balloons.empty());
    EXPECT_FALSE(program.v.calibrated);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_开始校准));  // the user can try again
    EXPECT_EQ(program.v.serverTime, Date(2011, 11, 6, 16, 49, 37));
}

// A Date header with no valid time of day leads to a server time on 100-01-01, which no clock takes.
TEST_F(SetClockTest, AServerTimeOnTheEmptyDateCannotBeSet) {
    sys.timeServer = [](const std::string&) {
        return rt::FakeAnswer{true, "Sun, 06 Nov 2011 24:00:00 GMT", 300};
    };
    ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com"));
    timesync::OnCalibrateButtonClick(program);
    ASSERT_EQ(sys.clockSets.size(), 1u);
    EXPECT_EQ(rt::SplitDateTime(sys.clockSets[0]).year, 100);
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, kFailureText);
    EXPECT_TRUE(ui.balloons.empty());
}

// Across a daylight-saving change (a New York-like zone: UTC-4 from 2026-03-08 07:00 to 2026-11-01 06:00
// UTC, UTC-5 otherwise) the window shows the local time as always, running one second a tick, while
// the clock is set to the server's instant plus the seconds of the exchange and of the ticks since.
TEST_F(SetClockTest, AcrossADaylightSavingChangeTheClockIsSetToTheServersInstant) {
    sys.gmtToLocal = [](rt::DateTime gmt) {
        bool summer = gmt >= Date(2026, 3, 8, 7) && gmt < Date(2026, 11, 1, 6);
        return rt::AddToDateTime(gmt, rt::DateUnit::Hour, summer ? -4 : -5);
    };
    struct Case {
        const char* date;
        uint64_t durationMs;
        int ticks;
        const char* shown;  // serverTime at the click
        rt::DateTime set;
    };
    const Case cases[] = {
        {"Sun, 08 Mar 2026 06:59:59 GMT", 300, 0, "2026年3月8日1时59分59秒", Date(2026, 3, 8, 6, 59, 59)},
        {"Sun, 08 Mar 2026 07:00:00 GMT", 300, 0, "2026年3月8日3时", Date(2026, 3, 8, 7, 0, 0)},
        {"Sun, 08 Mar 2026 06:59:58 GMT", 1500, 3, "2026年3月8日2时0分2秒", Date(2026, 3, 8, 7, 0, 2)},
        // The repeated hour: the same local text, two instants an hour apart.
        {"Sun, 01 Nov 2026 05:30:00 GMT", 0, 0, "2026年11月1日1时30分", Date(2026, 11, 1, 5, 30, 0)},
        {"Sun, 01 Nov 2026 06:30:00 GMT", 0, 0, "2026年11月1日1时30分", Date(2026, 11, 1, 6, 30, 0)},
        {"Sun, 01 Nov 2026 05:59:59 GMT", 2100, 1, "2026年11月1日2时0分2秒", Date(2026, 11, 1, 6, 0, 2)},
    };
    for (const Case& c : cases) {
        sys.timeServer = [&](const std::string&) { return rt::FakeAnswer{true, c.date, c.durationMs}; };
        sys.clockSets.clear();
        ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com")) << c.date;
        program.v.serverTimeValid = true;
        for (int tick = 0; tick < c.ticks; ++tick) app::OnClockTimer(program);
        EXPECT_EQ(rt::DateTimeToText(program.v.serverTime), c.shown) << c.date;
        timesync::OnCalibrateButtonClick(program);
        ASSERT_EQ(sys.clockSets.size(), 1u) << c.date;
        EXPECT_EQ(rt::DateTimeToText(sys.clockSets[0]), rt::DateTimeToText(c.set)) << c.date;
    }
    EXPECT_TRUE(ui.messageBoxes.empty());
}

}  // namespace
