// The option check boxes: what each click stores or removes, the failure message, and the focus.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "program_fixture.h"
#include "runtime/system_memory.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

using Raw = std::optional<std::pair<uint32_t, std::string>>;

const char kDelay[] = "SYSTEM\\kmvt\\qdxz";
const char kExit[] = "SYSTEM\\kmvt\\zdtc";
const char kStartPath[] = "SYSTEM\\kmvt\\启动路径";
const char kTaskName[] = "Network 自动校时";
// Where earlier versions kept their start at log-on.
const char kOldRunValue[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Network 自动校时";
const char kFailure[] = "设置失败，可能被杀毒软件或病毒禁用了注册表，！！！";
const char kProgram[] = "C:\\Orvane\\orvane.exe";

std::string Sz(std::string text) {
    text.push_back('\0');
    return text;
}
Raw SzValue(const std::string& text) { return std::make_pair(rt::kRegSz, Sz(text)); }
const Raw kDword1 = std::make_pair(rt::kRegDword, std::string("\1\0\0\0", 4));
const Raw kAbsent = std::nullopt;

// The program path of the log-on task; nullopt without one.
using Task = std::optional<std::string>;
Task LogonTask(const rt::MemorySystem& s) {
    auto found = s.logonTasks.find(kTaskName);
    return found == s.logonTasks.end() ? Task() : Task(found->second);
}
const Task kNoTask = std::nullopt;

void StoreAll(rt::MemorySystem& s) {
    s.PutRegistryRaw(kDelay, rt::kRegSz, Sz("15"));
    s.PutRegistryRaw(kExit, rt::kRegDword, std::string("\1\0\0\0", 4));
    s.logonTasks[kTaskName] = kProgram;
    s.PutRegistryRaw(kStartPath, rt::kRegSz, Sz(kProgram));
}

// What an earlier version left behind: the Run value in place of the task.
void StoreAllOfAnEarlierVersion(rt::MemorySystem& s) {
    StoreAll(s);
    s.logonTasks.clear();
    s.PutRegistryRaw(kOldRunValue, rt::kRegSz, Sz("\"C:\\Orvane\\orvane.exe\""));
}

void Nothing(rt::MemorySystem&) {}
void RefuseRegistryWrites(rt::MemorySystem& s) { s.refuseRegistryWrites = true; }
void RefuseRegistryDeletes(rt::MemorySystem& s) { s.refuseRegistryDeletes = true; }
void RefuseTaskRegistration(rt::MemorySystem& s) { s.refuseTaskRegistration = true; }
void RefuseTaskDeletion(rt::MemorySystem& s) { s.refuseTaskDeletion = true; }
// The program's path names no file (a short path on a volume without short names).
void ProgramFileMissing(rt::MemorySystem& s) { s.programFileMissing = true; }
void RefuseEverything(rt::MemorySystem& s) {
    RefuseRegistryWrites(s);
    RefuseRegistryDeletes(s);
    RefuseTaskRegistration(s);
    RefuseTaskDeletion(s);
}

struct ClickCase {
    const char* name;
    std::function<void(rt::MemorySystem&)> before;  // stored before the start
    std::function<void(rt::MemorySystem&)> refuse;  // what fails after the start
    mainwin::Index box;
    bool checkedAfter;
    bool message;
    Raw delay, exit;  // the registry and the task after the click
    Task task;
    Raw oldRunValue, startPath;
    bool delayDisabled;
};

class SettingsClickTest : public ProgramTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SettingsClickTest, StoresOrRemovesTheOption) {
    const ClickCase& c = GetParam();
    c.before(sys);
    ASSERT_TRUE(Start());
    c.refuse(sys);
    // What the units show when the message opens: every unit change comes before it.
    std::optional<bool> checkedAtMessage, delayDisabledAtMessage;
    ui.onMessageBox = [&](const ui::MessageBoxRecord&) {
        checkedAtMessage = Checked(c.box);
        delayDisabledAtMessage = Disabled(mainwin::编辑框_秒);
        return uint64_t{0};
    };

