// The start at log-on on Windows: a Task Scheduler task, registered and deleted through the Task
// Scheduler's COM objects. A task, unlike a Run value, can start the program with the user's full
// rights at log-on without a prompt, which setting the clock needs under UAC. (Wine 8.0 answers
// E_NOTIMPL for the principal's logon type and run level and for a log-on trigger, so there the
// registration fails and the box shows the settings message; deleting works.)

#include <windows.h>
// After windows.h, which they build on.
#include <taskschd.h>

#include <string>

#include "runtime/com_win32.h"
#include "runtime/system_win32.h"

namespace rt {
namespace {

// The log-on trigger's own interface, which mingw-w64's taskschd.h leaves out: ITrigger's members,
// then these four in this order.
struct ILogonTriggerInterface : public ITrigger {
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
// {72DADE38-FAE4-4B3E-BAF4-5D009AF02B1C}
constexpr GUID kIidLogonTrigger = {
    0x72dade38, 0xfae4, 0x4b3e, {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};

VARIANT EmptyVariant() {
    VARIANT v;
    v.vt = VT_EMPTY;
    return v;
}

// A BSTR variant that borrows the string: the caller keeps it alive and frees it.
VARIANT TextVariant(const ComString& text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = text.get();
    return v;
}

// The account the program runs as, as "DOMAIN\name": taken from the process token, so it names the
// same user whether or not the token is the elevated one.
std::wstring CurrentUserId() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::string buffer(256, '\0');
    DWORD size = 0;
    BOOL got = GetTokenInformation(token, TokenUser, buffer.data(), DWORD(buffer.size()), &size);
    if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.assign(size, '\0');
        got = GetTokenInformation(token, TokenUser, buffer.data(), DWORD(buffer.size()), &size);
    }
    CloseHandle(token);
    if (!got) return {};
    PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) return {};
    return std::wstring(domain) + L"\\" + name;
}

// The local Task Scheduler as the current user and its root folder; false when COM or the service
// cannot be had.
bool ConnectRootFolder(ComPtr<ITaskService>& service, ComPtr<ITaskFolder>& folder) {
    if (!EnsureComOnUiThread()) return false;
    if (FAILED(Com().createInstance(__uuidof(TaskScheduler), nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(ITaskService), service.putVoid())) ||
        FAILED(service->Connect(EmptyVariant(), EmptyVariant(), EmptyVariant(), EmptyVariant()))) {
        return false;
    }
    ComString root(L"\\");
    return SUCCEEDED(service->GetFolder(root.get(), folder.put()));
}

// Starts at the log-on of `user` with the highest rights the user holds, in the user's own session.
bool SetPrincipal(ITaskDefinition* task, const ComString& user) {
    ComPtr<IPrincipal> principal;
    return SUCCEEDED(task->get_Principal(principal.put())) && SUCCEEDED(principal->put_UserId(user.get())) &&
           SUCCEEDED(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN)) &&
           SUCCEEDED(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST));
}

// The program runs as long as it likes (it ends itself), on battery as on mains.
bool SetSettings(ITaskDefinition* task) {
    ComPtr<ITaskSettings> settings;
    ComString noLimit(L"PT0S");
    return SUCCEEDED(task->get_Settings(settings.put())) &&
           SUCCEEDED(settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE)) &&
           SUCCEEDED(settings->put_StopIfGoingOnBatteries(VARIANT_FALSE)) &&
           SUCCEEDED(settings->put_ExecutionTimeLimit(noLimit.get()));
}

bool AddLogonTrigger(ITaskDefinition* task, const ComString& user) {
    ComPtr<ITriggerCollection> triggers;
    ComPtr<ITrigger> trigger;
    ComPtr<ILogonTriggerInterface> logon;
    return SUCCEEDED(task->get_Triggers(triggers.put())) &&
           SUCCEEDED(triggers->Create(TASK_TRIGGER_LOGON, trigger.put())) &&
           SUCCEEDED(trigger->QueryInterface(kIidLogonTrigger, logon.putVoid())) &&
           SUCCEEDED(logon->put_UserId(user.get()));
}

bool AddProgramAction(ITaskDefinition* task, const ComString& program) {
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    return SUCCEEDED(task->get_Actions(actions.put())) &&
           SUCCEEDED(actions->Create(TASK_ACTION_EXEC, action.put())) &&
           SUCCEEDED(action->QueryInterface(__uuidof(IExecAction), exec.putVoid())) &&
           SUCCEEDED(exec->put_Path(program.get()));
}

bool IsExistingFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool Win32System::RegisterLogonTask(std::string_view name, std::string_view programPath) {
    // A task that would run nothing is not stored.
    std::wstring program = ToWide(programPath);
    if (program.empty() || !IsExistingFile(program)) return false;
    std::wstring user = CurrentUserId();
    if (user.empty()) return false;
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder;
    ComPtr<ITaskDefinition> task;
    if (!ConnectRootFolder(service, folder) || FAILED(service->NewTask(0, task.put()))) return false;
    ComString userText(user.c_str()), programText(program.c_str()), nameText(ToWide(name).c_str());
    if (!SetPrincipal(task.get(), userText) || !SetSettings(task.get()) ||
        !AddLogonTrigger(task.get(), userText) || !AddProgramAction(task.get(), programText)) {
        return false;
    }
    ComPtr<IRegisteredTask> registered;
    return SUCCEEDED(folder->RegisterTaskDefinition(
        nameText.get(), task.get(), TASK_CREATE_OR_UPDATE, TextVariant(userText), EmptyVariant(),
        TASK_LOGON_INTERACTIVE_TOKEN, EmptyVariant(), registered.put()));
}

bool Win32System::DeleteLogonTask(std::string_view name) {
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder;
    if (!ConnectRootFolder(service, folder)) return false;
    ComString nameText(ToWide(name).c_str());
    HRESULT hr = folder->DeleteTask(nameText.get(), 0);
    // No such task: the program already does not start at log-on.
    return SUCCEEDED(hr) || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

}  // namespace rt
