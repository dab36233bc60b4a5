/*
 * Each handler passes its own fixed address from links.h to the system layer, keeping no state.
 */
#include "app/links.h"

namespace app {

void OnLeaveMessageMenu(Program& program) { program.sys.OpenWebAddress(messagePageAddress); }

void OnContactMenu(Program& program) { program.sys.OpenWebAddress(contactLinkAddress); }

void OnMoreSoftwareMenu(Program& program) { program.sys.OpenWebAddress(moreSoftwareAddress); }

}  // namespace app
