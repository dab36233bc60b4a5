#include "timesync/set_clock.h"

#include "resources/main_layout.h"
#include "ui/ui.h"

namespace timesync {

void OnCalibrateButtonClick(ctx::Program& program) {
    if (program.sys.SetSystemClockUtc(program.v.serverTimeUtc)) {
        // The balloon points 30 pixels left of the right edge and 25 above the bottom of the screen.
        int x = program.ui.ScreenWidth() - 30;
        int y = program.ui.ScreenHeight() - 25;
        program.ui.ShowBalloonTip(mainwin::U(mainwin::气球提示框1), x, y, "校时完成 ！", -1, true);
        if (program.ui.GetChecked(mainwin::U(mainwin::选择框_自动退出))) program.v.calibrated = true;
        return;
    }
    program.ui.ShowMessageBox(
        "            【时间修改失败】\r\n"
        "1.检查是否有杀毒或防火墙之类的软件禁止了时间的修改！\r\n"
        "2.关闭所有正在运行的软件在试一次！\r\n"
        "3.请检查是否有权限修改本机时间！",
        ui::kMbIconExclamation, "提示！");
}

}  // namespace timesync
