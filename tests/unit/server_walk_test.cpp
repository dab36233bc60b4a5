// The server walk over 组合框1 in the whole in-memory program: the order of the attempts and their
// waits, the state of the units, fwq.ini, nested walks and a close of the main window inside the walk.

#include "timesync/server_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

using apptest::Date;
using mainwin::U;

constexpr const char* kItems[] = {
    "http://www.baidu.com", "http://www.qq.com",     "http://www.163.com", "http://www.sina.com.cn",
    "http://www.sohu.com",  "http://www.taobao.com", "http://www.jd.com",
};
constexpr char kFwqIni[] = "C:\\Orvane\\fwq.ini";
constexpr char kProgress[] = "正在查找时间服务器......";
constexpr char kFailed[] = "时间服务器连接失败......";
constexpr char kDate[] = "Sun, 06 Nov 2011 08:49:37 GMT";

std::string Address(const std::string& server) { return server + "/123.123"; }

struct Attempt {
    std::string address;
    uint64_t at;
};

// The whole program, started with fwq.ini naming list item 1. Servers do not answer unless scripted.
class WalkTest : public apptest::ProgramTest {
protected:
    void SetUp() override {
        sys.files[kFwqIni] = kItems[0];
        sys.timeServer = [this](const std::string& address) {
            attempts.push_back({address, clock.now});
            auto found = answers.find(address);
            return found == answers.end() ? rt::FakeAnswer{false, "", 0} : found->second;
        };
        ASSERT_TRUE(Start());
    }

    std::vector<std::string> Addresses() const {
        std::vector<std::string> addresses;
        for (const Attempt& a : attempts) addresses.push_back(a.address);
        return addresses;
    }
    std::string FwqIni() const {
        auto found = sys.files.find(kFwqIni);
        return found == sys.files.end() ? "(missing)" : found->second;
    }
    void Walk() { timesync::OnGetTimeButtonClick(program); }

    std::map<std::string, rt::FakeAnswer> answers;
    std::vector<Attempt> attempts;
};

TEST_F(WalkTest, NoServerAnsweringTriesTheEditTextThenEveryItemWithAPauseAfterEachFailure) {
    struct Seen {
        bool getTimeDisabled, calibrateDisabled;
        std::string serverTimeText, editText;
    };
    std::vector<Seen> seen;
    for (uint64_t t : {1500, 7500}) {
        ui.At(t, [&] {
            seen.push_back({Disabled(mainwin::图形按钮_获取时间), Disabled(mainwin::图形按钮_开始校准),
                            Text(mainwin::编辑框_服务器时间), Text(mainwin::组合框1)});
        });
    }
    Walk();

    std::vector<std::string> expected = {Address(kItems[0])};
    for (const char* item : kItems) expected.push_back(Address(item));
    EXPECT_EQ(Addresses(), expected);  // item 1 twice
    // A 1 ms wait (2 ms) before the first attempt and before each one; 1000 ms (1001) after each failure.
    ASSERT_EQ(attempts.size(), 8u);
    for (size_t k = 0; k < attempts.size(); ++k)
        EXPECT_EQ(attempts[k].at, 4 + 1003 * k) << "attempt " << k + 1;
    EXPECT_EQ(clock.now, attempts.back().at + 1001);  // the last failure is followed by its pause too

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.getTimeDisabled);
        EXPECT_TRUE(s.calibrateDisabled);
        EXPECT_EQ(s.serverTimeText, kProgress);
    }
    EXPECT_EQ(seen[0].editText, kItems[0]);
    EXPECT_EQ(seen[1].editText, kItems[6]);

    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), kFailed);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
    EXPECT_TRUE(Disabled(mainwin::图形按钮_开始校准));
    EXPECT_FALSE(program.v.serverTimeValid);
    EXPECT_EQ(program.v.currentServer, kItems[6]);
    EXPECT_EQ(FwqIni(), kItems[6]);
    EXPECT_TRUE(sys.clockSets.empty());
}

