// The two stored window descriptions: every unit row, the window properties and the main window's menu.

#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "resources/main_layout.h"
#include "resources/picture_ids.h"
#include "resources/update_layout.h"

namespace {

using ui::UnitKind;

// Names the single event slot a row may fill; None demands that all four slots are empty.
enum class On { None, Click, Focus, MouseDown, Tick };

// One expected unit. An empty text or handler stands for a stored null as well as for a stored
// empty string, because both sides are compared through Str.
struct Row {
    int index;  // the unit's enum value
    const char* name;
    UnitKind kind;
    // Position of the enclosing group box in the same window, or -1 for a unit placed directly on
    // the window.
    int parent;
    int left, top, width, height;
    const char* text;
    bool tabStop;
    int tabOrder;
    On event;
    const char* handler;
};

// Building a std::string from a null pointer is undefined, so null becomes the empty text; the
// comparisons then treat the two alike.
std::string Str(const char* text) { return text != nullptr ? text : ""; }

// Compares a window's units with the table position by position, so a unit that is inserted,
// removed or moved needs the same change in the table and in the enum.
void ExpectRows(const ui::WindowDesc& desc, std::span<const Row> rows) {
    // Stops here on a different count, since the loop reads both lists by one index. ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(desc.units.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const ui::UnitDesc& u = desc.units[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.index, int(i)) << "the enum value is the stored position";
        EXPECT_EQ(Str(u.name), r.name);
        EXPECT_EQ(u.kind, r.kind);
        EXPECT_EQ(u.parent, r.parent);
        EXPECT_EQ(u.left, r.left);
        EXPECT_EQ(u.top, r.top);
        EXPECT_EQ(u.width, r.width);
        EXPECT_EQ(u.height, r.height);
        EXPECT_EQ(Str(u.text), r.text);
        EXPECT_EQ(u.tabStop, r.tabStop);
        EXPECT_EQ(u.tabOrder, r.tabOrder);
        // Exactly the one event of the row is bound.
        EXPECT_EQ(Str(u.onClick), r.event == On::Click ? r.handler : "");
        EXPECT_EQ(Str(u.onFocus), r.event == On::Focus ? r.handler : "");
        EXPECT_EQ(Str(u.onMouseDown), r.event == On::MouseDown ? r.handler : "");
        EXPECT_EQ(Str(u.onTick), r.event == On::Tick ? r.handler : "");
        // A unit inside a group box names a group box.
        if (u.parent >= 0) {
            // Must stop before the next line, which uses the parent as an index.
            ASSERT_LT(size_t(u.parent), desc.units.size());
            EXPECT_EQ(desc.units[size_t(u.parent)].kind, UnitKind::GroupBox);
        }
    }
}

// insert reports false for a name already in the set. Names need to be unique only within one
// window: 气球提示框1 occurs in both.
void ExpectUniqueNames(const ui::WindowDesc& desc) {
    std::set<std::string> names;
    for (const ui::UnitDesc& u : desc.units) EXPECT_TRUE(names.insert(Str(u.name)).second) << u.name;
}

// ---- Main window ----------------------------------------------------------------------------------------

