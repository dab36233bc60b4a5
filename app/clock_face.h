#pragma once
// The analog clock on the main window's drawing panel.

#include "context/program.h"

namespace app {

// Wipes 画板1 back to its dial and draws the hour, minute and second hands of the machine's local time
// and the hub, around (clockCentreX, clockCentreY).
void DrawClockFace(ctx::Program& program);

}  // namespace app
