// The time query's request object over the WinHTTP functions: HEAD, synchronous, no body and no
// headers of the program's own; only the answer's headers are read.

#include <windows.h>
#include <winhttp.h>

#include <string>

#include "runtime/system_win32.h"

namespace rt {
namespace {

class InternetHandle {
public:
    InternetHandle() = default;
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { reset(nullptr); }
    void reset(HINTERNET handle) {
        if (handle_) WinHttpCloseHandle(handle_);
        handle_ = handle;
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_ = nullptr;
};

constexpr int kOptionEnableRedirects = 6;

class WinHttpTimeRequest : public TimeRequest {
public:
    explicit WinHttpTimeRequest(HINTERNET session) { session_.reset(session); }

    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override {
        timeouts_[0] = resolveMs;
        timeouts_[1] = connectMs;
        timeouts_[2] = sendMs;
        timeouts_[3] = receiveMs;
    }

    bool SetOption(int option, int value) override {
        if (option != kOptionEnableRedirects) return false;
        followRedirects_ = value != 0;
        return true;
    }

    // Only synchronous requests are made: Send returns when the answer's headers are in.
    void Open(std::string_view method, std::string_view address, bool /*async*/) override {
        std::wstring url = ToWide(address);
        URL_COMPONENTS parts = {};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = DWORD(-1);
        parts.dwUrlPathLength = DWORD(-1);
        parts.dwExtraInfoLength = DWORD(-1);
        if (url.empty() || !WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &parts)) return;
        if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
            parts.dwHostNameLength == 0) {
            return;
        }
        std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty()) path = L"/";

        connection_.reset(WinHttpConnect(session_.get(), host.c_str(), parts.nPort, 0));
        if (!connection_) return;
        DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
        request_.reset(WinHttpOpenRequest(connection_.get(), ToWide(method).c_str(), path.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
        if (!request_) return;
        WinHttpSetTimeouts(request_.get(), timeouts_[0], timeouts_[1], timeouts_[2], timeouts_[3]);
        // The receive time-out bounds each read; this bounds the whole of the answer's headers as well,
        // so a server that trickles an endless header cannot hold the query (WinHTTP's own bound is 90 s).
        if (timeouts_[3] > 0) {
            DWORD headersMs = DWORD(timeouts_[3]);
            WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs,
                             sizeof headersMs);
        }
        if (!followRedirects_) {
            DWORD feature = WINHTTP_DISABLE_REDIRECTS;
            WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature);
        }
    }

    void Send() override {
        if (!request_) return;
        answered_ = WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                       WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                    WinHttpReceiveResponse(request_.get(), nullptr);
    }

    // The header's raw text, as the server sent it.
    Text GetResponseHeader(std::string_view name) override {
        if (!answered_) return {};
        std::wstring wideName = ToWide(name);
        DWORD size = 0;
        WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_CUSTOM, wideName.c_str(), WINHTTP_NO_OUTPUT_BUFFER,
                            &size, WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = DWORD(value.size() * sizeof(wchar_t));
        if (!WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_CUSTOM, wideName.c_str(), value.data(), &bytes,
                                 WINHTTP_NO_HEADER_INDEX)) {
            return {};
        }
        value.resize(bytes / sizeof(wchar_t));
        return FromWide(value);
    }

private:
    // Declared in this order so that the request closes first and the session last.
    InternetHandle session_;
    InternetHandle connection_;
    InternetHandle request_;
    int timeouts_[4] = {0, 60000, 30000, 30000};  // WinHTTP's own defaults until SetTimeouts
    bool followRedirects_ = true;
    bool answered_ = false;
};

}  // namespace

std::unique_ptr<TimeRequest> Win32System::CreateTimeRequest() {
    HINTERNET session = WinHttpOpen(L"Orvane/3.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) return nullptr;
    return std::make_unique<WinHttpTimeRequest>(session);
}

}  // namespace rt
