#include "app/settings.h"

#include "app/settings_store.h"
#include "resources/main_layout.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "ui/ui.h"

namespace app {
namespace {

// All unit changes are made before the box opens: its own message loop keeps the ticks running.
void ShowSettingsFailure(ctx::Program& program) {
    program.ui.ShowMessageBox("设置失败，可能被杀毒软件或病毒禁用了注册表，！！！", ui::kMbIconInformation,
                              "提示！");
}

bool IsChecked(ctx::Program& program, mainwin::Index box) { return program.ui.GetChecked(mainwin::U(box)); }

// After a failed store nothing was stored, so the box goes back to unchecked. (After a failed delete
// the box stays unchecked although the value stays: the next start shows it checked again.)
void Uncheck(ctx::Program& program, mainwin::Index box) { program.ui.SetChecked(mainwin::U(box), false); }

void FocusGetTimeButton(ctx::Program& program) {
    program.ui.SetFocus(mainwin::U(mainwin::图形按钮_获取时间));
}

}  // namespace

void OnAutoCalibrateCheckClick(ctx::Program& program) {
    const ui::Unit delayBox = mainwin::U(mainwin::编辑框_秒);
    if (IsChecked(program, mainwin::选择框_自动校准)) {
        // The delay exactly as shown, neither tested nor converted.
        const rt::Text delay = program.ui.GetText(delayBox);
        if (program.sys.WriteRegistryValue(kDelayValuePath, rt::RegistryValue::OfText(delay))) {
            program.ui.SetDisabled(delayBox, true);
        } else {
            Uncheck(program, mainwin::选择框_自动校准);
            program.ui.SetDisabled(delayBox, false);
            ShowSettingsFailure(program);
        }
    } else {
        if (program.sys.DeleteRegistryItem(kDelayValuePath)) {
            program.ui.SetDisabled(delayBox, false);
        } else {
            program.ui.SetDisabled(delayBox, true);
            ShowSettingsFailure(program);
        }
    }
    FocusGetTimeButton(program);
}

void OnAutoExitCheckClick(ctx::Program& program) {
    if (IsChecked(program, mainwin::选择框_自动退出)) {
        if (!program.sys.WriteRegistryValue(kAutoExitValuePath, rt::RegistryValue::OfDword(1))) {
            Uncheck(program, mainwin::选择框_自动退出);
            ShowSettingsFailure(program);
        }
    } else if (!program.sys.DeleteRegistryItem(kAutoExitValuePath)) {
        ShowSettingsFailure(program);
    }
    FocusGetTimeButton(program);
}

// The log-on task comes first; 启动路径 follows it only when the task was registered or deleted, and its
// own result is not reported. Deleting also removes the Run value of earlier versions, whose result is
// ignored as well: a user who only has that value still gets the box unchecked without a message.
void OnStartAtLogonCheckClick(ctx::Program& program) {
    rt::System& sys = program.sys;
    if (IsChecked(program, mainwin::选择框_开机后自动启动)) {
        if (sys.RegisterLogonTask(kLogonTaskName, ProgramFullPath(sys))) {
            sys.WriteRegistryValue(kStartPathValuePath, rt::RegistryValue::OfText(ProgramFullPath(sys)));
        } else {
            Uncheck(program, mainwin::选择框_开机后自动启动);
            ShowSettingsFailure(program);
        }
    } else {
        if (sys.DeleteLogonTask(kLogonTaskName)) {
            sys.DeleteRegistryItem(kOldLogonRunValuePath);
            sys.DeleteRegistryItem(kStartPathValuePath);
        } else {
            ShowSettingsFailure(program);
        }
    }
    FocusGetTimeButton(program);
}

void OnTryNextServerCheckClick(ctx::Program& program) { FocusGetTimeButton(program); }

}  // namespace app
