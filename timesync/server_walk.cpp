#include "timesync/server_walk.h"

#include "resources/main_layout.h"
#include "runtime/text.h"
#include "timesync/set_clock.h"
#include "timesync/time_query.h"
#include "ui/ui.h"

namespace timesync {
namespace {

using mainwin::U;

// The file holds the server text's bytes and nothing else; a failed write changes nothing else.
void RememberServer(ctx::Program& program, const rt::Text& server) {
    rt::Text path = rt::ConcatText({program.sys.ProgramDirectory(), "\\fwq.ini"});
    program.sys.WriteWholeFile(path, {rt::TextToBytes(server)});
}

// The waits and the failure box dispatch messages, so the main window may have been closed inside them.
// Its units are gone then: the walk stops at once and remembers the server of its last attempt.
bool MainWindowGone(ctx::Program& program) {
    if (program.ui.IsOpen(ui::WindowId::Main)) return false;
    RememberServer(program, program.v.currentServer);
    return true;
}

}  // namespace

void OnGetTimeButtonClick(ctx::Program& program) {
    ui::Ui& ui = program.ui;
    program.v.serverTimeValid = false;
    ui.SetDisabled(U(mainwin::图形按钮_获取时间), true);
    ui.SetDisabled(U(mainwin::图形按钮_开始校准), true);
    ui.SetText(U(mainwin::编辑框_服务器时间), "正在查找时间服务器......");
    ui.WaitProcessingEvents(1);
    if (MainWindowGone(program)) return;

    // Nothing read from a unit or a shared value is kept across a wait: a walk started inside one of
    // the waits below changes them, and this walk goes on with what that one left.
    const int attempts = ui.ComboItemCount(U(mainwin::组合框1)) + 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt >= 2) {
            ui.SetText(U(mainwin::组合框1), ui.ComboItemText(U(mainwin::组合框1), attempt - 2));
        }
        program.v.currentServer = ui.GetText(U(mainwin::组合框1));
        ui.WaitProcessingEvents(1);
        if (MainWindowGone(program)) return;

        if (QueryServerTime(program, program.v.currentServer)) {
            ui.SetDisabled(U(mainwin::图形按钮_获取时间), false);
            ui.SetDisabled(U(mainwin::图形按钮_开始校准), false);
            program.v.serverTimeValid = true;
            if (ui.GetChecked(U(mainwin::选择框_自动校准))) {
                OnCalibrateButtonClick(program);
                if (MainWindowGone(program)) return;
            }
            break;
        }
        if (!ui.GetChecked(U(mainwin::选择框_自动尝试下一服务器))) break;
        ui.WaitProcessingEvents(1000);
        if (MainWindowGone(program)) return;
    }

    if (!program.v.serverTimeValid) {
        ui.SetText(U(mainwin::编辑框_服务器时间), "时间服务器连接失败......");
        ui.SetDisabled(U(mainwin::图形按钮_获取时间), false);
    }
    RememberServer(program, ui.GetText(U(mainwin::组合框1)));
}

}  // namespace timesync
