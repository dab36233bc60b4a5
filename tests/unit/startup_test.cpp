// The main window's start-up: the server from fwq.ini, the options from the registry, the tray icon,
// the machine time, the rounded region and the focus.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_fixture.h"
#include "runtime/system_memory.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

using rt::kRegBinary;
using rt::kRegDword;
using rt::kRegExpandSz;
using rt::kRegSz;

// Starts the program on the in-memory system and window of the fixture and checks what the main
// window holds before its first tick. A test first puts files, registry values, resources or a
// local time into sys, then calls Start(), and then reads the outcome back through ui and
// program.v. That order is needed, because the start-up reads its input while Start() runs. Two
// tables drive the parameterised suites: one for the stored options, one for the wording of the
// machine time.
std::string Sz(std::string text) {
    // A registry string is stored with its terminating zero, which a std::string does not count as
    // content. Sz("15") therefore gives three bytes: '1', '5' and 0.
    text.push_back('\0');
    return text;
}

TEST_F(ProgramTest, StartsWithTheWindowPreparedForTheFirstTick) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(ui.visualStyle(), 1);
    EXPECT_EQ(ui.Region(ui::WindowId::Main).right, 281);
    EXPECT_EQ(ui.Region(ui::WindowId::Main).bottom, 367);
    EXPECT_EQ(ui.Region(ui::WindowId::Main).left, 0);
    EXPECT_EQ(ui.Region(ui::WindowId::Main).top, 0);
    EXPECT_EQ(ui.RegionEllipse(ui::WindowId::Main).x, 4);
    EXPECT_EQ(ui.RegionEllipse(ui::WindowId::Main).y, 4);

    EXPECT_TRUE(ui.HasTrayIcon(ui::WindowId::Main));
    EXPECT_EQ(ui.TrayTooltip(ui::WindowId::Main), "Orvane自动校时");
    // Exactly one call, so the icon is added once and not modified or removed afterwards. The
    // assertion also guards the index into trayCalls below.
    ASSERT_EQ(ui.trayCalls.size(), 1u);
    EXPECT_EQ(ui.trayCalls[0].op, ui::TrayRecord::Add);

    // Calibrating has nothing to work with yet: the server time box is empty and serverTimeValid
    // is false. So this button starts disabled, and the focus goes to the one that fetches the
    // time.
    EXPECT_TRUE(Disabled(mainwin::图形按钮_开始校准));
    EXPECT_FALSE(Disabled(mainwin::图形按钮_获取时间));
    EXPECT_EQ(ui.Focused(ui::WindowId::Main)->index, mainwin::图形按钮_获取时间);
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), "2012年9月29日13时5分7秒");
    EXPECT_EQ(Text(mainwin::编辑框_服务器时间), "");
    EXPECT_TRUE(Checked(mainwin::选择框_自动尝试下一服务器));  // never stored: the design state

    EXPECT_FALSE(program.v.serverTimeValid);
    // The countdown already stands at 5 although nothing stored asks for the automatic exit.
    EXPECT_EQ(program.v.exitCountdown, 5);
    EXPECT_EQ(program.v.clockCentreX, 40);
    EXPECT_EQ(program.v.clockCentreY, 40);
}

// What the files and the registry hold before the start, and what the window then shows.
struct StoredCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // ASCII letters and digits.
    const char* name;
    // Fills the system before Start(); an empty body stands for a first run.
    std::function<void(rt::MemorySystem&)> store;
    std::string serverText;
    // True only for a REG_SZ value that equals the running program's full path byte for byte,
    // letter case included.
    bool startAtLogon;
    // "60" when no delay value exists. An existing value replaces it by whatever it reads as, even
    // by the empty text.
    std::string delay;
    // Follows the existence of the delay value, as autoCalibrate does, so the two are equal in
    // every row of the table.
    bool delayDisabled;
    bool autoCalibrate;
    // Follows the mere existence of the exit value; its type and content do not count, so a DWORD
    // of 0 also ticks the box.
    bool autoExit;
};

// ProgramTest brings sys, ui and Start(), and WithParamInterface brings GetParam(). The latter is
// no test class by itself, so the fixture has to supply ::testing::Test.
class StartUpTest : public ProgramTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StartUpTest, RestoresWhatWasStored) {
    const StoredCase& c = GetParam();
    // Must come before Start(): a value stored later would not be seen by the start-up and the
    // window would show the defaults.
    c.store(sys);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Text(mainwin::组合框1), c.serverText);
    EXPECT_EQ(ui.ComboItemCount(mainwin::U(mainwin::组合框1)), 7);  // the presets stay
    EXPECT_EQ(Checked(mainwin::选择框_开机后自动启动), c.startAtLogon);
    EXPECT_EQ(Text(mainwin::编辑框_秒), c.delay);
    EXPECT_EQ(Disabled(mainwin::编辑框_秒), c.delayDisabled);
    EXPECT_EQ(Checked(mainwin::选择框_自动校准), c.autoCalibrate);
    // Without automatic calibration at start-up no countdown runs in this run.
    EXPECT_EQ(program.v.autoCalibrateDone, !c.autoCalibrate);
    EXPECT_EQ(Checked(mainwin::选择框_自动退出), c.autoExit);
}

