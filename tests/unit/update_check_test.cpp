// The update check: two seconds after start the version page is read once; a genuine page naming
// another version shows the update window, filled with the addresses and the notice.

#include "update/update_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

class UpdateCheckTest : public ProgramTest {
protected:
    // Starts, and runs past the first tick of the two-second timer.
    void StartAndCheck() {
        ASSERT_TRUE(Start());
        RunUntil(2500);
    }
    std::vector<std::string> DownloadList() {
        std::vector<std::string> items;
        const ui::Unit box = updatewin::U(updatewin::组合框_下载地址);
        for (int i = 0; i < ui.ComboItemCount(box); ++i) {
            items.push_back(ui.ComboItemText(box, i));
        }
        return items;
    }
};

TEST_F(UpdateCheckTest, BuiltInValues) {
    EXPECT_EQ(std::string(update::kBuiltInCheckText).size(), 8u);  // four two-byte characters
    EXPECT_STREQ(update::kRunningVersion, "3.0");
    EXPECT_EQ(std::string(update::kVersionPageAddress).rfind("http://", 0), 0u);
}

struct OutcomeCase {
    const char* name;
    std::string body;
    bool shown;
    const char* newest = "";  // the published version as the window shows it
};

class UpdateOutcomeTest : public UpdateCheckTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcomeTest, ShowsTheWindowOnlyForAnotherVersionOnTheGenuinePage) {
    const OutcomeCase& c = GetParam();
    ServePage(c.body);
    StartAndCheck();
    EXPECT_EQ(sys.fetched, std::vector<std::string>{update::kVersionPageAddress});
    EXPECT_EQ(ui.LoadCount(ui::WindowId::Update), 1);
    EXPECT_EQ(ui.visualStyle(), 3);  // on every outcome, for all the program's windows
    EXPECT_EQ(ui.IsOpen(ui::WindowId::Update), c.shown);
    EXPECT_EQ(ui.IsVisible(ui::WindowId::Update), c.shown);
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Update), c.shown ? 0 : 1);
    EXPECT_TRUE(ui.IsOpen(ui::WindowId::Main));  // the main window goes on either way
    if (c.shown) {
        EXPECT_EQ(Text(updatewin::透签_当前版本), "3.0");
        EXPECT_EQ(Text(updatewin::透签_最新版本), c.newest);
        EXPECT_EQ(ui.ActiveWindow(), ui::WindowId::Update);
        EXPECT_EQ(ui.Focused(ui::WindowId::Update)->index, updatewin::按钮2);
        EXPECT_TRUE(ui.balloons.empty());  // the hint waits for the user to focus the address box
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, UpdateOutcomeTest,
    ::testing::Values(OutcomeCase{"Unreachable", "", false},
                      OutcomeCase{"ErrorPage", "<html><body>404 Not Found</body></html>", false},
                      OutcomeCase{"NoCheckText", PageField(u8"最新版", u8"3.1"), false},
                      OutcomeCase{"OtherCheckText",
                                  PageField(u8"校验", u8"奥文校对") + PageField(u8"最新版", u8"3.1"), false},
                      // 什 is CA B2 in GBK, 时 is CA B1: one byte differs.
                      OutcomeCase{"CheckTextOneByteOff",
                                  PageField(u8"校验", u8"奥文校什") + PageField(u8"最新版", u8"3.1"), false},
                      OutcomeCase{"CheckTextCutOff", Utf8(u8"##校验A##奥文校时"), false},
                      OutcomeCase{"RunningVersion", GenuinePage(u8"3.0"), false},
                      OutcomeCase{"Newer", GenuinePage(u8"3.1"), true, "3.1"},
                      OutcomeCase{"Older", GenuinePage(u8"2.9"), true, "2.9"},
                      OutcomeCase{"TrailingBlank", GenuinePage(u8"3.0 "), true, "3.0 "},
                      OutcomeCase{"MoreDigits", GenuinePage(u8"3.00"), true, "3.00"},
                      OutcomeCase{"EmptyVersion", GenuinePage(u8""), true},
                      OutcomeCase{"NoVersionField", PageField(u8"校验", u8"奥文校时"), true},
                      OutcomeCase{"ChineseVersion", GenuinePage(u8"四点零"), true, "四点零"},
                      OutcomeCase{"ByteOrderMarkAndZeroAfterTheFields",
                                  Utf8(u8"\uFEFF") + GenuinePage(u8"3.1") + std::string(1, '\0') + "rest",
                                  true, "3.1"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// A rejected page still fills the window, which is destroyed only after the load has returned.
TEST_F(UpdateCheckTest, ClosedWindowIsFilledToo) {
    ServePage(GenuinePage(u8"3.0") + PageField(u8"下载地址", u8"A*B") + PageField(u8"公告", u8"X"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ui.LoadWindow(ui::WindowId::Update));
    ASSERT_TRUE(ui.IsOpen(ui::WindowId::Update));
    EXPECT_FALSE(ui.IsVisible(ui::WindowId::Update));
    EXPECT_EQ(Text(updatewin::组合框_下载地址), "A");
    EXPECT_EQ(DownloadList(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Text(updatewin::编辑框_更新介绍), "\r\n\r\nX");
    RunUntil(10);
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Update));
}

struct DownloadCase {
    const char* name;
    std::u8string field;
    std::string editText;
    std::vector<std::string> list;
};

class DownloadFieldTest : public UpdateCheckTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadFieldTest, FillsTheAddressBox) {
    const DownloadCase& c = GetParam();
    ServePage(GenuinePage(u8"3.1") + PageField(u8"下载地址", c.field));
    StartAndCheck();
    EXPECT_EQ(Text(updatewin::组合框_下载地址), c.editText);
    EXPECT_EQ(DownloadList(), c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DownloadFieldTest,
    ::testing::Values(
        DownloadCase{"One", u8"http://a.cn/x.zip", "http://a.cn/x.zip", {"http://a.cn/x.zip"}},
        DownloadCase{"OneWithStar", u8"http://a.cn/x.zip*", "http://a.cn/x.zip", {"http://a.cn/x.zip"}},
        DownloadCase{"Three", u8"A*B*C", "A", {"A", "B"}}, DownloadCase{"LeadingStar", u8"*B", "", {"", "B"}},
        DownloadCase{"Empty", u8"", "", {}},
        DownloadCase{
            "Chinese", u8"http://下载.cn/校时.zip", "http://下载.cn/校时.zip", {"http://下载.cn/校时.zip"}}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    std::u8string field;
    std::string box;
};

class NoticeFieldTest : public UpdateCheckTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeFieldTest, EveryElementInAParagraphOfItsOwn) {
    const NoticeCase& c = GetParam();
    ServePage(GenuinePage(u8"3.1") + PageField(u8"公告", c.field));
    StartAndCheck();
    EXPECT_EQ(Text(updatewin::编辑框_更新介绍), c.box);
}

INSTANTIATE_TEST_SUITE_P(Fields, NoticeFieldTest,
                         ::testing::Values(NoticeCase{"Two", u8"X*Y", "\r\n\r\nX\r\n\r\nY"},
                                           NoticeCase{"EmptyBetween", u8"X**Y", "\r\n\r\nX\r\n\r\n\r\n\r\nY"},
                                           NoticeCase{"TrailingStar", u8"X*", "\r\n\r\nX"},
                                           NoticeCase{"Empty", u8"", ""},
                                           NoticeCase{"LineBreaksInside", u8"修正了时区\r\n和夏令时*Z",
                                                      "\r\n\r\n修正了时区\r\n和夏令时\r\n\r\nZ"}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             return std::string(info.param.name);
                         });

// The four values stay after a rejected page, although the window is gone.
TEST_F(UpdateCheckTest, ValuesKeptAfterARejectedPage) {
    const std::string body =
        PageField(u8"校验", u8"别人的页") + PageField(u8"下载地址", u8"A*B") + PageField(u8"公告", u8"X");
    ServePage(body);
    StartAndCheck();
    ASSERT_FALSE(ui.IsOpen(ui::WindowId::Update));
    EXPECT_EQ(program.v.update.pageText,
              "##校验A##别人的页##校验Z####下载地址A##A*B##下载地址Z####公告A##X##公告Z##");
    EXPECT_EQ(program.v.update.checkText, "别人的页");
    EXPECT_EQ(program.v.update.downloadListText, "A*B");
    EXPECT_EQ(program.v.update.downloadAddresses, (std::vector<std::string>{"A", "B"}));
}

TEST_F(UpdateCheckTest, RunsOnceAndStopsItsTimer) {
    StartAndCheck();
    EXPECT_EQ(ui.TimerInterval(mainwin::U(mainwin::时钟2)), 0u);
    EXPECT_FALSE(ui.TimerRunning(mainwin::U(mainwin::时钟2)));
    RunUntil(20000);
    EXPECT_EQ(ui.LoadCount(ui::WindowId::Update), 1);
    EXPECT_EQ(sys.fetched.size(), 1u);
    EXPECT_TRUE(ui.TimerRunning(mainwin::U(mainwin::时钟1)));
}

// The fetch blocks the thread: the ticks that fall due meanwhile arrive once, late.
TEST_F(UpdateCheckTest, SlowFetchHoldsTheTicks) {
    sys.webDurationMs = 4500;
    ASSERT_TRUE(Start());
    RunUntil(6600);
    EXPECT_EQ(clock.now, 6600u);
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), "2012年9月29日13时5分13秒");
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Update));
}