TEST_F(WalkTest, WithoutTryingTheNextServerTheFirstFailureEndsTheWalkAtOnce) {
    ui.SetText(U(mainwin::组合框1), "http://time.example");
    ui.SetChecked(U(mainwin::选择框_自动尝试下一服务器), false);
    Walk();
    EXPECT_EQ(Addresses(), std::vector<std::string>{Address("http://time.example")});
    EXPECT_EQ(clock.now, 4u);  // no pause after the failure
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), kFailed);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
    EXPECT_TRUE(Disabled(mainwin::图形按钮_开始校准));
    EXPECT_EQ(FwqIni(), "http://time.example");
}

TEST_F(WalkTest, TheFirstServerThatAnswersEndsTheWalk) {
    answers[Address(kItems[1])] = {true, kDate, 350};  // attempt 3
    Walk();
    EXPECT_EQ(Addresses(),
              (std::vector<std::string>{Address(kItems[0]), Address(kItems[0]), Address(kItems[1])}));
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
    EXPECT_FALSE(Disabled(mainwin::图形按钮_开始校准));
    EXPECT_TRUE(program.v.serverTimeValid);
    EXPECT_EQ(program.v.serverTime, Date(2011, 11, 6, 16, 49, 37));
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), kProgress);  // until the next tick
    EXPECT_EQ(FwqIni(), kItems[1]);
    EXPECT_TRUE(sys.clockSets.empty());  // 选择框_自动校准 is unchecked

    // The next tick shows the running server time.
    RunUntil(clock.now + 1000);
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "2011年11月6日16时49分37秒");
}

TEST_F(WalkTest, WithAutomaticCalibrationTheClockIsSetBeforeFwqIniIsWritten) {
    sys.files.erase(kFwqIni);
    ui.SetText(U(mainwin::组合框1), "http://time.example");
    ui.SetChecked(U(mainwin::选择框_自动校准), true);
    answers[Address("http://time.example")] = {true, kDate, 0};
    sys.clockAccepts = false;
    // The failure box stays open three seconds; the walk and its file write wait for it.
    std::vector<std::string> fileDuringBox;
    ui.onMessageBox = [&](const ui::MessageBoxRecord&) -> uint64_t {
        ui.At(clock.now + 2000, [&] { fileDuringBox.push_back(FwqIni()); });
        return 3000;
    };
    Walk();
    ASSERT_EQ(sys.clockSets.size(), 1u);
    EXPECT_EQ(sys.clockSets[0], Date(2011, 11, 6, 8, 49, 37));  // the instant, as UTC
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(fileDuringBox, std::vector<std::string>{"(missing)"});
    EXPECT_EQ(FwqIni(), "http://time.example");
    EXPECT_TRUE(program.v.serverTimeValid);

    // Accepted: the balloon instead of the box.
    sys.clockAccepts = true;
    Walk();
    EXPECT_EQ(sys.clockSets.size(), 2u);
    EXPECT_EQ(ui.balloons.size(), 1u);
    EXPECT_EQ(ui.messageBoxes.size(), 1u);
}

TEST_F(WalkTest, AnEmptyEditTextIsTriedLikeAnyOther) {
    for (bool tryNext : {true, false}) {
        attempts.clear();
        ui.SetText(U(mainwin::组合框1), "");
        ui.SetChecked(U(mainwin::选择框_自动尝试下一服务器), tryNext);
        answers[Address(kItems[0])] = {true, kDate, 0};
        const uint64_t start = clock.now;
        Walk();
        ASSERT_GE(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].address, "/123.123");
        if (tryNext) {
            ASSERT_EQ(attempts.size(), 2u);
            EXPECT_EQ(attempts[1].address, Address(kItems[0]));
            EXPECT_EQ(attempts[1].at - attempts[0].at, 1003u);
            EXPECT_EQ(FwqIni(), kItems[0]);
        } else {
            EXPECT_EQ(attempts.size(), 1u);
            EXPECT_EQ(clock.now - start, 4u);
            EXPECT_EQ(FwqIni(), "");  // a file of 0 bytes
            EXPECT_EQ(sys.files.count(kFwqIni), 1u);
        }
    }
}

