#include "app/tray.h"

#include "resources/main_layout.h"
#include "ui/ui.h"

namespace app {
namespace {

// The hidden window is minimised and its minimised form moved off every screen; it stays "visible",
// and its timers keep running.
constexpr int kOffScreenLeft = 3200;
constexpr int kOffScreenTop = 3200;

void HideToTray(ctx::Program& program) {
    program.ui.SetPosition(ui::WindowId::Main, ui::kPositionMinimised);
    program.ui.SetLeft(ui::WindowId::Main, kOffScreenLeft);
    program.ui.SetTop(ui::WindowId::Main, kOffScreenTop);
    program.v.hiddenToTray = true;
}

// Back to the place and size the window had before it was hidden, activated.
void RestoreFromTray(ctx::Program& program) {
    program.ui.SetPosition(ui::WindowId::Main, ui::kPositionNormal);
    program.v.hiddenToTray = false;
}

void PopUpMenu(ctx::Program& program) { program.ui.PopUpTrayMenu(ui::WindowId::Main, mainwin::右键); }

}  // namespace

void OnMinimizeButtonClick(ctx::Program& program) { HideToTray(program); }

void OnSettingsButtonClick(ctx::Program& program) { PopUpMenu(program); }

void OnCloseButtonClick(ctx::Program& program) { program.ui.CloseProgramWindow(ui::WindowId::Main); }

// The title is a transparent label, which does not move the window by itself: the press is handed to
// the system's move loop, which follows the mouse until the button is released.
void OnTitleMouseDown(ctx::Program& program) { program.ui.StartWindowDrag(ui::WindowId::Main); }

void OnExitMenu(ctx::Program& program) { program.ui.CloseProgramWindow(ui::WindowId::Main); }

// The flag records this program's last hide or restore, not the window's actual state.
void OnTrayEvent(ctx::Program& program, int kind) {
    if (kind == 1) {
        if (program.v.hiddenToTray) {
            RestoreFromTray(program);
        } else {
            HideToTray(program);
        }
    } else if (kind == 3) {
        PopUpMenu(program);
    }
}

// A shown update window goes with the main window, so that the program ends; one that is not open
// (never loaded, or closed already) reads as not visible.
void OnMainWindowDestroying(ctx::Program& program) {
    program.ui.RemoveTrayIcon(ui::WindowId::Main);
    if (program.ui.IsVisible(ui::WindowId::Update)) {
        program.ui.CloseProgramWindow(ui::WindowId::Update);
    }
}

}  // namespace app
