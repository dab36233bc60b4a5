#pragma once
// The main window's chrome and tray: hiding to the tray and back, the pop-up menu, dragging by the
// title, closing, and what goes with the main window when it is destroyed.

#include "app/program.h"

namespace app {

void OnMinimizeButtonClick(Program& program);
void OnSettingsButtonClick(Program& program);
void OnCloseButtonClick(Program& program);
void OnTitleMouseDown(Program& program);
void OnExitMenu(Program& program);
// kind: 1 left click, 2 left double click, 3 right click.
void OnTrayEvent(Program& program, int kind);
void OnMainWindowDestroying(Program& program);

}  // namespace app
