#include "app/tick.h"

#include "app/clock_face.h"
#include "resources/main_layout.h"
#include "runtime/datetime.h"
#include "runtime/text.h"
#include "timesync/server_walk.h"

namespace app {
namespace {

// While the last query is valid: the exit countdown once the clock was set with automatic exit on,
// otherwise the running server time; the server time, with its UTC instant, advances one second either
// way.
void ShowServerTimeOrExitCountdown(ctx::Program& program) {
    ctx::Values& v = program.v;
    const ui::Unit serverTimeBox = mainwin::U(mainwin::编辑框_服务器时间);
    if (program.ui.GetChecked(mainwin::U(mainwin::选择框_自动退出)) && v.calibrated) {
        if (v.exitCountdown < 0) {
            program.ui.CloseProgramWindow(ui::WindowId::Main);
        } else {
            program.ui.SetText(serverTimeBox, rt::ConcatText({"校准完成 ", rt::IntegerToText(v.exitCountdown),
                                                              " 秒后自动退出"}));
            v.exitCountdown -= 1;
        }
    } else {
        program.ui.SetText(serverTimeBox, rt::DateTimeToText(v.serverTime));
    }
    v.serverTime = rt::AddToDateTime(v.serverTime, rt::DateUnit::Second, 1);
    v.serverTimeUtc = rt::AddToDateTime(v.serverTimeUtc, rt::DateUnit::Second, 1);
}

// Lowers the delay shown in 编辑框_秒 by one; once it is below one, starts the one automatic walk of
// this run. The walk dispatches messages, so further ticks run inside it: the flag is set first.
void CountDownAutoCalibration(ctx::Program& program) {
    const ui::Unit delayBox = mainwin::U(mainwin::编辑框_秒);
    const double delay = rt::TextToNumber(program.ui.GetText(delayBox));
    if (delay - 1 < -0.0000001) {
        program.v.autoCalibrateDone = true;
        timesync::OnGetTimeButtonClick(program);
    } else {
        program.ui.SetText(delayBox, rt::DoubleToText(delay - 1));
    }
}

}  // namespace

void OnClockTimer(ctx::Program& program) {
    // By the first tick the window has been shown and painted: the time requests' client now gets
    // ready in the background, before the first walk, which would otherwise wait for it to load.
    program.sys.PrepareTimeRequests();
    program.ui.SetText(mainwin::U(mainwin::编辑框_系统时间),
                       rt::DateTimeToText(program.sys.CurrentDateTime()));
    if (program.v.serverTimeValid) {
        ShowServerTimeOrExitCountdown(program);
    }
    if (program.ui.GetChecked(mainwin::U(mainwin::选择框_自动校准)) && !program.v.autoCalibrateDone) {
        CountDownAutoCalibration(program);
        // A close requested inside the walk has destroyed the window with its units by now.
        if (!program.ui.IsOpen(ui::WindowId::Main)) {
            return;
        }
    }
    DrawClockFace(program);
}

}  // namespace app
