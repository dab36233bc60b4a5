#pragma once
// Setting the computer's clock to the server time of the last successful query.

#include "context/program.h"

namespace timesync {

// Sets the clock to serverTimeUtc, the instant that serverTime shows. Success: the balloon "校时完成 ！" near
// the bottom-right corner of the screen, and calibrated := true while 选择框_自动退出 is checked. Failure: a
// message box that names the likely causes; it runs its own message loop until it is closed.
void OnCalibrateButtonClick(ctx::Program& program);

}  // namespace timesync
