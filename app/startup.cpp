#include "app/startup.h"

#include "app/clock_face.h"
#include "app/settings_store.h"
#include "resources/main_layout.h"
#include "resources/picture_ids.h"
#include "runtime/datetime.h"
#include "runtime/text.h"

namespace app {
namespace {

constexpr char kTrayTooltip[] = "Orvane自动校时";

// The server used last, as fwq.ini beside the program holds it: its bytes up to the first zero byte,
// nothing trimmed. A missing or empty file gives the empty text.
void RestoreServerText(ctx::Program& program) {
    const rt::Text path = rt::ConcatText({program.sys.ProgramDirectory(), "\\fwq.ini"});
    program.ui.SetText(mainwin::U(mainwin::组合框1), rt::BytesToText(program.sys.ReadWholeFile(path)));
}

// Checked only when the stored path names this very program file, byte for byte.
void RestoreStartAtLogon(ctx::Program& program) {
    bool registeredHere = false;
    if (program.sys.RegistryItemExists(kStartPathValuePath)) {
        registeredHere = rt::CompareText(program.sys.ReadRegistryText(kStartPathValuePath),
                                         ProgramFullPath(program.sys)) == 0;
    }
    program.ui.SetChecked(mainwin::U(mainwin::选择框_开机后自动启动), registeredHere);
}

// A stored delay (of any type) switches automatic calibration on and fixes the delay box; without one
// the box stays editable with its design text.
void RestoreAutoCalibrate(ctx::Program& program) {
    const ui::Unit delayBox = mainwin::U(mainwin::编辑框_秒);
    const bool stored = program.sys.RegistryItemExists(kDelayValuePath);
    if (stored) {
        program.ui.SetText(delayBox, program.sys.ReadRegistryText(kDelayValuePath));
    }
    program.ui.SetDisabled(delayBox, stored);
    program.ui.SetChecked(mainwin::U(mainwin::选择框_自动校准), stored);
}

void RestoreAutoExit(ctx::Program& program) {
    program.ui.SetChecked(mainwin::U(mainwin::选择框_自动退出),
                          program.sys.RegistryItemExists(kAutoExitValuePath));
}

}  // namespace

void RoundWindowCorners(ctx::Program& program, ui::WindowId window, int size) {
    const ui::Rect rect = program.ui.WindowScreenRect(window);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    program.ui.SetRoundRectRegion(window, 0, 0, width + 1, height + 1, size, size);
}

void OnMainWindowCreated(ctx::Program& program) {
    ui::Ui& ui = program.ui;
    ui.SetVisualStyle(1);
    RoundWindowCorners(program, ui::WindowId::Main, 4);
    RestoreServerText(program);
    RestoreStartAtLogon(program);
    RestoreAutoCalibrate(program);
    RestoreAutoExit(program);
    program.v.serverTimeValid = false;
    ui.SetDisabled(mainwin::U(mainwin::图形按钮_开始校准), true);
    ui.SetTrayIcon(ui::WindowId::Main, program.sys.ResourceBytes(PIC_PROGRAM_ICON), kTrayTooltip);
    // A run that started without automatic calibration never counts down.
    if (!ui.GetChecked(mainwin::U(mainwin::选择框_自动校准))) {
        program.v.autoCalibrateDone = true;
    }
    program.v.exitCountdown = 5;
    ui.SetText(mainwin::U(mainwin::编辑框_系统时间), rt::DateTimeToText(program.sys.CurrentDateTime()));
    program.v.clockCentreX = static_cast<int>(ui.Width(mainwin::U(mainwin::画板1)) / 2.0);
    program.v.clockCentreY = static_cast<int>(ui.Height(mainwin::U(mainwin::画板1)) / 2.0);
    DrawClockFace(program);
    ui.SetFocus(mainwin::U(mainwin::图形按钮_获取时间));
}

}  // namespace app
