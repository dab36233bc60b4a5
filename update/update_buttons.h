#pragma once
// The update window's two download buttons and the hint of its address box.

#include "context/program.h"

namespace update {

// Opens the direct-download address of the stored version page, taken afresh on every click.
void OnDirectDownloadClick(ctx::Program& program);
// Opens what the address box shows at the moment of the click.
void OnGoToDownloadSiteClick(ctx::Program& program);
// Pops up the hint at the mouse pointer whenever the address box gets the keyboard focus.
void OnDownloadAddressFocus(ctx::Program& program);

}  // namespace update
