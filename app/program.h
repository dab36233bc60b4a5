#pragma once
// The program as a whole: both windows bound to their handlers, and the run from the first window to
// the end of the message loop.

#include "context/program.h"
#include "runtime/system.h"
#include "ui/ui.h"

namespace app {

// Registers both windows with their descriptions and handlers.
void RegisterWindows(ctx::Program& program);
// Registers the windows, loads the main window and runs the message loop; returns the exit code.
int RunProgram(ui::Ui& ui, rt::System& sys);

}  // namespace app
