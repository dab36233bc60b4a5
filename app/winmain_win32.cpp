// The program's entry point: the window layer and the system services, then the program itself. The
// command line is not read.

#include "ui/ui_win32.h"

#include "app/program.h"
#include "runtime/dynamic_win32.h"
#include "runtime/system_win32.h"
#include "ui/unit_windows_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before any library is loaded at run time: none may come from the program's folder.
    rt::RestrictLibrarySearchToSystemFolder();
    ui::win32::RegisterUnitClasses(instance);
    ui::win32::Win32Ui ui(instance);
    rt::Win32System sys;
    return app::RunProgram(ui, sys);
}