TEST_F(WalkTest, FwqIniHoldsExactlyTheGbkBytesOfTheServerText) {
    ui.SetText(U(mainwin::组合框1), "http://时间.中国");
    ui.SetChecked(U(mainwin::选择框_自动尝试下一服务器), false);
    Walk();
    EXPECT_EQ(attempts[0].address, "http://\xca\xb1\xbc\xe4.\xd6\xd0\xb9\xfa/123.123");
    EXPECT_EQ(FwqIni(), "http://\xca\xb1\xbc\xe4.\xd6\xd0\xb9\xfa");
}

TEST_F(WalkTest, AnUnwritableFolderChangesNothingElse) {
    sys.filesWritable = false;
    ui.SetChecked(U(mainwin::选择框_自动尝试下一服务器), false);
    ui.SetText(U(mainwin::组合框1), kItems[3]);
    Walk();
    EXPECT_EQ(FwqIni(), kItems[0]);  // the old content
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), kFailed);
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(WalkTest, TheCheckBoxesAreReadAtTheMomentOfEachDecision) {
    // Unchecking "try the next server" during the pause after attempt 1 ends the walk at attempt 2.
    ui.At(500, [&] { EXPECT_TRUE(Click(mainwin::选择框_自动尝试下一服务器)); });
    Walk();
    EXPECT_EQ(attempts.size(), 2u);
    EXPECT_EQ(clock.now, attempts.back().at);

    // Checking automatic calibration before the success sets the clock.
    attempts.clear();
    ui.SetChecked(U(mainwin::选择框_自动尝试下一服务器), true);
    answers[Address(kItems[1])] = {true, kDate, 0};
    ui.At(clock.now + 500, [&] { ui.SetChecked(U(mainwin::选择框_自动校准), true); });
    Walk();
    EXPECT_EQ(attempts.size(), 3u);
    EXPECT_EQ(sys.clockSets.size(), 1u);
}

// The automatic-calibration countdown runs out while the user's walk waits: its walk runs completely
// inside that wait, and the user's walk goes on with what it left.
TEST(WalkNestingTest, TheCountdownsWalkRunsInsideTheUsersWalkWhichWritesFwqIniLast) {
    apptest::ProgramFixture f;
    f.sys.files[kFwqIni] = kItems[0];
    f.sys.PutRegistryRaw("SYSTEM\\kmvt\\qdxz", rt::kRegSz, std::string("2", 2));  // the third tick walks
    std::vector<Attempt> attempts;
    f.sys.timeServer = [&](const std::string& address) {
        attempts.push_back({address, f.clock.now});
        // qq answers only from the countdown's walk on.
        bool answers = address == Address(kItems[1]) && f.clock.now > 3000;
        return answers ? rt::FakeAnswer{true, kDate, 0} : rt::FakeAnswer{false, "", 0};
    };
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.Checked(mainwin::选择框_自动校准));

    struct Seen {
        std::string fwqIni;
        bool getTimeDisabled;
    };
    std::vector<Seen> seen;
    f.ui.At(5000, [&] { seen.push_back({f.sys.files[kFwqIni], f.Disabled(mainwin::图形按钮_获取时间)}); });
    timesync::OnGetTimeButtonClick(f.program);  // the user's click at 0

    // Outer attempts 1 to 3 (the third asks qq before it answers), the inner walk's one attempt with the
    // edit text the outer walk left (qq, answering), then the outer walk's attempts 4 to 8.
    std::vector<std::string> expected = {Address(kItems[0]), Address(kItems[0]), Address(kItems[1]),
                                         Address(kItems[1])};
    for (int item = 2; item < 7; ++item) expected.push_back(Address(kItems[item]));
    std::vector<std::string> addresses;
    for (const Attempt& a : attempts) addresses.push_back(a.address);
    EXPECT_EQ(addresses, expected);
    ASSERT_EQ(attempts.size(), 9u);
    EXPECT_GT(attempts[3].at, 3000u);
    EXPECT_LT(attempts[3].at, attempts[2].at + 1003);

    // The inner walk set the clock and wrote fwq.ini; its success enabled the button while the outer
    // walk still ran.
    EXPECT_EQ(f.sys.clockSets.size(), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fwqIni, kItems[1]);
    EXPECT_FALSE(seen[0].getTimeDisabled);
    // The outer walk ends on the inner walk's success (no failure text) and writes fwq.ini last.
    EXPECT_TRUE(f.program.v.serverTimeValid);
    EXPECT_NE(f.Text(mainwin::编辑框_服务器时间), kFailed);
    EXPECT_EQ(f.sys.files[kFwqIni], kItems[6]);
    EXPECT_TRUE(f.program.v.autoCalibrateDone);
}

