// The start at log-on on Windows: a Task Scheduler task, registered from its XML definition and
// deleted through the Task Scheduler's COM objects. A task, unlike a Run value, can start the program
// with the user's full rights at log-on without a prompt, which setting the clock needs under UAC.

#include <windows.h>
// After windows.h, which they build on.
#include <taskschd.h>

#include <string>

#include "runtime/com_win32.h"
#include "runtime/logon_task.h"
#include "runtime/system_win32.h"

namespace rt {
namespace {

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
    if (!ConnectRootFolder(service, folder)) return false;
    // The definition as text rather than built member by member: the one way that also registers
    // under wine, whose object model lacks log-on triggers and the principal's logon type and run level.
    // Wine keeps the task but not its trigger or principal, so the definition is checked as text natively.
    std::u16string xml = LogonTaskXml(std::u16string(user.begin(), user.end()),
                                      std::u16string(program.begin(), program.end()));
    ComString xmlText(std::wstring(xml.begin(), xml.end()).c_str());
    ComString userText(user.c_str()), nameText(ToWide(name).c_str());
    ComPtr<IRegisteredTask> registered;
    return SUCCEEDED(folder->RegisterTask(nameText.get(), xmlText.get(), TASK_CREATE_OR_UPDATE,
                                          TextVariant(userText), EmptyVariant(), TASK_LOGON_INTERACTIVE_TOKEN,
                                          EmptyVariant(), registered.put()));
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
