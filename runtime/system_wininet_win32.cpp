// HttpGet over WinINet: one blocking GET of the whole body into memory. WinINet is loaded at the first
// request; without it (or one of its functions) there is no page.

#include <windows.h>
#include <wininet.h>

#include <string>

#include "runtime/dynamic_win32.h"
#include "runtime/system_win32.h"

namespace rt {
namespace {

struct WinInetFunctions {
    decltype(&InternetCrackUrlW) crackUrl = nullptr;
    decltype(&InternetOpenW) open = nullptr;
    decltype(&InternetConnectW) connect = nullptr;
    decltype(&HttpOpenRequestW) openRequest = nullptr;
    decltype(&HttpSendRequestW) sendRequest = nullptr;
    decltype(&InternetReadFile) readFile = nullptr;
    decltype(&InternetCloseHandle) closeHandle = nullptr;
    bool complete = false;
};

// The functions, looked up once; `complete` only when every one was found.
const WinInetFunctions& WinInet() {
    static const WinInetFunctions functions = [] {
        static const DynamicLibrary library(L"wininet.dll");
        WinInetFunctions f;
        f.complete = library.Resolve(f.crackUrl, "InternetCrackUrlW") &&
                     library.Resolve(f.open, "InternetOpenW") &&
                     library.Resolve(f.connect, "InternetConnectW") &&
                     library.Resolve(f.openRequest, "HttpOpenRequestW") &&
                     library.Resolve(f.sendRequest, "HttpSendRequestW") &&
                     library.Resolve(f.readFile, "InternetReadFile") &&
                     library.Resolve(f.closeHandle, "InternetCloseHandle");
        return f;
    }();
    return functions;
}

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle_) WinInet().closeHandle(handle_);
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

}  // namespace

Bytes Win32System::HttpGet(std::string_view address) {
    const WinInetFunctions& api = WinInet();
    if (!api.complete) return {};
    std::wstring url = ToWide(address);
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = DWORD(-1);
    parts.dwUrlPathLength = DWORD(-1);
    parts.dwExtraInfoLength = DWORD(-1);
    if (url.empty() || !api.crackUrl(url.c_str(), DWORD(url.size()), 0, &parts)) return {};
    if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0) {
        return {};
    }
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    InternetHandle session(api.open(L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                    INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return {};
    InternetHandle connection(
        api.connect(session.get(), host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return {};
    // The version is named in the request itself: the session-wide option does not reach every
    // implementation of WinINet.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    InternetHandle request(
        api.openRequest(connection.get(), L"GET", path.c_str(), L"HTTP/1.0", nullptr, nullptr, flags, 0));
    if (!request || !api.sendRequest(request.get(), nullptr, 0, nullptr, 0)) return {};
    // The body as far as it could be read; the status is not examined.
    Bytes body;
    char buffer[16 * 1024];
    DWORD got = 0;
    while (api.readFile(request.get(), buffer, sizeof buffer, &got) && got > 0) body.append(buffer, got);
    return body;
}

}  // namespace rt
