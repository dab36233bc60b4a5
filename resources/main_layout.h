#pragma once
// The main window's stored description: 24 units, the window's properties, the pop-up menu.

#include "ui/layout.h"
#include "ui/ui.h"

namespace mainwin {

// Unit indices, in the description's stacking order.
enum Index : int {
    时钟2,
    透明标签_标题,
    编辑框_秒,
    画板1,
    图片框2,
    图形按钮_开始校准,
    图形按钮_获取时间,
    标_时间服务器2,
    标_时间服务器1,
    编辑框_系统时间,
    编辑框_服务器时间,
    标_时间服务器,
    图形按钮_最小化,
    图形按钮_关闭,
    气球提示框1,
    时钟1,
    分组框3,
    组合框1,
    选择框_自动尝试下一服务器,
    选择框_自动校准,
    选择框_自动退出,
    选择框_开机后自动启动,
    标签2,
    设置按钮,
    kUnitCount
};

// Menu item indices, in stored order.
enum MenuIndex : int { 右键, 留言, Q我吧, 更多软件, 分隔线, 退出, kMenuCount };

constexpr ui::Unit U(Index index) { return {ui::WindowId::Main, index}; }

const ui::WindowDesc& Description();

}  // namespace mainwin
