#include "app/program.h"

#include "app/links.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/tick.h"
#include "app/tray.h"
#include "resources/main_layout.h"
#include "resources/update_layout.h"
#include "timesync/server_walk.h"
#include "timesync/set_clock.h"
#include "update/update_buttons.h"
#include "update/update_check.h"

namespace app {
namespace {

// The window layer calls every handler with the context it was registered with: the Program.
template <void (*Handle)(ctx::Program&)>
void Bind(void* context, const ui::EventArgs&) {
    Handle(*static_cast<ctx::Program*>(context));
}

void BindTrayEvent(void* context, const ui::EventArgs& args) {
    OnTrayEvent(*static_cast<ctx::Program*>(context), args.kind);
}

// The names the main window's description binds its events to.
constexpr ui::HandlerBinding kMainWindowHandlers[] = {
    {"OnMainWindowCreated", Bind<OnMainWindowCreated>},
    {"OnMainWindowDestroying", Bind<OnMainWindowDestroying>},
    {"OnTrayEvent", BindTrayEvent},
    {"OnClockTimer", Bind<OnClockTimer>},
    {"OnUpdateDelayTimer", Bind<update::OnUpdateDelayTimer>},
    {"OnGetTimeButtonClick", Bind<timesync::OnGetTimeButtonClick>},
    {"OnCalibrateButtonClick", Bind<timesync::OnCalibrateButtonClick>},
    {"OnAutoCalibrateCheckClick", Bind<OnAutoCalibrateCheckClick>},
    {"OnAutoExitCheckClick", Bind<OnAutoExitCheckClick>},
    {"OnStartAtLogonCheckClick", Bind<OnStartAtLogonCheckClick>},
    {"OnTryNextServerCheckClick", Bind<OnTryNextServerCheckClick>},
    {"OnMinimizeButtonClick", Bind<OnMinimizeButtonClick>},
    {"OnSettingsButtonClick", Bind<OnSettingsButtonClick>},
    {"OnCloseButtonClick", Bind<OnCloseButtonClick>},
    {"OnTitleMouseDown", Bind<OnTitleMouseDown>},
    {"OnExitMenu", Bind<OnExitMenu>},
    {"OnLeaveMessageMenu", Bind<OnLeaveMessageMenu>},
    {"OnContactMenu", Bind<OnContactMenu>},
    {"OnMoreSoftwareMenu", Bind<OnMoreSoftwareMenu>},
};

// The compiler does not compare these names with the strings in the update window's description,
// so a rename has to be made in both.
constexpr ui::HandlerBinding kUpdateWindowHandlers[] = {
    {"OnUpdateWindowCreated", Bind<update::OnUpdateWindowCreated>},
    {"OnDirectDownloadClick", Bind<update::OnDirectDownloadClick>},
    {"OnGoToDownloadSiteClick", Bind<update::OnGoToDownloadSiteClick>},
    {"OnDownloadAddressFocus", Bind<update::OnDownloadAddressFocus>},
};

}  // namespace

void RegisterWindows(ctx::Program& program) {
    program.ui.Register(ui::WindowId::Main, mainwin::Description(), kMainWindowHandlers, &program);
    program.ui.Register(ui::WindowId::Update, updatewin::Description(), kUpdateWindowHandlers, &program);
}

int RunProgram(ui::Ui& ui, rt::System& sys) {
    ctx::Program program{ui, sys};
    RegisterWindows(program);
    if (!ui.LoadStartWindow(ui::WindowId::Main)) {
        return 1;
    }
    return ui.RunMessageLoop();
}

}  // namespace app
