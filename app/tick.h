#pragma once
// The main window's one-second tick (时钟1).

#include "context/program.h"

namespace app {

// Machine time, running server time or the exit countdown, the automatic-calibration countdown (which
// starts the server walk when it has run out), and the clock redraw.
void OnClockTimer(ctx::Program& program);

}  // namespace app
