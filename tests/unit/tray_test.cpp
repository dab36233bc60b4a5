// The tray icon, the pop-up menu and its links, the title drag, and the end of the program.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/links.h"
#include "program_fixture.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

constexpr unsigned kLeftUp = 0x202, kLeftDouble = 0x203, kRightUp = 0x205, kContextMenu = 0x7B;
constexpr unsigned kRightDown = 0x204, kMouseMove = 0x200;

class TrayTest : public ProgramTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    bool Tray(unsigned message) { return ui.TrayMouse(ui::WindowId::Main, message); }
    int Position() { return ui.Position(ui::WindowId::Main); }
    ui::Point Place() { return {ui.Left(ui::WindowId::Main), ui.Top(ui::WindowId::Main)}; }
    // The next pop-up menu stays open for ms and then closes with the item (-1: Esc or a click outside).
    void ChooseFromMenu(int item, uint64_t ms = 0) {
        ui.onMenu = [item, ms](const ui::MenuRecord&) { return std::make_pair(ms, item); };
    }
};

TEST_F(TrayTest, LeftClicksHideAndRestore) {
    const ui::Point shown = Place();
    ASSERT_TRUE(Tray(kLeftUp));
    EXPECT_EQ(Position(), ui::kPositionMinimised);
    EXPECT_EQ(Place().x, 3200);
    EXPECT_EQ(Place().y, 3200);
    EXPECT_TRUE(ui.IsVisible(ui::WindowId::Main));  // hidden means minimised and off the screen
    EXPECT_TRUE(program.v.hiddenToTray);
    RunUntil(2500);
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), "2012年9月29日13时5分9秒");  // the ticks go on

    ASSERT_TRUE(Tray(kLeftUp));
    EXPECT_EQ(Position(), ui::kPositionNormal);
    EXPECT_EQ(Place().x, shown.x);  // back where it was hidden
    EXPECT_EQ(Place().y, shown.y);
    EXPECT_FALSE(program.v.hiddenToTray);
    EXPECT_EQ(ui.ActiveWindow(), ui::WindowId::Main);
}

TEST_F(TrayTest, MinimiseButtonHidesAndTheTrayRestores) {
    ASSERT_TRUE(Click(mainwin::图形按钮_最小化));
    EXPECT_EQ(Position(), ui::kPositionMinimised);
    EXPECT_TRUE(program.v.hiddenToTray);
    ASSERT_TRUE(Tray(kLeftUp));
    EXPECT_EQ(Position(), ui::kPositionNormal);
}

// A double click arrives as left click, double click, left click: it ends where it began.
TEST_F(TrayTest, DoubleClickEndsInTheStateItHadBefore) {
    for (bool hiddenBefore : {false, true}) {
        for (unsigned message : {kLeftUp, kLeftDouble, kLeftUp}) {
            ASSERT_TRUE(Tray(message));
        }
        EXPECT_EQ(program.v.hiddenToTray, hiddenBefore);
        EXPECT_EQ(Position(), hiddenBefore ? ui::kPositionMinimised : ui::kPositionNormal);
        ASSERT_TRUE(Tray(kLeftUp));  // the other state for the second round
    }
}

// Pressing buttons and moving the pointer over the icon raise nothing.
TEST_F(TrayTest, OnlyReleasesCount) {
    const int position = Position();
    for (unsigned message : {kRightDown, kMouseMove, 0x201u}) {
        Tray(message);
    }
    EXPECT_TRUE(ui.menus.empty());
    EXPECT_FALSE(program.v.hiddenToTray);
    EXPECT_EQ(Position(), position);
}

// The flag records the last hide or restore: a window brought back by other means is "restored"
// again by the next click, which hides nothing; the click after that hides it.
TEST_F(TrayTest, WindowRestoredByOtherMeans) {
    ASSERT_TRUE(Tray(kLeftUp));
    ui.SetPosition(ui::WindowId::Main, ui::kPositionNormal);
    ASSERT_TRUE(program.v.hiddenToTray);
    ASSERT_TRUE(Tray(kLeftUp));
    EXPECT_EQ(Position(), ui::kPositionNormal);
    EXPECT_FALSE(program.v.hiddenToTray);
    ASSERT_TRUE(Tray(kLeftUp));
    EXPECT_EQ(Position(), ui::kPositionMinimised);
}

TEST_F(TrayTest, SameMenuFromTheTrayAndTheSettingsButton) {
    ui.cursor = {1500, 1060};
    ASSERT_TRUE(Tray(kRightUp));
    ASSERT_TRUE(Tray(kContextMenu));
    ASSERT_TRUE(Click(mainwin::设置按钮));
    ASSERT_EQ(ui.menus.size(), 3u);
    const std::vector<std::string> items = {"留言", "Q我吧", "更多软件", "-", "退出"};
    for (const ui::MenuRecord& menu : ui.menus) {
        EXPECT_EQ(menu.window, ui::WindowId::Main);
        EXPECT_EQ(menu.menuItem, mainwin::右键);
        EXPECT_EQ(menu.captions, items);
        EXPECT_EQ(menu.at.x, 1495);
        EXPECT_EQ(menu.at.y, 1055);
    }
}

// Esc or a click outside closes the menu without any event; the ticks ran while it was open.
TEST_F(TrayTest, MenuClosedWithoutChoiceChangesNothing) {
    ChooseFromMenu(-1, 2000);
    ui.At(500, [&] { ASSERT_TRUE(Click(mainwin::设置按钮)); });
    RunUntil(3000);
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), "2012年9月29日13时5分10秒");
    EXPECT_TRUE(sys.opened.empty());
    EXPECT_TRUE(ui.IsOpen(ui::WindowId::Main));
    EXPECT_FALSE(program.v.hiddenToTray);
}