    ASSERT_TRUE(Click(c.box));

    EXPECT_EQ(Checked(c.box), c.checkedAfter);
    EXPECT_EQ(Disabled(mainwin::编辑框_秒), c.delayDisabled);
    EXPECT_EQ(sys.RegistryRaw(kDelay), c.delay);
    EXPECT_EQ(sys.RegistryRaw(kExit), c.exit);
    EXPECT_EQ(LogonTask(sys), c.task);
    EXPECT_LE(sys.logonTasks.size(), 1u);  // no task of another name
    EXPECT_EQ(sys.RegistryRaw(kOldRunValue), c.oldRunValue);
    EXPECT_EQ(sys.RegistryRaw(kStartPath), c.startPath);
    if (c.message) {
        ASSERT_EQ(ui.messageBoxes.size(), 1u);
        EXPECT_EQ(ui.messageBoxes[0].text, kFailure);
        EXPECT_EQ(ui.messageBoxes[0].caption, "提示！");
        EXPECT_EQ(ui.messageBoxes[0].style, 0x40u);
        EXPECT_EQ(checkedAtMessage, c.checkedAfter);
        EXPECT_EQ(delayDisabledAtMessage, c.delayDisabled);
    } else {
        EXPECT_TRUE(ui.messageBoxes.empty());
    }
    // The focus goes to the get-time button last, on every path.
    ASSERT_TRUE(ui.Focused(ui::WindowId::Main).has_value());
    EXPECT_EQ(ui.Focused(ui::WindowId::Main)->index, mainwin::图形按钮_获取时间);
}