// The server file lies in the program's own folder, the same C:\Orvane that the start path cases
// take as the place of the running program.
const char kIni[] = "C:\\Orvane\\fwq.ini";
// The part after the last backslash is the value name and the rest is the key, so this and the
// next two paths are three values of the one key SYSTEM\kmvt.
const char kStartPath[] = "SYSTEM\\kmvt\\启动路径";
const char kDelay[] = "SYSTEM\\kmvt\\qdxz";
const char kExit[] = "SYSTEM\\kmvt\\zdtc";

// The rows fill StoredCase by position: name, store, server text, start at logon, delay, delay
// disabled, auto calibrate, auto exit. The start path is compared as text, while the delay counts
// by being there. In DelayAsDword the value exists, so the box is ticked and the delay field
// disabled, but it is no string and reads as "". DelayNoNumber shows that the text is not checked
// for being a number either.
INSTANTIATE_TEST_SUITE_P(
    Stored, StartUpTest,
    ::testing::Values(
        StoredCase{"NothingStored", [](rt::MemorySystem&) {}, "", false, "60", false, false, false},
        StoredCase{"ServerFile",
                   [](rt::MemorySystem& s) { s.files[kIni] = "http://www.sina.com.cn"; },
                   "http://www.sina.com.cn", false, "60", false, false, false},
        StoredCase{"ServerFileUpToItsFirstZeroByte",
                   [](rt::MemorySystem& s) { s.files[kIni] = std::string("abc\0def", 7); }, "abc", false, "60",
                   false, false, false},
        StoredCase{"ServerFileTakenAsItIs",
                   [](rt::MemorySystem& s) { s.files[kIni] = " 时间 \r\n"; }, " 时间 \r\n", false, "60", false,
                   false, false},
        StoredCase{"EmptyServerFile", [](rt::MemorySystem& s) { s.files[kIni] = ""; }, "", false, "60", false,
                   false, false},
        StoredCase{"StartPathOfThisProgram",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kStartPath, kRegSz, Sz("C:\\Orvane\\orvane.exe")); },
                   "", true, "60", false, false, false},
        StoredCase{"StartPathInOtherLetterCase",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kStartPath, kRegSz, Sz("c:\\Orvane\\orvane.exe")); },
                   "", false, "60", false, false, false},
        StoredCase{"StartPathOfAnotherFolder",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kStartPath, kRegSz, Sz("D:\\Old\\orvane.exe")); },
                   "", false, "60", false, false, false},
        StoredCase{"StartPathQuoted",
                   [](rt::MemorySystem& s) {
                       // The quotes are part of the stored text, so it differs from the bare path
                       // and the box stays clear.
                       s.PutRegistryRaw(kStartPath, kRegSz, Sz("\"C:\\Orvane\\orvane.exe\""));
                   },
                   "", false, "60", false, false, false},
        StoredCase{"StartPathNotAString",
                   [](rt::MemorySystem& s) {
                       // The bytes are those of the matching case; only the type differs, and a
                       // binary value is not read as a string.
                       s.PutRegistryRaw(kStartPath, kRegBinary, Sz("C:\\Orvane\\orvane.exe"));
                   },
                   "", false, "60", false, false, false},
        StoredCase{"StartPathOfTheMovedProgram",
                   [](rt::MemorySystem& s) {
                       s.PutRegistryRaw(kStartPath, kRegSz, Sz("C:\\Orvane\\orvane.exe"));
                       // The program now runs from D:\Tools while the registry still names
                       // C:\Orvane, so the stored path no longer starts this copy and the box is
                       // clear.
                       s.programDirectory = "D:\\Tools";
                   },
                   "", false, "60", false, false, false},
        StoredCase{"Delay15", [](rt::MemorySystem& s) { s.PutRegistryRaw(kDelay, kRegSz, Sz("15")); }, "",
                   false, "15", true, true, false},
        StoredCase{"DelayEmpty", [](rt::MemorySystem& s) { s.PutRegistryRaw(kDelay, kRegSz, Sz("")); }, "",
                   false, "", true, true, false},
        StoredCase{"DelayNotAString",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kDelay, kRegBinary, "15"); }, "", false, "",
                   true, true, false},
        StoredCase{"DelayAsDword",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kDelay, kRegDword, std::string("\x0f\0\0\0", 4)); },
                   "", false, "", true, true, false},
        StoredCase{"DelayNoNumber", [](rt::MemorySystem& s) { s.PutRegistryRaw(kDelay, kRegSz, Sz("abc")); },
                   "", false, "abc", true, true, false},
        StoredCase{"ExitDword1",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kExit, kRegDword, std::string("\1\0\0\0", 4)); },
                   "", false, "60", false, false, true},
        StoredCase{"ExitDword0",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kExit, kRegDword, std::string(4, '\0')); }, "",
                   false, "60", false, false, true},
        StoredCase{"ExitString", [](rt::MemorySystem& s) { s.PutRegistryRaw(kExit, kRegSz, Sz("no")); }, "",
                   false, "60", false, false, true},
        StoredCase{"ExitEmptyBinary", [](rt::MemorySystem& s) { s.PutRegistryRaw(kExit, kRegBinary, ""); },
                   "", false, "60", false, false, true},
        StoredCase{"ExitExpandString",
                   [](rt::MemorySystem& s) { s.PutRegistryRaw(kExit, kRegExpandSz, Sz("%PATH%")); }, "",
                   false, "60", false, false, true},
        StoredCase{"Everything",
                   [](rt::MemorySystem& s) {
                       s.files[kIni] = "http://www.qq.com";
                       // All four settings together show that none disturbs another; the values
                       // differ from the defaults, such as a delay of 5 instead of 60.
                       s.PutRegistryRaw(kStartPath, kRegSz, Sz("C:\\Orvane\\orvane.exe"));
                       s.PutRegistryRaw(kDelay, kRegSz, Sz("5"));
                       // A DWORD of 1 in little-endian order. The length must be given, since a
                       // string built from the literal alone would end at the first zero and hold
                       // one byte.
                       s.PutRegistryRaw(kExit, kRegDword, std::string("\1\0\0\0", 4));
                   },
                   "http://www.qq.com", true, "5", true, true, true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// Machine time as text: no leading zeros, and the shortest form of the time of day that loses nothing.
struct TimeTextCase {
    // Only the time of day varies; the test puts it on the fixed date 2012-9-29.
    int hour, minute, second;
    const char* text;
};

class MachineTimeTextTest : public ProgramTest, public ::testing::WithParamInterface<TimeTextCase> {};

TEST_P(MachineTimeTextTest, ShowsTheShortestFormThatLosesNothing) {
    const TimeTextCase& c = GetParam();
    // Set before Start(), because the start-up writes the machine time into the window.
    sys.startLocalTime = Date(2012, 9, 29, c.hour, c.minute, c.second);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), c.text);
}