// 退出 while hidden to the tray ends the program and takes the icon with it.
TEST_F(TrayTest, ExitWhileHidden) {
    ASSERT_TRUE(Tray(kLeftUp));
    ChooseFromMenu(mainwin::退出);
    ASSERT_TRUE(Tray(kRightUp));
    RunUntil(100);
    EXPECT_TRUE(ui.Quit());
    EXPECT_FALSE(ui.HasTrayIcon(ui::WindowId::Main));
    EXPECT_EQ(ui.trayCalls.back().op, ui::TrayRecord::Remove);
}

TEST_F(TrayTest, TitleDragsTheWindow) {
    const ui::Point before = Place();
    ui.dragBy = {-30, 45};
    ASSERT_TRUE(ui.MouseDown(mainwin::U(mainwin::透明标签_标题), 10, 8));
    ASSERT_EQ(ui.drags.size(), 1u) << "the system's move loop";
    EXPECT_EQ(ui.drags[0].window, ui::WindowId::Main);
    EXPECT_EQ(Place().x, before.x - 30);
    EXPECT_EQ(Place().y, before.y + 45);
}

// Every way of closing the main window ends the program.
TEST_F(TrayTest, CloseButtonEscAndExitEndTheProgram) {
    for (int way = 0; way < 3; ++way) {
        ProgramFixture f;
        ASSERT_TRUE(f.Start());
        if (way == 0) {
            ASSERT_TRUE(f.Click(mainwin::图形按钮_关闭));
        } else if (way == 1) {
            ASSERT_TRUE(f.ui.PressEsc(ui::WindowId::Main));
        } else {
            f.ui.onMenu = [](const ui::MenuRecord&) {
                return std::make_pair(uint64_t{0}, int{mainwin::退出});
            };
            ASSERT_TRUE(f.Click(mainwin::设置按钮));
        }
        if (way != 1) {
            EXPECT_TRUE(f.ui.IsOpen(ui::WindowId::Main)) << way;  // the close is posted
        }
        f.RunUntil(f.clock.now + 10);
        EXPECT_TRUE(f.ui.Quit()) << way;
        EXPECT_FALSE(f.ui.HasTrayIcon(ui::WindowId::Main)) << way;
        EXPECT_EQ(f.ui.LoadCount(ui::WindowId::Update), 0) << way;  // gone before the update check
    }
}

TEST_F(TrayTest, ClosingTheMainWindowClosesAShownUpdateWindow) {
    ServePage(GenuinePage(u8"3.1"));
    RunUntil(2500);
    ASSERT_TRUE(ui.IsVisible(ui::WindowId::Update));
    ASSERT_TRUE(Click(mainwin::图形按钮_关闭));
    RunUntil(2600);
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Main), 1);
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Update), 1);
    EXPECT_TRUE(ui.Quit());
}

TEST_F(TrayTest, ClosingAfterTheUpdateWindowWasClosed) {
    ServePage(GenuinePage(u8"3.1"));
    RunUntil(2500);
    ASSERT_TRUE(ui.PressEsc(ui::WindowId::Update));
    RunUntil(2600);
    ASSERT_FALSE(ui.IsOpen(ui::WindowId::Update));
    EXPECT_TRUE(ui.IsOpen(ui::WindowId::Main));  // the program goes on
    ASSERT_TRUE(Click(mainwin::图形按钮_关闭));
    RunUntil(2700);
    EXPECT_EQ(ui.DestroyCount(ui::WindowId::Update), 1);
    EXPECT_TRUE(ui.Quit());
}

// The menu's links open their pages and change nothing else, also while hidden to the tray.
struct LinkCase {
    const char* name;
    mainwin::MenuIndex item;
    const char* address;
};

class MenuLinkTest : public TrayTest, public ::testing::WithParamInterface<LinkCase> {};

struct MainState {
    std::vector<std::string> texts;
    std::vector<bool> checked, disabled;
    int position;
    bool hidden;
    bool operator==(const MainState&) const = default;
};

TEST_P(MenuLinkTest, OpensItsPageEveryTime) {
    const LinkCase& c = GetParam();
    ASSERT_TRUE(Tray(kLeftUp));
    const auto state = [&] {
        MainState s{{}, {}, {}, Position(), program.v.hiddenToTray};
        for (int i = 0; i < mainwin::kUnitCount; ++i) {
            s.texts.push_back(ui.GetText(mainwin::U(mainwin::Index(i))));
            s.checked.push_back(ui.GetChecked(mainwin::U(mainwin::Index(i))));
            s.disabled.push_back(ui.GetDisabled(mainwin::U(mainwin::Index(i))));
        }
        return s;
    };
    const MainState before = state();
    const auto files = sys.files;
    ChooseFromMenu(c.item);
    ASSERT_TRUE(Tray(kRightUp));
    RunUntil(10);
    ASSERT_TRUE(Tray(kRightUp));
    RunUntil(20);
    EXPECT_EQ(sys.opened, (std::vector<std::string>{c.address, c.address}));
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(sys.files, files);
    EXPECT_FALSE(sys.KeyExists("SYSTEM\\kmvt"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, MenuLinkTest,
    ::testing::Values(LinkCase{"LeaveMessage", mainwin::留言, app::messagePageAddress},
                      LinkCase{"Contact", mainwin::Q我吧, app::contactLinkAddress},
                      LinkCase{"MoreSoftware", mainwin::更多软件, app::moreSoftwareAddress}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
