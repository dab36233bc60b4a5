// The log-on task against the real Task Scheduler: what is registered is read back from the scheduler
// as the task's XML, and deleting really removes it. Wine (8.0) keeps a registered task, by name and as a
// file, but not its trigger, principal or command, so under wine these tests check that the task is
// there and gone; the definition itself is checked as text in logon_task_test.cpp.

// taskschd.h after windows.h, which it builds on.
// clang-format off
#include <windows.h>
#include <taskschd.h>
// clang-format on

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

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

// Where wine's Task Scheduler keeps a task of the root folder as a file.
std::wstring WineTaskFile(const wchar_t* name) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length) + L"\\tasks\\" + name;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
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

// An element's text as it reads: the five entities turned back into their characters.
std::wstring Unescaped(std::wstring text) {
    const std::pair<const wchar_t*, wchar_t> entities[] = {
        {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}, {L"&amp;", L'&'}};
    for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 1)) {
        for (const auto& [entity, letter] : entities) {
            if (text.compare(at, wcslen(entity), entity) == 0) {
                text.replace(at, wcslen(entity), 1, letter);
                break;
            }
        }
    }
    return text;
}

std::wstring CurrentUserName() {
    wchar_t name[256];
    DWORD size = 256;
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

// A file of its own in the temporary folder, in a folder whose name has blanks, Chinese letters and the
// characters that XML escapes: Windows refuses a definition that is not well formed and gives the path
// back as it was (wine takes a bare "&" as it is, so there only the native test sees the escaping).
class Win32LogonTask : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"Orvane 'Tom & Jerry' 任务";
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

TEST_F(Win32LogonTask, RegistersALogonTaskThatRunsTheProgramWithTheHighestRights) {
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
    std::optional<std::wstring> xml = TaskXml(kTaskNameWide);
    ASSERT_TRUE(xml.has_value());
    if (UnderWine()) {
        // Wine keeps the task, but not its trigger, principal or command: nothing more to read back.
        EXPECT_TRUE(FileExists(WineTaskFile(kTaskNameWide)));
        return;
    }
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
    // No time limit, on battery as on mains, not twice at once.
    std::wstring settings = Element(*xml, L"Settings");
    EXPECT_EQ(ValueOf(settings, L"ExecutionTimeLimit"), L"PT0S") << *xml;
    EXPECT_EQ(ValueOf(settings, L"DisallowStartIfOnBatteries"), L"false") << *xml;
    EXPECT_EQ(ValueOf(settings, L"StopIfGoingOnBatteries"), L"false") << *xml;
    EXPECT_EQ(ValueOf(settings, L"MultipleInstancesPolicy"), L"IgnoreNew") << *xml;
    // The program's bare full path as the one action, without arguments.
    std::wstring exec = Element(Element(*xml, L"Actions"), L"Exec");
    EXPECT_EQ(Unescaped(ValueOf(exec, L"Command")), program_) << *xml;
    EXPECT_EQ(Element(exec, L"Arguments"), L"");
}

TEST_F(Win32LogonTask, RegisteringAgainReplacesTheTask) {
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, OwnPath()));
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
    std::optional<std::wstring> xml = TaskXml(kTaskNameWide);
    ASSERT_TRUE(xml.has_value());
    if (UnderWine()) return;  // wine keeps no command to compare
    EXPECT_EQ(Unescaped(ValueOf(Element(*xml, L"Exec"), L"Command")), program_) << *xml;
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
    ASSERT_TRUE(sys.RegisterLogonTask(kTaskName, ProgramPath()));
    ASSERT_TRUE(TaskXml(kTaskNameWide).has_value());
    EXPECT_TRUE(sys.DeleteLogonTask(kTaskName));
    EXPECT_FALSE(TaskXml(kTaskNameWide).has_value());
    if (UnderWine()) {
        EXPECT_FALSE(FileExists(WineTaskFile(kTaskNameWide)));
    }
    EXPECT_TRUE(sys.DeleteLogonTask(kTaskName));
}

}  // namespace