namespace main_window {
using namespace mainwin;

// Works only while the enum values equal the stored positions, which UnitsMatchTheLayoutTable
// checks.
const ui::UnitDesc& MainUnit(Index i) { return Description().units[size_t(i)]; }

constexpr Row kMainRows[] = {
    {时钟2, "时钟2", UnitKind::Timer, -1, 0, 0, 0, 0, "", false, 0, On::Tick, "OnUpdateDelayTimer"},
    {透明标签_标题, "透明标签_标题", UnitKind::TransLabel, -1, 37, 8, 120, 16, "Orvane自动校时 v 3.0", false,
     0, On::MouseDown, "OnTitleMouseDown"},
    {编辑框_秒, "编辑框_秒", UnitKind::EditBox, -1, 58, 247, 28, 16, "60", true, 0, On::None, ""},
    {画板1, "画板1", UnitKind::DrawPanel, -1, 176, 240, 80, 80, "", false, 0, On::None, ""},
    {图片框2, "图片框2", UnitKind::PicBox, -1, 9, 5, 20, 20, "", false, 0, On::None, ""},
    {图形按钮_开始校准, "图形按钮_开始校准", UnitKind::PicBtn, -1, 168, 132, 94, 28, "", false, 0, On::Click,
     "OnCalibrateButtonClick"},
    {图形按钮_获取时间, "图形按钮_获取时间", UnitKind::PicBtn, -1, 22, 132, 94, 28, "", false, 0, On::Click,
     "OnGetTimeButtonClick"},
    {标_时间服务器2, "标_时间服务器2", UnitKind::Label, -1, 16, 83, 60, 22, "本机时间：", false, 0, On::None,
     ""},
    {标_时间服务器1, "标_时间服务器1", UnitKind::Label, -1, 16, 42, 60, 22, "标准时间：", false, 0, On::None,
     ""},
    {编辑框_系统时间, "编辑框_系统时间", UnitKind::EditBox, -1, 84, 83, 180, 22, "", false, 0, On::None, ""},
    {编辑框_服务器时间, "编辑框_服务器时间", UnitKind::EditBox, -1, 84, 42, 180, 22, "", false, 1, On::None,
     ""},
    {标_时间服务器, "标_时间服务器", UnitKind::Label, -1, 13, 183, 64, 20, "时间服务器", false, 0, On::None,
     ""},
    {图形按钮_最小化, "图形按钮_最小化", UnitKind::PicBtn, -1, 215, 1, 26, 17, "", false, 0, On::Click,
     "OnMinimizeButtonClick"},
    {图形按钮_关闭, "图形按钮_关闭", UnitKind::PicBtn, -1, 240, 1, 36, 17, "", false, 0, On::Click,
     "OnCloseButtonClick"},
    {气球提示框1, "气球提示框1", UnitKind::Balloon, -1, 0, 0, 0, 0, "", false, 0, On::None, ""},
    {时钟1, "时钟1", UnitKind::Timer, -1, 0, 0, 0, 0, "", false, 0, On::Tick, "OnClockTimer"},
    {分组框3, "分组框3", UnitKind::GroupBox, -1, 7, 171, 265, 1, "", false, 0, On::None, ""},
    {组合框1, "组合框1", UnitKind::ComboBox, -1, 77, 183, 192, 20, "http://www.baidu.com", false, 1, On::None,
     ""},
    {选择框_自动尝试下一服务器, "选择框_自动尝试下一服务器", UnitKind::CheckBox, -1, 14, 220, 189, 20,
     "连接失败后自动尝试下一服务器", false, 2, On::Click, "OnTryNextServerCheckClick"},
    {选择框_自动校准, "选择框_自动校准", UnitKind::CheckBox, -1, 15, 246, 153, 20, "启动     秒后自动校准",
     false, 3, On::Click, "OnAutoCalibrateCheckClick"},
    {选择框_自动退出, "选择框_自动退出", UnitKind::CheckBox, -1, 15, 271, 109, 20, "校准后自动退出", false, 4,
     On::Click, "OnAutoExitCheckClick"},
    {选择框_开机后自动启动, "选择框_开机后自动启动", UnitKind::CheckBox, -1, 15, 297, 109, 20,
     "开机后自动启动", false, 5, On::Click, "OnStartAtLogonCheckClick"},
    {标签2, "标签2", UnitKind::Label, -1, 14, 329, 256, 24, "Orvane工作室  QQ：10086  www.orvane.com", false,
     0, On::None, ""},
    {设置按钮, "设置按钮", UnitKind::PicBtn, -1, 188, 1, 27, 17, "", false, 0, On::Click,
     "OnSettingsButtonClick"},
};

TEST(MainLayout, UnitsMatchTheLayoutTable) {
    ExpectRows(Description(), kMainRows);
    ExpectUniqueNames(Description());
}

TEST(MainLayout, WindowProperties) {
    const ui::WindowDesc& d = Description();
    EXPECT_STREQ(d.title, "Orvane自动校时v2.8");
    EXPECT_EQ(d.width, 280);
    EXPECT_EQ(d.height, 366);
    EXPECT_FALSE(d.captionBar);
    // The three flags are joined, so a failure tells only that at least one of them is set.
    EXPECT_FALSE(d.systemMenu || d.minimiseBox || d.maximiseBox);
    EXPECT_FALSE(d.ownTaskbarButton);
    EXPECT_TRUE(d.moveFreely);
    EXPECT_TRUE(d.escCloses);
    EXPECT_TRUE(d.visible);
    EXPECT_EQ(d.backgroundPicture, PIC_MAIN_BACKGROUND);
    EXPECT_EQ(d.backColour, ui::kNoColour);  // the system's face colour beneath the picture
    EXPECT_EQ(d.icon, 0);
    // Handlers are stored as names, so renaming one means changing the stored text and this
    // expectation together.
    EXPECT_STREQ(d.onCreated, "OnMainWindowCreated");
    EXPECT_STREQ(d.onDestroying, "OnMainWindowDestroying");
    EXPECT_STREQ(d.onTray, "OnTrayEvent");
}

// The top item 右键 is hidden and only carries the others: the five entries at level 1 are what the
// user sees when the menu pops up.
TEST(MainLayout, PopUpMenuUnderTheHiddenTopItem) {
    struct Item {
        int index;
        const char* caption;
        int level;
        bool hidden;
        const char* handler;
    };
    constexpr Item kItems[] = {
        {右键, "右键", 0, true, ""},
        {留言, "留言", 1, false, "OnLeaveMessageMenu"},
        {Q我吧, "Q我吧", 1, false, "OnContactMenu"},
        {更多软件, "更多软件", 1, false, "OnMoreSoftwareMenu"},
        {分隔线, "-", 1, false, ""},
        {退出, "退出", 1, false, "OnExitMenu"},
    };
    const auto menu = Description().menu;
    ASSERT_EQ(menu.size(), std::size(kItems));
    // Ties the enum's count to the table as well, so an enum value added without a menu item fails
    // here.
    ASSERT_EQ(size_t(kMenuCount), std::size(kItems));
    for (size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(kItems[i].caption);
        EXPECT_EQ(kItems[i].index, int(i));
        EXPECT_EQ(Str(menu[i].caption), kItems[i].caption);
        EXPECT_EQ(menu[i].level, kItems[i].level);
        EXPECT_EQ(menu[i].hidden, kItems[i].hidden);
        // No item starts greyed or ticked.
        EXPECT_FALSE(menu[i].disabled || menu[i].checked);
        // The top item and the separator, whose caption is "-", have no handler.
        EXPECT_EQ(Str(menu[i].onSelect), kItems[i].handler);
    }
}

TEST(MainLayout, TimersStatesAndInputRules) {
    EXPECT_EQ(MainUnit(时钟2).interval, 2000);
    EXPECT_EQ(MainUnit(时钟1).interval, 1000);
    EXPECT_EQ(MainUnit(气球提示框1).displayTime, 3000);
    EXPECT_EQ(MainUnit(气球提示框1).backColour, ui::Rgb(255, 255, 225));

    // Only 分组框3 starts disabled and only 选择框_自动尝试下一服务器 checked; only 编辑框_秒 filters digits.
    for (int i = 0; i < kUnitCount; ++i) {
        const ui::UnitDesc& u = Description().units[size_t(i)];
        SCOPED_TRACE(u.name);
        EXPECT_TRUE(u.visible);
        // Comparing a flag with a test on the index checks both directions: it must be set for the
        // named unit and clear for all the others.
        EXPECT_EQ(u.disabled, i == 分组框3);
        EXPECT_EQ(u.checked, i == 选择框_自动尝试下一服务器);
        EXPECT_EQ(u.digitsOnly, i == 编辑框_秒);
        EXPECT_FALSE(u.multiline);
    }
    // The centred number sits in the gap of the check box caption "启动     秒后自动校准", so that the two
    // read as one sentence.
    EXPECT_EQ(MainUnit(编辑框_秒).align, ui::HAlign::Centre);
    EXPECT_EQ(MainUnit(编辑框_秒).edge, ui::Edge::Static);
    // 编辑框_秒 is stored before, so drawn above, the check box whose caption leaves it a gap.
    EXPECT_LT(int(编辑框_秒), int(选择框_自动校准));
}

// A 0 means that no picture is stored for that state. The panel and the picture box have only the
// normal one, and the three small buttons at the top of the window have none for the disabled
// state.
TEST(MainLayout, Pictures) {
    struct Case {
        Index unit;
        ui::PictureSet pictures;
    };
    const Case cases[] = {
        {画板1, {PIC_CLOCK_DIAL, 0, 0, 0}},
        {图片框2, {PIC_TITLE_CLOCK, 0, 0, 0}},
        {图形按钮_开始校准,
         {PIC_CALIBRATE_NORMAL, PIC_CALIBRATE_HOVER, PIC_CALIBRATE_PRESSED, PIC_CALIBRATE_DISABLED}},
        {图形按钮_获取时间,
         {PIC_GET_TIME_NORMAL, PIC_GET_TIME_HOVER, PIC_GET_TIME_PRESSED, PIC_GET_TIME_DISABLED}},
        {图形按钮_最小化, {PIC_MINIMISE_NORMAL, PIC_MINIMISE_HOVER, PIC_MINIMISE_PRESSED, 0}},
        {设置按钮, {PIC_SETTINGS_NORMAL, PIC_SETTINGS_HOVER, PIC_SETTINGS_PRESSED, 0}},
        {图形按钮_关闭, {PIC_CLOSE_NORMAL, PIC_CLOSE_HOVER, PIC_CLOSE_PRESSED, 0}},
    };
    for (const Case& c : cases) {
        const ui::PictureSet& p = MainUnit(c.unit).pictures;
        SCOPED_TRACE(MainUnit(c.unit).name);
        // The four states are compared one by one, so a failure names the state that differs.
        EXPECT_EQ(p.normal, c.pictures.normal);
        EXPECT_EQ(p.hover, c.pictures.hover);
        EXPECT_EQ(p.pressed, c.pictures.pressed);
        EXPECT_EQ(p.disabled, c.pictures.disabled);
    }
}

TEST(MainLayout, ColoursAndFonts) {
    // Eleven units share this text colour on white; a change of the body colour has to reach all
    // of them.
    const uint32_t body = ui::Rgb(44, 118, 158);
    for (Index i :
         {标_时间服务器2, 标_时间服务器1, 编辑框_系统时间, 编辑框_服务器时间, 标_时间服务器, 组合框1,
          选择框_自动尝试下一服务器, 选择框_自动校准, 选择框_自动退出, 选择框_开机后自动启动, 标签2}) {
        SCOPED_TRACE(MainUnit(i).name);
        EXPECT_EQ(MainUnit(i).textColour, body);
        EXPECT_EQ(MainUnit(i).backColour, ui::Rgb(255, 255, 255));
    }
    EXPECT_EQ(MainUnit(透明标签_标题).textColour, ui::Rgb(48, 148, 173));
    EXPECT_EQ(MainUnit(分组框3).textColour, ui::Rgb(128, 128, 255));
    EXPECT_EQ(MainUnit(分组框3).backColour, ui::Rgb(213, 230, 238));
    for (Index i : {标_时间服务器2, 标_时间服务器1}) {
        EXPECT_STREQ(MainUnit(i).font.face, "宋体");
        EXPECT_EQ(MainUnit(i).font.height, 14);
    }
    // No face is stored for this label, unlike the two labels checked just above. The pointer
    // itself must be null here; an empty name would fail.
    EXPECT_EQ(MainUnit(标_时间服务器).font.face, nullptr);
    EXPECT_STREQ(MainUnit(画板1).font.face, "宋体");
    EXPECT_EQ(MainUnit(画板1).font.height, 16);
}

TEST(MainLayout, ServerListHoldsSevenPortalAddresses) {
    const ui::UnitDesc& combo = MainUnit(组合框1);
    ASSERT_EQ(combo.items.size(), 7u);
    // The text shown at the start is the first entry of the list, so reordering the list means
    // changing the text too.
    EXPECT_STREQ(combo.text, combo.items[0]);
    EXPECT_EQ(combo.listHeight, 160);
    std::set<std::string> distinct;
    for (const char* item : combo.items) {
        const std::string_view address = item;
        SCOPED_TRACE(address);
        ASSERT_TRUE(address.starts_with("http://"));
        const std::string_view host = address.substr(7);
        EXPECT_FALSE(host.empty());
        // Rules out a path, even a single closing slash, as well as a query, a fragment and
        // spaces. A port would pass, since the colon is not in the set.
        EXPECT_EQ(host.find_first_of("/?# "), std::string_view::npos) << "host only, no path";
        // A repeated address makes insert report false.
        EXPECT_TRUE(distinct.insert(std::string(address)).second);
    }
}

TEST(MainLayout, CreditLineAndTitleAreOneLineWithinTheirLabels) {
    // In the default 12-pixel font an ASCII character is 6 pixels wide, a Chinese one 12.
    for (Index unit : {标签2, 透明标签_标题}) {
        const std::string_view text = MainUnit(unit).text;
        SCOPED_TRACE(text);
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_GE(uint8_t(text[i]), 0x20) << "one line";
            if (uint8_t(text[i]) >= 0x80) {
                width += 12;
                ++i;  // the second byte of the character
            } else {
                width += 6;
            }
        }
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(MainUnit(unit).font.face, nullptr) << "the default font";
        EXPECT_LE(width, MainUnit(unit).width);
    }
}

}  // namespace main_window

