#pragma once
// The program's context: the window layer, the system services and the program-wide values that the
// main window owns. Every handler receives it.

#include <vector>

#include "runtime/datetime.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "ui/ui.h"

namespace app {

struct Values {
    // Shared by the time synchronisation and the main window.
    rt::DateTime serverTime = 0;
    // The same moment as UTC, advanced with serverTime: what the clock is set to. Local time alone
    // cannot name the instant in the repeated hour after daylight saving ends.
    rt::DateTime serverTimeUtc = 0;
    bool serverTimeValid = false;
    bool calibrated = false;
    // The main window's own.
    bool autoCalibrateDone = false;
    int32_t exitCountdown = 0;
    rt::Text currentServer;
    int clockCentreX = 0;
    int clockCentreY = 0;
    bool hiddenToTray = false;
    // The update check's, kept until the program ends.
    rt::Text updatePageText;
    rt::Text updateCheckText;
    rt::Text downloadListText;
    std::vector<rt::Text> downloadAddresses;
};

struct Program {
    ui::Ui& ui;
    rt::System& sys;
    Values v = {};
};

// Registers both windows with their descriptions and handlers.
void RegisterWindows(Program& program);
// Registers the windows, loads the main window and runs the message loop; returns the exit code.
int RunProgram(ui::Ui& ui, rt::System& sys);

}  // namespace app