const Raw kQuotedPath = SzValue("\"C:\\Orvane\\orvane.exe\"");
const Raw kBarePath = SzValue(kProgram);
const Task kProgramTask = Task(kProgram);

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsClickTest,
    ::testing::Values(
        // Automatic calibration: the delay box's text exactly as shown; the box disabled while stored.
        ClickCase{"CalibrateStored", Nothing, Nothing, mainwin::选择框_自动校准, true, false, SzValue("60"),
                  kAbsent, kNoTask, kAbsent, kAbsent, true},
        ClickCase{"CalibrateStoreRefused", Nothing, RefuseRegistryWrites, mainwin::选择框_自动校准, false,
                  true, kAbsent, kAbsent, kNoTask, kAbsent, kAbsent, false},
        ClickCase{"CalibrateDeleted", StoreAll, Nothing, mainwin::选择框_自动校准, false, false, kAbsent,
                  kDword1, kProgramTask, kAbsent, kBarePath, false},
        ClickCase{"CalibrateDeleteRefused", StoreAll, RefuseRegistryDeletes, mainwin::选择框_自动校准, false,
                  true, SzValue("15"), kDword1, kProgramTask, kAbsent, kBarePath, true},
        // Automatic exit: always the DWORD 1.
        ClickCase{"ExitStored", Nothing, Nothing, mainwin::选择框_自动退出, true, false, kAbsent, kDword1,
                  kNoTask, kAbsent, kAbsent, false},
        ClickCase{"ExitStoreRefused", Nothing, RefuseRegistryWrites, mainwin::选择框_自动退出, false, true,
                  kAbsent, kAbsent, kNoTask, kAbsent, kAbsent, false},
        ClickCase{"ExitDeleted", StoreAll, Nothing, mainwin::选择框_自动退出, false, false, SzValue("15"),
                  kAbsent, kProgramTask, kAbsent, kBarePath, true},
        ClickCase{"ExitDeleteRefused", StoreAll, RefuseRegistryDeletes, mainwin::选择框_自动退出, false, true,
                  SzValue("15"), kDword1, kProgramTask, kAbsent, kBarePath, true},
        // Start at log-on: the task runs the bare full path; 启动路径 follows it.
        ClickCase{"LogonStored", Nothing, Nothing, mainwin::选择框_开机后自动启动, true, false, kAbsent,
                  kAbsent, kProgramTask, kAbsent, kBarePath, false},
        ClickCase{"LogonReplacesATaskOfTheSameName",
                  [](rt::MemorySystem& s) { s.logonTasks[kTaskName] = "D:\\Old\\orvane.exe"; }, Nothing,
                  mainwin::选择框_开机后自动启动, true, false, kAbsent, kAbsent, kProgramTask, kAbsent,
                  kBarePath, false},
        ClickCase{"LogonRegistrationRefused", Nothing, RefuseTaskRegistration, mainwin::选择框_开机后自动启动,
                  false, true, kAbsent, kAbsent, kNoTask, kAbsent, kAbsent, false},
        ClickCase{"LogonProgramFileMissing", Nothing, ProgramFileMissing, mainwin::选择框_开机后自动启动,
                  false, true, kAbsent, kAbsent, kNoTask, kAbsent, kAbsent, false},
        // The task was registered but 启动路径 could not be stored: no message, the box stays checked.
        ClickCase{"LogonStartPathRefused", Nothing, RefuseRegistryWrites, mainwin::选择框_开机后自动启动,
                  true, false, kAbsent, kAbsent, kProgramTask, kAbsent, kAbsent, false},
        ClickCase{"LogonDeleted", StoreAll, Nothing, mainwin::选择框_开机后自动启动, false, false,
                  SzValue("15"), kDword1, kNoTask, kAbsent, kAbsent, true},
        ClickCase{"LogonDeletionRefused", StoreAll, RefuseTaskDeletion, mainwin::选择框_开机后自动启动, false,
                  true, SzValue("15"), kDword1, kProgramTask, kAbsent, kBarePath, true},
        // An earlier version's Run value goes with the (missing) task, without a message.
        ClickCase{"LogonDeletesTheEarlierRunValue", StoreAllOfAnEarlierVersion, Nothing,
                  mainwin::选择框_开机后自动启动, false, false, SzValue("15"), kDword1, kNoTask, kAbsent,
                  kAbsent, true},
        ClickCase{"LogonIgnoresRefusedRegistryDeletes", StoreAllOfAnEarlierVersion, RefuseRegistryDeletes,
                  mainwin::选择框_开机后自动启动, false, false, SzValue("15"), kDword1, kNoTask, kQuotedPath,
                  kBarePath, true},
        // The task was deleted from outside: unchecking still succeeds and removes 启动路径.
        ClickCase{"LogonTaskRemovedFromOutside",
                  [](rt::MemorySystem& s) { s.PutRegistryRaw(kStartPath, rt::kRegSz, Sz(kProgram)); },
                  Nothing, mainwin::选择框_开机后自动启动, false, false, kAbsent, kAbsent, kNoTask, kAbsent,
                  kAbsent, false},
        // Trying the next server is never stored.
        ClickCase{"TryNextServer", StoreAll, RefuseEverything, mainwin::选择框_自动尝试下一服务器, false,
                  false, SzValue("15"), kDword1, kProgramTask, kAbsent, kBarePath, true}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// The delay is stored byte for byte as the box shows it, neither tested nor converted.
TEST_F(ProgramTest, StoresTheDelayExactlyAsShown) {
    ASSERT_TRUE(Start());
    for (const char* shown : {"", "-3", "007", "９"}) {
        ui.SetText(mainwin::U(mainwin::编辑框_秒), shown);
        ASSERT_TRUE(Click(mainwin::选择框_自动校准));
        EXPECT_EQ(sys.RegistryRaw(kDelay), SzValue(shown)) << shown;
        ASSERT_TRUE(Click(mainwin::选择框_自动校准));  // unchecking removes it and frees the box
        EXPECT_EQ(sys.RegistryRaw(kDelay), kAbsent);
        EXPECT_FALSE(Disabled(mainwin::编辑框_秒));
    }
}

// Typing goes through the box's digit filter before it is stored.
TEST_F(ProgramTest, StoresTheTypedDelay) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ui.TypeText(mainwin::U(mainwin::编辑框_秒), "\b\b-1x2"));
    ASSERT_TRUE(Click(mainwin::选择框_自动校准));
    EXPECT_EQ(sys.RegistryRaw(kDelay), SzValue("-12"));
    EXPECT_TRUE(Disabled(mainwin::编辑框_秒));
    EXPECT_FALSE(ui.TypeText(mainwin::U(mainwin::编辑框_秒), "5"));  // a disabled box takes no typing
}