// A close of the main window carried out inside a wait or the failure box destroys the units under the
// walk: it stops at once and remembers the server of its last attempt.
TEST_F(WalkTest, ACloseInsideAPauseStopsTheWalkAndRemembersItsLastServer) {
    ui.SetText(U(mainwin::组合框1), "http://time.example");
    ui.At(2500, [&] { EXPECT_TRUE(Click(mainwin::图形按钮_关闭)); });  // in the pause after attempt 3
    Walk();
    EXPECT_EQ(attempts.size(), 3u);
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Main));
    EXPECT_TRUE(ui.Quit());
    EXPECT_EQ(FwqIni(), kItems[1]);
}

TEST_F(WalkTest, ACloseInsideTheFailureBoxStopsTheWalk) {
    ui.SetText(U(mainwin::组合框1), "http://time.example");
    ui.SetChecked(U(mainwin::选择框_自动校准), true);
    answers[Address("http://time.example")] = {true, kDate, 0};
    sys.clockAccepts = false;
    ui.onMessageBox = [&](const ui::MessageBoxRecord&) -> uint64_t {
        ui.At(clock.now + 100, [&] { ui.CloseProgramWindow(ui::WindowId::Main); });
        return 60000;
    };
    sys.files.erase(kFwqIni);
    Walk();
    EXPECT_FALSE(ui.IsOpen(ui::WindowId::Main));
    EXPECT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(FwqIni(), "http://time.example");
}

// The main window without handlers and with an empty server list.
TEST(WalkEmptyListTest, AnEmptyListGivesExactlyOneAttempt) {
    std::vector<ui::UnitDesc> units(mainwin::Description().units.begin(), mainwin::Description().units.end());
    for (ui::UnitDesc& u : units) u.onClick = u.onFocus = u.onMouseDown = u.onTick = "";
    units[mainwin::组合框1].items = {};
    units[mainwin::组合框1].text = "http://time.example";
    ui::WindowDesc desc = mainwin::Description();
    desc.units = units;
    desc.menu = {};
    desc.onCreated = desc.onDestroying = desc.onTray = "";

    apptest::ProgramFixture f;
    std::vector<std::string> addresses;
    f.sys.timeServer = [&](const std::string& address) {
        addresses.push_back(address);
        return rt::FakeAnswer{false, "", 0};
    };
    f.ui.Register(ui::WindowId::Main, desc, {}, &f.program);
    ASSERT_TRUE(f.ui.LoadStartWindow(ui::WindowId::Main));
    ASSERT_TRUE(f.Checked(mainwin::选择框_自动尝试下一服务器));
    timesync::OnGetTimeButtonClick(f.program);
    EXPECT_EQ(addresses, std::vector<std::string>{Address("http://time.example")});
    EXPECT_EQ(f.clock.now, 2u + 2u + 1001u);
    EXPECT_EQ(f.Text(mainwin::编辑框_服务器时间), kFailed);
    EXPECT_EQ(f.sys.files[kFwqIni], "http://time.example");
}

}  // namespace
