#pragma once
// The program's context, which every handler receives: the window layer, the system services and the
// program-wide values that the main window owns. It sits below the handlers, which all build on it.

#include <cstdint>
#include <vector>

#include "runtime/datetime.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "ui/ui.h"

namespace ctx {

// The update check's values, written once per run and kept until the program ends.
struct UpdateValues {
    rt::Text pageText;  // the decoded version page
    rt::Text checkText;
    rt::Text downloadListText;
    std::vector<rt::Text> downloadAddresses;
};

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
    UpdateValues update;
};

struct Program {
    ui::Ui& ui;
    rt::System& sys;
    Values v = {};
};

}  // namespace ctx
