#pragma once
// The main window's chrome and tray: hiding to the tray and back, the pop-up menu, dragging by the
// title, closing, and what goes with the main window when it is destroyed.

#include "context/program.h"

namespace app {

void OnMinimizeButtonClick(ctx::Program& program);
void OnSettingsButtonClick(ctx::Program& program);
void OnCloseButtonClick(ctx::Program& program);
void OnTitleMouseDown(ctx::Program& program);
void OnExitMenu(ctx::Program& program);
// kind: 1 left click, 2 left double click, 3 right click.
void OnTrayEvent(ctx::Program& program, int kind);
void OnMainWindowDestroying(ctx::Program& program);

}  // namespace app
