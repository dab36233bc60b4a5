#include "app/links.h"

namespace app {

void OnLeaveMessageMenu(ctx::Program& program) { program.sys.OpenWebAddress(messagePageAddress); }

void OnContactMenu(ctx::Program& program) { program.sys.OpenWebAddress(contactLinkAddress); }

void OnMoreSoftwareMenu(ctx::Program& program) { program.sys.OpenWebAddress(moreSoftwareAddress); }

}  // namespace app
