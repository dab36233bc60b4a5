#pragma once
// The update window's stored description: twelve units inside two group boxes.

#include "ui/layout.h"
#include "ui/ui.h"

namespace updatewin {

enum Index : int {
    按钮_直接下载,
    组合框_下载地址,
    气球提示框1,
    透明标签2,  // the bottom line "* 当前版本可用…"
    按钮2,      // push button "去下载站" (go to the download site)
    编辑框_更新介绍,
    分组框2,  // group box "更新内容" around the notice
    透签_最新版本,
    透签_当前版本,
    辅助名称,   // the program's name beside "软件名称："
    透明标签1,  // the caption column "软件名称：" … "下载地址："
    分组框1,    // group box around the names, versions and addresses
    kUnitCount
};

constexpr ui::Unit U(Index index) { return {ui::WindowId::Update, index}; }

const ui::WindowDesc& Description();

}  // namespace updatewin
