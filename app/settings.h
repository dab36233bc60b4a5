#pragma once
// The option check boxes: each click stores or removes its setting in the registry at once.

#include "context/program.h"

namespace app {

void OnAutoCalibrateCheckClick(ctx::Program& program);
void OnAutoExitCheckClick(ctx::Program& program);
void OnStartAtLogonCheckClick(ctx::Program& program);
// Trying the next server is a choice for the running program only: nothing is stored.
void OnTryNextServerCheckClick(ctx::Program& program);

}  // namespace app
