// The update window: a fixed dialog-like window that shows the published version, its download
// addresses and its notice. Every visual unit lies in the group box 分组框1, the notice box in 分组框2.

#include "resources/update_layout.h"

#include <iterator>

#include "resources/picture_ids.h"

namespace updatewin {
namespace {

using ui::Edge;
using ui::FontDesc;
using ui::HAlign;
using ui::Rgb;
using ui::UnitDesc;
using ui::UnitKind;

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
// Red marks what the update has to say: the newest version, the notice and the remark at the
// bottom. The other texts that set a colour are black.
constexpr uint32_t kRed = Rgb(255, 0, 0);
// Shared by the two push buttons. The notice box has the same face and height but leaves gb2312 at
// its default, so it spells out its own font.
constexpr FontDesc kButtonFont = {.face = "宋体", .height = 14, .gb2312 = true};
// The three value labels use this font. They are 16 high and centre their text vertically, so
// 12-pixel text starts 2 below the label's top: tops 11, 35 and 59 give 13, 37 and 61. The caption
// label starts at 13 and has a blank line between captions, a step of two 12-pixel lines, which
// gives the same rows. A change of font height or top on one side has to be matched on the other.
constexpr FontDesc kSongTi12Bold = {.face = "宋体", .height = 12, .bold = true};

// The entries must stand in the order of the Index enum, because parents and U() refer to a unit
// by its position here. Positions count from the parent's corner: the notice box at (4, 12) lies
// in 分组框2 at (5, 107), which lies in 分组框1 at (3, 0), so it starts at (12, 119) in the window.
constexpr UnitDesc kUnits[] = {
    {.name = "按钮_直接下载",
     .kind = UnitKind::PushButton,
     .parent = 分组框1,
     .left = 29,
     .top = 287,
     .width = 72,
     .height = 33,
     .text = "直接下载",
     .font = kButtonFont,
     .align = HAlign::Centre,
     .vcentre = true,
     .tabStop = true,
     .onClick = "OnDirectDownloadClick"},
    {.name = "组合框_下载地址",
     .kind = UnitKind::ComboBox,
     .parent = 分组框1,
     .left = 72,
     .top = 80,
     .width = 192,
     .height = 20,
     .textColour = kBlack,
     .backColour = kWhite,
     .tabStop = true,
     .onFocus = "OnDownloadAddressFocus"},
    {.name = "气球提示框1", .kind = UnitKind::Balloon, .imageList = PIC_BALLOON_ICONS},
    {.name = "透明标签2",
     .kind = UnitKind::TransLabel,
     .parent = 分组框1,
     .left = 40,
     .top = 333,
     .width = 248,
     .height = 16,  // reaches past the group box, which clips it
     .text = "* 当前版本可用你可以选择不用更新",
     .textColour = kRed,
     .vcentre = true},
    {.name = "按钮2",
     .kind = UnitKind::PushButton,
     .parent = 分组框1,
     .left = 160,
     .top = 287,
     .width = 72,
     .height = 33,
     .text = "去下载站",
     .font = kButtonFont,
     .align = HAlign::Centre,
     .vcentre = true,
     .tabStop = true,
     .onClick = "OnGoToDownloadSiteClick"},
    {.name = "编辑框_更新介绍",
     .kind = UnitKind::EditBox,
     .parent = 分组框2,
     .left = 4,
     .top = 12,
     .width = 253,
     .height = 158,
     .textColour = kRed,
     .backColour = kWhite,
     .font = {.face = "宋体", .height = 14},
     .multiline = true,
     .edge = Edge::Sunken,
     .hideSelection = true},
    {.name = "分组框2",
     .kind = UnitKind::GroupBox,
     .parent = 分组框1,
     .left = 5,
     .top = 107,
     .width = 261,
     .height = 176,
     .text = "更新内容",
     .textColour = kBlack},
    {.name = "透签_最新版本",
     .kind = UnitKind::TransLabel,
     .parent = 分组框1,
     .left = 65,
     .top = 59,
     .width = 200,
     .height = 16,
     .text = "获取最新版本号",
     .textColour = kRed,
     .font = kSongTi12Bold,
     .vcentre = true},
    {.name = "透签_当前版本",
     .kind = UnitKind::TransLabel,
     .parent = 分组框1,
     .left = 65,
     .top = 35,
     .width = 200,
     .height = 16,
     .text = "当前版本号",
     .textColour = kBlack,
     .font = kSongTi12Bold,
     .vcentre = true},
    {.name = "辅助名称",
     .kind = UnitKind::TransLabel,
     .parent = 分组框1,
     .left = 65,
     .top = 11,
     .width = 200,
     .height = 16,
     .text = "Orvane自动校时",
     .textColour = kBlack,
     .font = kSongTi12Bold,
     .vcentre = true},
    // Its four captions stand level with the three labels and the address box beside it.
    {.name = "透明标签1",
     .kind = UnitKind::TransLabel,
     .parent = 分组框1,
     .left = 2,
     .top = 13,
     .width = 64,
     .height = 96,
     .text = "软件名称：\r\n\r\n当前版本：\r\n\r\n最新版本：\r\n\r\n下载地址：",
     .textColour = kBlack,
     .font = {.face = "宋体", .height = 12},
     .align = HAlign::Centre,
     .wrap = true},
    {.name = "分组框1",
     .kind = UnitKind::GroupBox,
     .left = 3,
     .top = 0,
     .width = 272,
     .height = 344,
     .textColour = kBlack},
};
// Catches a unit added to or removed from only one of the table and the enum. Two swapped entries
// still pass, and would silently exchange the units that handlers address.
static_assert(std::size(kUnits) == kUnitCount);

// The description has visible set to false, so showing the window is a step of its own. The
// onCreated name is resolved through the handler table registered with this description in
// app/program.cpp.
constexpr ui::WindowDesc kWindow = {
    .name = "更新窗口",
    .title = "软件更新提示！",
    .width = 283,
    .height = 367,
    .captionBar = true,
    .systemMenu = true,
    .minimiseBox = false,
    .maximiseBox = false,
    .ownTaskbarButton = true,
    .moveFreely = false,
    .escCloses = true,
    .visible = false,
    .icon = PIC_UPDATE_ICON,
    .units = kUnits,
    .menu = {},
    .onCreated = "OnUpdateWindowCreated",
};

}  // namespace

// The constant has static storage, so the reference stays valid for the whole run.
const ui::WindowDesc& Description() { return kWindow; }

}  // namespace updatewin
