// The log-on task against the real Task Scheduler: what is registered is read back from the scheduler
// as the task's XML, and deleting really removes it. Wine (8.0) cannot make log-on triggers, so under
// wine registration is refused, which the first test pins down; deletion is tested on a task that
// wine can store.

// taskschd.h after windows.h, which it builds on.
// clang-format off
#include <windows.h>
#include <taskschd.h>
// clang-format on

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/com_win32.h"
#include "runtime/system_win32.h"

namespace {

using rt::ComPtr;
using rt::ComString;

const char kTaskName[] = "Orvane 测试任务";
const wchar_t kTaskNameWide[] = L"Orvane 测试任务";

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

VARIANT Empty() {
    VARIANT v;
    v.vt = VT_EMPTY;
    return v;
}

bool RootFolder(ComPtr<ITaskService>& service, ComPtr<ITaskFolder>& folder) {
    ComString root(L"\\");
    return rt::EnsureComOnUiThread() &&
           SUCCEEDED(rt::Com().createInstance(__uuidof(TaskScheduler), nullptr, CLSCTX_INPROC_SERVER,
                                              __uuidof(ITaskService), service.putVoid())) &&
           SUCCEEDED(service->Connect(Empty(), Empty(), Empty(), Empty())) &&
           SUCCEEDED(service->GetFolder(root.get(), folder.put()));
}

// The stored task's XML; nullopt when there is no task of that name.
std::optional<std::wstring> TaskXml(const wchar_t* name) {
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder;
    if (!RootFolder(service, folder)) {
        ADD_FAILURE() << "no Task Scheduler";
        return std::nullopt;
    }
    ComString nameText(name);
    ComPtr<IRegisteredTask> task;
    if (FAILED(folder->GetTask(nameText.get(), task.put()))) return std::nullopt;
    BSTR xml = nullptr;
    if (FAILED(task->get_Xml(&xml)) || !xml) {
        ADD_FAILURE() << "the task has no XML";
        return std::nullopt;
    }
    std::wstring text(xml);
    rt::Com().freeString(xml);
    return text;
}

// A task with a time trigger, stored from its XML, as a stand-in that wine can store too.
bool RegisterTimeTask(const wchar_t* name) {
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder;
    if (!RootFolder(service, folder)) return false;
    ComString nameText(name);
    ComString xml(
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
        L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
        L"<Triggers><TimeTrigger><StartBoundary>2030-01-01T00:00:00</StartBoundary></TimeTrigger>"
        L"</Triggers><Actions><Exec><Command>C:\\windows\\notepad.exe</Command></Exec></Actions>"
        L"</Task>");
    VARIANT none = Empty();
    ComPtr<IRegisteredTask> registered;
    return SUCCEEDED(folder->RegisterTask(nameText.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                                          TASK_LOGON_INTERACTIVE_TOKEN, none, registered.put()));
}

// The text of the first element of that name, with its tags; "" when there is none.
std::wstring Element(const std::wstring& xml, const std::wstring& name) {
    size_t open = xml.find(L"<" + name + L">");
    if (open == std::wstring::npos) open = xml.find(L"<" + name + L" ");
    std::wstring close = L"</" + name + L">";
    size_t end = open == std::wstring::npos ? std::wstring::npos : xml.find(close, open);
    return end == std::wstring::npos ? std::wstring() : xml.substr(open, end + close.size() - open);
}

std::wstring ValueOf(const std::wstring& xml, const std::wstring& name) {
    std::wstring element = Element(xml, name);
    size_t start = element.find(L'>');
    size_t end = element.rfind(L"</");
    return start == std::wstring::npos || end == std::wstring::npos
               ? std::wstring()
               : element.substr(start + 1, end - start - 1);
}

std::wstring CurrentUserName() {
    wchar_t name[256];
    DWORD size = 256;
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

// A file of its own in the temporary folder, in a folder whose name has a blank and Chinese letters.
class Win32LogonTask : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"Orvane 任务";
        CreateDirectoryW(folder_.c_str(), nullptr);
        program_ = folder_ + L"\\时钟.exe";
        HANDLE file = CreateFileW(program_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        Clean();
    }
    void TearDown() override {
        Clean();
        DeleteFileW(program_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    void Clean() {
        ComPtr<ITaskService> service;
        ComPtr<ITaskFolder> folder;
        ComString name(kTaskNameWide);
        if (RootFolder(service, folder)) folder->DeleteTask(name.get(), 0);
    }
    std::string ProgramPath() const { return rt::FromWide(program_); }
    static std::string OwnPath() {
        wchar_t path[MAX_PATH];
        DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        return rt::FromWide(std::wstring(path, length));
    }

    rt::Win32System sys;
    std::wstring folder_, program_;
};

// What wine lacks: it answers E_NOTIMPL for a log-on trigger and for the principal's logon type and
// run level, where Windows makes them. Should a later wine make them, this test says so.
TEST_F(Win32LogonTask, LogonTriggersAndRunLevelsExistOnWindowsOnly) {
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder;
    ASSERT_TRUE(RootFolder(service, folder));
    ComPtr<ITaskDefinition> task;
    ASSERT_EQ(service->NewTask(0, task.put()), S_OK);
    ComPtr<ITriggerCollection> triggers;
    ASSERT_EQ(task->get_Triggers(triggers.put()), S_OK);
    ComPtr<ITrigger> trigger;
    ComPtr<IPrincipal> principal;
    ASSERT_EQ(task->get_Principal(principal.put()), S_OK);
    const HRESULT expected = UnderWine() ? E_NOTIMPL : S_OK;
    EXPECT_EQ(triggers->Create(TASK_TRIGGER_LOGON, trigger.put()), expected);
    EXPECT_EQ(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN), expected);
    EXPECT_EQ(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST), expected);
}

TEST_F(Win32LogonTask, RegistersALogonTaskThatRunsTheProgramWithTheHighestRights) {
    if (UnderWine()) {
        // No log-on trigger: the registration is refused, and nothing is stored.
        EXPECT_FALSE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
        EXPECT_FALSE(TaskXml(kTaskNameWide).has_value());
        return;
    }
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
    std::optional<std::wstring> xml = TaskXml(kTaskNameWide);
    ASSERT_TRUE(xml.has_value());
    // One trigger, at the log-on of this user.
    std::wstring triggers = Element(*xml, L"Triggers");
    EXPECT_NE(Element(triggers, L"LogonTrigger"), L"") << *xml;
    EXPECT_EQ(Element(triggers, L"TimeTrigger"), L"");
    std::wstring triggerUser = ValueOf(Element(triggers, L"LogonTrigger"), L"UserId");
    std::wstring user = CurrentUserName();
    ASSERT_FALSE(user.empty());
    EXPECT_TRUE(triggerUser.ends_with(L"\\" + user)) << *xml;
    // The user's interactive token with the highest rights.
    std::wstring principal = Element(*xml, L"Principal");
    EXPECT_EQ(ValueOf(principal, L"RunLevel"), L"HighestAvailable") << *xml;
    EXPECT_EQ(ValueOf(principal, L"LogonType"), L"InteractiveToken") << *xml;
    // No time limit, on battery as on mains.
    std::wstring settings = Element(*xml, L"Settings");
    EXPECT_EQ(ValueOf(settings, L"ExecutionTimeLimit"), L"PT0S") << *xml;
    EXPECT_EQ(ValueOf(settings, L"DisallowStartIfOnBatteries"), L"false") << *xml;
    EXPECT_EQ(ValueOf(settings, L"StopIfGoingOnBatteries"), L"false") << *xml;
    // The program's bare full path as the one action, without arguments.
    std::wstring exec = Element(Element(*xml, L"Actions"), L"Exec");
    EXPECT_EQ(ValueOf(exec, L"Command"), program_) << *xml;
    EXPECT_EQ(Element(exec, L"Arguments"), L"");
}

TEST_F(Win32LogonTask, RegisteringAgainReplacesTheTask) {
    if (UnderWine()) GTEST_SKIP() << "wine makes no log-on tasks";
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, OwnPath()));
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
    std::optional<std::wstring> xml = TaskXml(kTaskNameWide);
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(ValueOf(Element(*xml, L"Exec"), L"Command"), program_);
}

// A path that names no file, or a folder, would give a task that runs nothing: none is stored.
TEST_F(Win32LogonTask, RefusesAPathThatNamesNoFile) {
    for (const std::string& path : {ProgramPath() + "x", rt::FromWide(folder_), std::string()}) {
        EXPECT_FALSE(sys.RegisterLogonTask(kTaskName, path)) << path;
        EXPECT_FALSE(TaskXml(kTaskNameWide).has_value()) << path;
    }
}

// Deleting removes the task; a task that is not there counts as deleted.
TEST_F(Win32LogonTask, DeletesTheTaskAndTakesAMissingTaskAsDeleted) {
    ASSERT_TRUE(RegisterTimeTask(kTaskNameWide));
    ASSERT_TRUE(TaskXml(kTaskNameWide).has_value());
    EXPECT_TRUE(sys.DeleteLogonTask(kTaskName));
    EXPECT_FALSE(TaskXml(kTaskNameWide).has_value());
    EXPECT_TRUE(sys.DeleteLogonTask(kTaskName));
}

}  // namespace