// ---- Update window --------------------------------------------------------------------------------------

namespace update_window {
using namespace updatewin;

// Same access by enum value as MainUnit. The two windows' tests sit in separate namespaces because
// both layouts define names such as Description and 气球提示框1.
const ui::UnitDesc& UpdateUnit(Index i) { return Description().units[size_t(i)]; }

// 分组框1 is stored last although most units lie in it, so a parent can come after its children and
// code that walks the list must allow for that. Boxes also nest: 编辑框_更新介绍 lies in 分组框2, which lies
// in 分组框1. Positions count from the parent's corner: the edit box at 4, 12 with 253 by 158 fits
// the 261 by 176 of its box only when read that way.
constexpr Row kUpdateRows[] = {
    {按钮_直接下载, "按钮_直接下载", UnitKind::PushButton, 分组框1, 29, 287, 72, 33, "直接下载", true, 0,
     On::Click, "OnDirectDownloadClick"},
    {组合框_下载地址, "组合框_下载地址", UnitKind::ComboBox, 分组框1, 72, 80, 192, 20, "", true, 0, On::Focus,
     "OnDownloadAddressFocus"},
    {气球提示框1, "气球提示框1", UnitKind::Balloon, -1, 0, 0, 0, 0, "", false, 0, On::None, ""},
    {透明标签2, "透明标签2", UnitKind::TransLabel, 分组框1, 40, 333, 248, 16,
     "* 当前版本可用你可以选择不用更新", false, 0, On::None, ""},
    {按钮2, "按钮2", UnitKind::PushButton, 分组框1, 160, 287, 72, 33, "去下载站", true, 0, On::Click,
     "OnGoToDownloadSiteClick"},
    {编辑框_更新介绍, "编辑框_更新介绍", UnitKind::EditBox, 分组框2, 4, 12, 253, 158, "", false, 0, On::None,
     ""},
    {分组框2, "分组框2", UnitKind::GroupBox, 分组框1, 5, 107, 261, 176, "更新内容", false, 0, On::None, ""},
    {透签_最新版本, "透签_最新版本", UnitKind::TransLabel, 分组框1, 65, 59, 200, 16, "获取最新版本号", false,
     0, On::None, ""},
    {透签_当前版本, "透签_当前版本", UnitKind::TransLabel, 分组框1, 65, 35, 200, 16, "当前版本号", false, 0,
     On::None, ""},
    {辅助名称, "辅助名称", UnitKind::TransLabel, 分组框1, 65, 11, 200, 16, "Orvane自动校时", false, 0,
     On::None, ""},
    {透明标签1, "透明标签1", UnitKind::TransLabel, 分组框1, 2, 13, 64, 96,
     "软件名称：\r\n\r\n当前版本：\r\n\r\n最新版本：\r\n\r\n下载地址：", false, 0, On::None, ""},
    {分组框1, "分组框1", UnitKind::GroupBox, -1, 3, 0, 272, 344, "", false, 0, On::None, ""},
};

TEST(UpdateLayout, UnitsMatchTheLayoutTable) {
    ExpectRows(Description(), kUpdateRows);
    ExpectUniqueNames(Description());
}

TEST(UpdateLayout, WindowProperties) {
    const ui::WindowDesc& d = Description();
    EXPECT_STREQ(d.title, "软件更新提示！");
    EXPECT_EQ(d.width, 283);
    EXPECT_EQ(d.height, 367);
    EXPECT_TRUE(d.captionBar);
    EXPECT_TRUE(d.systemMenu);
    EXPECT_FALSE(d.minimiseBox || d.maximiseBox);
    EXPECT_TRUE(d.ownTaskbarButton);
    EXPECT_FALSE(d.moveFreely);
    EXPECT_TRUE(d.escCloses);
    // Unlike the main window, this one is stored hidden, so it appears only once code shows it.
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(d.backgroundPicture, 0);
    EXPECT_EQ(d.backColour, ui::kNoColour);
    EXPECT_EQ(d.icon, PIC_UPDATE_ICON);
    EXPECT_EQ(d.font.face, nullptr);
    EXPECT_TRUE(d.menu.empty());
    EXPECT_STREQ(d.onCreated, "OnUpdateWindowCreated");
    // EXPECT_STREQ tells null from empty, so the two unused handlers must be stored as empty
    // strings; the units' handlers may be either.
    EXPECT_STREQ(d.onDestroying, "");
    EXPECT_STREQ(d.onTray, "");
}

TEST(UpdateLayout, LooksOfTheUnits) {
    const uint32_t red = ui::Rgb(255, 0, 0), black = ui::Rgb(0, 0, 0);
    // Red marks the note on updating, the update notes and the newest version; the fixed captions,
    // the program name and the current version stay black.
    for (Index i : {透明标签2, 编辑框_更新介绍, 透签_最新版本}) EXPECT_EQ(UpdateUnit(i).textColour, red);
    for (Index i : {透签_当前版本, 辅助名称, 透明标签1, 分组框2, 分组框1})
        EXPECT_EQ(UpdateUnit(i).textColour, black);
    for (Index i : {按钮_直接下载, 按钮2}) {
        const ui::FontDesc& f = UpdateUnit(i).font;
        EXPECT_STREQ(f.face, "宋体");
        EXPECT_EQ(f.height, 14);
        EXPECT_FALSE(f.bold);
        EXPECT_TRUE(f.gb2312);
        EXPECT_EQ(UpdateUnit(i).align, ui::HAlign::Centre);
    }
    for (Index i : {透签_最新版本, 透签_当前版本, 辅助名称}) {
        EXPECT_STREQ(UpdateUnit(i).font.face, "宋体");
        EXPECT_EQ(UpdateUnit(i).font.height, 12);
        EXPECT_TRUE(UpdateUnit(i).font.bold);
    }
    EXPECT_FALSE(UpdateUnit(透明标签1).font.bold);
    // One label holds all four captions, with an empty line between each two. At 12 pixels a line
    // that makes steps of 24, the distance between the values beside it at 11, 35 and 59, so the
    // line breaks and those positions belong together.
    EXPECT_TRUE(UpdateUnit(透明标签1).wrap);
    EXPECT_EQ(UpdateUnit(透明标签1).align, ui::HAlign::Centre);

    const ui::UnitDesc& notice = UpdateUnit(编辑框_更新介绍);
    // The update notes can run over several lines; no edit box of the main window is multiline.
    EXPECT_TRUE(notice.multiline);
    EXPECT_TRUE(notice.hideSelection);
    EXPECT_EQ(notice.edge, ui::Edge::Sunken);
    EXPECT_EQ(notice.font.height, 14);
    // No address is stored with the layout, in contrast to the main window's server list.
    EXPECT_TRUE(UpdateUnit(组合框_下载地址).items.empty());
    EXPECT_EQ(UpdateUnit(气球提示框1).imageList, PIC_BALLOON_ICONS);
    // Covers every unit of the window: hiding, disabling or ticking one in the stored description
    // fails here, even though ExpectRows does not look at these flags.
    for (const ui::UnitDesc& u : Description().units) {
        EXPECT_TRUE(u.visible && !u.disabled && !u.checked) << u.name;
    }
}

}  // namespace update_window
}  // namespace