// A delete that fails leaves the value stored: the next start shows the box checked again.
TEST_F(ProgramTest, RefusedDeleteShowsTheOptionAgainAtTheNextStart) {
    StoreAll(sys);
    ASSERT_TRUE(Start());
    sys.refuseRegistryDeletes = true;
    ASSERT_TRUE(Click(mainwin::选择框_自动退出));
    EXPECT_FALSE(Checked(mainwin::选择框_自动退出));

    ProgramFixture next;
    StoreAll(next.sys);
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.Checked(mainwin::选择框_自动退出));
}

// After the program file was moved, the box starts unchecked; checking it gives the task and 启动路径
// the new path.
TEST_F(ProgramTest, CheckingAfterAMoveRewritesBothPaths) {
    sys.logonTasks[kTaskName] = kProgram;
    sys.PutRegistryRaw(kStartPath, rt::kRegSz, Sz(kProgram));
    sys.programDirectory = "D:\\新 工具";
    sys.programFileName = "时钟.exe";
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Checked(mainwin::选择框_开机后自动启动));
    ASSERT_TRUE(Click(mainwin::选择框_开机后自动启动));
    EXPECT_EQ(LogonTask(sys), Task("D:\\新 工具\\时钟.exe"));
    EXPECT_EQ(sys.RegistryRaw(kStartPath), SzValue("D:\\新 工具\\时钟.exe"));
}

// The key outlives its last value.
TEST_F(ProgramTest, UncheckingAllThreeLeavesTheEmptyKey) {
    StoreAll(sys);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Click(mainwin::选择框_自动校准));
    ASSERT_TRUE(Click(mainwin::选择框_自动退出));
    ASSERT_TRUE(Click(mainwin::选择框_开机后自动启动));
    EXPECT_TRUE(ui.messageBoxes.empty());
    EXPECT_TRUE(sys.KeyExists("SYSTEM\\kmvt"));
    EXPECT_EQ(sys.ValueCount("SYSTEM\\kmvt"), 0u);
    EXPECT_TRUE(sys.logonTasks.empty());
}

// While the failure message is open the ticks go on and find the units as the handler left them; the
// focus moves only after the message was closed.
TEST_F(ProgramTest, TicksRunWhileTheFailureMessageIsOpen) {
    ASSERT_TRUE(Start());
    sys.refuseRegistryWrites = true;
    std::optional<ui::Unit> focusAtMessage;
    ui.onMessageBox = [&](const ui::MessageBoxRecord&) {
        focusAtMessage = ui.Focused(ui::WindowId::Main);
        return uint64_t{3500};
    };
    ui.At(100, [&] { ASSERT_TRUE(Click(mainwin::选择框_自动校准)); });
    RunUntil(3700);
    EXPECT_EQ(Text(mainwin::编辑框_系统时间), "2012年9月29日13时5分10秒");  // three ticks inside the box
    EXPECT_FALSE(Checked(mainwin::选择框_自动校准));
    EXPECT_EQ(Text(mainwin::编辑框_秒), "60");  // no countdown: the run began without the option
    ASSERT_TRUE(focusAtMessage.has_value());
    EXPECT_NE(focusAtMessage->index, mainwin::图形按钮_获取时间);
    EXPECT_EQ(ui.Focused(ui::WindowId::Main)->index, mainwin::图形按钮_获取时间);
}

}  // namespace
}  // namespace apptest
