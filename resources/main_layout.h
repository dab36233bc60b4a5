#pragma once
// The main window's stored description: 24 units, the window's properties, the pop-up menu.

#include "ui/layout.h"
#include "ui/ui.h"

namespace mainwin {

// Unit indices, in the description's stacking order.
enum Index : int {
    时钟2,          // timer: the update check, two seconds after start
    透明标签_标题,  // the title strip (drags the window)
    编辑框_秒,      // the automatic-calibration delay in seconds
    画板1,          // drawing panel: the clock hands
    图片框2,        // picture box: the clock dial
    图形按钮_开始校准,
    图形按钮_获取时间,
    标_时间服务器2,  // the "本机时间：" (machine time) label
    标_时间服务器1,  // the "标准时间：" (server time) label
    编辑框_系统时间,
    编辑框_服务器时间,
    标_时间服务器,  // the "时间服务器" (time server) label
    图形按钮_最小化,
    图形按钮_关闭,
    气球提示框1,
    时钟1,    // timer: the one-second tick
    分组框3,  // group box around the server list and options
    组合框1,  // the time-server list with its edit text
    选择框_自动尝试下一服务器,
    选择框_自动校准,
    选择框_自动退出,
    选择框_开机后自动启动,
    标签2,     // the studio's credit line
    设置按钮,  // picture button: opens the pop-up menu
    kUnitCount
};

// Menu item indices, in stored order.
enum MenuIndex : int { 右键, 留言, Q我吧, 更多软件, 分隔线, 退出, kMenuCount };

constexpr ui::Unit U(Index index) { return {ui::WindowId::Main, index}; }

const ui::WindowDesc& Description();

}  // namespace mainwin
