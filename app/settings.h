#pragma once
// The option check boxes: each click stores or removes its setting in the registry at once.

#include "app/program.h"

namespace app {

void OnAutoCalibrateCheckClick(Program& program);
void OnAutoExitCheckClick(Program& program);
void OnStartAtLogonCheckClick(Program& program);
// Trying the next server is a choice for the running program only: nothing is stored.
void OnTryNextServerCheckClick(Program& program);

}  // namespace app