// Zero units are dropped from the end only. 13:05:00 loses its seconds and 13:00:00 its minutes
// too, but 13:00:07 keeps "0分", as without it the minutes would be missing from the middle.
// 0:05:00 keeps "0时" for the same reason, and midnight leaves just the date.
INSTANTIATE_TEST_SUITE_P(Times, MachineTimeTextTest,
                         ::testing::Values(TimeTextCase{13, 5, 7, "2012年9月29日13时5分7秒"},
                                           TimeTextCase{13, 5, 0, "2012年9月29日13时5分"},
                                           TimeTextCase{13, 0, 0, "2012年9月29日13时"},
                                           TimeTextCase{13, 0, 7, "2012年9月29日13时0分7秒"},
                                           TimeTextCase{0, 5, 7, "2012年9月29日0时5分7秒"},
                                           TimeTextCase{0, 5, 0, "2012年9月29日0时5分"},
                                           TimeTextCase{0, 0, 0, "2012年9月29日"}),
                         [](const ::testing::TestParamInfo<TimeTextCase>& info) {
                             const TimeTextCase& c = info.param;
                             // Test names must be ASCII letters and digits, so the expected text
                             // cannot serve. {13, 5, 7} becomes At13h5m7s, which is unique for
                             // each row.
                             return "At" + std::to_string(c.hour) + "h" + std::to_string(c.minute) + "m" +
                                    std::to_string(c.second) + "s";
                         });

// Icon bytes from which no icon can be made add no tray icon; the start-up goes on all the same.
TEST_F(ProgramTest, StartsWithoutTrayIconWhenTheIconCannotBeMade) {
    // Has to happen before Start(), which takes the icon's bytes from the resources.
    sys.resources.clear();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(ui.HasTrayIcon(ui::WindowId::Main));
    // The focus is where a normal start puts it, so the missing icon did not cut the window's
    // preparation short.
    EXPECT_EQ(ui.Focused(ui::WindowId::Main)->index, mainwin::图形按钮_获取时间);
}

}  // namespace
}  // namespace apptest
