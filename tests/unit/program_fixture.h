#pragma once
// The whole program in memory: the in-memory window layer and system services on one virtual clock,
// the Program context, both windows registered. Configure sys (files, registry, servers, the page)
// before Start(), which loads the main window and so runs its start-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "resources/main_layout.h"
#include "resources/picture_ids.h"
#include "resources/update_layout.h"
#include "runtime/datetime.h"
#include "runtime/system_memory.h"
#include "runtime/virtual_clock.h"
#include "ui/ui_memory.h"

namespace apptest {

// The date-time of the calendar fields; the empty date when they are no valid date-time.
inline rt::DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    rt::DateTime value = rt::kEmptyDate;
    rt::MakeDateTime({year, month, day, hour, minute, second}, &value);
    return value;
}

// Version pages are UTF-8 on the wire, while the program's own texts (and narrow literals) are GBK.
inline std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }
// One field of a version page: "##" word "A##" value "##" word "Z##".
inline std::string PageField(std::u8string_view word, std::u8string_view value) {
    return Utf8(u8"##") + Utf8(word) + "A##" + Utf8(value) + "##" + Utf8(word) + "Z##";
}
// The program's own version page naming the version, with more fields after it.
inline std::string GenuinePage(std::u8string_view version, const std::string& more = "") {
    return "<div>" + PageField(u8"校验", u8"奥文校时") + PageField(u8"最新版", version) + more + "</div>";
}

class ProgramFixture {
public:
    rt::VirtualClock clock;
    ui::MemoryUi ui{clock};
    rt::MemorySystem sys{clock, [this](uint64_t ms) { ui.Block(ms); }};
    ctx::Program program{ui, sys};

    ProgramFixture() {
        sys.startLocalTime = Date(2012, 9, 29, 13, 5, 7);
        sys.resources[PIC_PROGRAM_ICON] = ProgramIcon();
    }

    // The program icon as the program has it built in (the repository's file), read once.
    static const std::string& ProgramIcon() {
        static const std::string bytes = [] {
#ifdef ORVANE_SOURCE_DIR
            std::ifstream in(ORVANE_SOURCE_DIR "/resources/pictures/program.ico", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
            return std::string();
#endif
        }();
        return bytes;
    }

    // Registers both windows and loads the main window; true when it was built.
    bool Start() {
        app::RegisterWindows(program);
        return ui.LoadStartWindow(ui::WindowId::Main);
    }

    // The body that every fetch of the version page gets.
    void ServePage(std::string body) {
        sys.web = [body = std::move(body)](const std::string&) { return body; };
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
