#pragma once
// The main window's start-up: created event of the main window.

#include "context/program.h"
#include "ui/ui.h"

namespace app {

// Runs once, after all units exist and before the window is first shown: visual style, rounded corners,
// the last server from fwq.ini, the options from the registry, the tray icon, the machine time, the
// clock, and the focus.
void OnMainWindowCreated(ctx::Program& program);

// Clips the window to a rectangle one pixel wider and higher than the window, its corners cut by
// ellipses of size x size.
void RoundWindowCorners(ctx::Program& program, ui::WindowId window, int size);

}  // namespace app