TEST_F(UpdateCheckTest, ShownWhileTheMainWindowIsHiddenToTheTray) {
    ServePage(GenuinePage(u8"3.1"));
    ASSERT_TRUE(Start());
    ui.At(500, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_最小化)); });
    RunUntil(2500);
    EXPECT_TRUE(ui.IsVisible(ui::WindowId::Update));
    EXPECT_EQ(ui.Position(ui::WindowId::Main), ui::kPositionMinimised);
    EXPECT_TRUE(program.v.hiddenToTray);
}

// The two-second tick can come inside a server walk's wait: the whole check runs there, its posted
// close is carried out by the same wait, and the walk goes on afterwards.
TEST_F(UpdateCheckTest, RunsInsideAWalksWait) {
    bool checkInsideWalk = false, closedInsideWalk = false;
    sys.web = [&](const std::string&) {
        checkInsideWalk = Disabled(mainwin::图形按钮_获取时间);
        return std::string("no page");
    };
    sys.timeServer = [](const std::string&) { return rt::FakeAnswer{false, "", 0}; };
    ASSERT_TRUE(Start());
    // The walk and its waits run inside this scripted click, so what happens within them is seen
    // from actions scheduled into them.
    ui.At(1500, [&] { ASSERT_TRUE(Click(mainwin::图形按钮_获取时间)); });
    ui.At(2100, [&] {
        closedInsideWalk = Disabled(mainwin::图形按钮_获取时间) && ui.DestroyCount(ui::WindowId::Update) == 1;
    });
    RunUntil(2500);
    EXPECT_TRUE(checkInsideWalk);
    EXPECT_TRUE(closedInsideWalk);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));  // the walk went on to its end
    EXPECT_EQ(sys.requests.size(), 8u);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "时间服务器连接失败......");
}

}  // namespace
}  // namespace apptest
