#pragma once
// The whole program in memory: the in-memory window layer and system services on one virtual clock,
// the Program context, both windows registered. Configure sys (files, registry, servers, the page)
// before Start(), which loads the main window and so runs its start-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/program.h"
#include "resources/main_layout.h"
#include "resources/update_layout.h"
#include "runtime/datetime.h"
#include "runtime/system_memory.h"
#include "runtime/virtual_clock.h"
#include "ui/ui_memory.h"

namespace apptest {

// A valid date-time from its calendar fields.
inline rt::DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    rt::DateTime value = rt::kEmptyDate;
    EXPECT_TRUE(rt::MakeDateTime({year, month, day, hour, minute, second}, &value));
    return value;
}

class ProgramFixture {
public:
    rt::VirtualClock clock;
    ui::MemoryUi ui{clock};
    rt::MemorySystem sys{clock, [this](uint64_t ms) { ui.Block(ms); }};
    app::Program program{ui, sys};

    ProgramFixture() { sys.startLocalTime = Date(2012, 9, 29, 13, 5, 7); }

    // Registers both windows and loads the main window; true when it was built.
    bool Start() {
        app::RegisterWindows(program);
        return ui.LoadStartWindow(ui::WindowId::Main);
    }

    // Shorthands for the main window's units.
    std::string Text(mainwin::Index unit) { return ui.GetText(mainwin::U(unit)); }
    bool Checked(mainwin::Index unit) { return ui.GetChecked(mainwin::U(unit)); }
    bool Disabled(mainwin::Index unit) { return ui.GetDisabled(mainwin::U(unit)); }
    bool Click(mainwin::Index unit) { return ui.Click(mainwin::U(unit)); }
    // The update window's.
    std::string Text(updatewin::Index unit) { return ui.GetText(updatewin::U(unit)); }
    bool Click(updatewin::Index unit) { return ui.Click(updatewin::U(unit)); }

    // Runs the message loop up to the absolute virtual time (milliseconds since the start).
    void RunUntil(uint64_t time) {
        if (time > clock.now) {
            ui.RunFor(time - clock.now);
        }
    }
};

// The same as a GoogleTest fixture.
class ProgramTest : public ::testing::Test, public ProgramFixture {};

}  // namespace apptest
