// The time query's request object over the WinHTTP functions: HEAD, synchronous, no body and no
// headers of the program's own; only the answer's headers are read. WinHTTP is loaded, and the one
// session that all requests share is opened, in the background once the program asks for it
// (PrepareTimeRequests), or else when the first request object is made; without WinHTTP (or one of its
// functions) there is no request object.

// winsock2.h (through wine_win32.h) before windows.h, which would otherwise bring in the older socket
// header.
// clang-format off
#include "runtime/wine_win32.h"
// clang-format on

#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/alarm_win32.h"
#include "runtime/dynamic_win32.h"
#include "runtime/system_win32.h"
#include "runtime/web_address.h"

namespace rt {
namespace {

struct WinHttpFunctions {
    decltype(&WinHttpOpen) open = nullptr;
    decltype(&WinHttpCloseHandle) closeHandle = nullptr;
    decltype(&WinHttpConnect) connect = nullptr;
    decltype(&WinHttpOpenRequest) openRequest = nullptr;
    decltype(&WinHttpSetTimeouts) setTimeouts = nullptr;
    decltype(&WinHttpSetOption) setOption = nullptr;
    decltype(&WinHttpSetStatusCallback) setStatusCallback = nullptr;
    decltype(&WinHttpQueryOption) queryOption = nullptr;
    decltype(&WinHttpQueryHeaders) queryHeaders = nullptr;
    decltype(&WinHttpSendRequest) sendRequest = nullptr;
    decltype(&WinHttpReceiveResponse) receiveResponse = nullptr;
    bool complete = false;
};

// The functions, looked up once when the first request object is made; `complete` only when every one
// was found.
const WinHttpFunctions& WinHttp() {
    static const WinHttpFunctions functions = [] {
        static const DynamicLibrary library(L"winhttp.dll");
        WinHttpFunctions f;
        f.complete = library.Resolve(f.open, "WinHttpOpen") &&
                     library.Resolve(f.closeHandle, "WinHttpCloseHandle") &&
                     library.Resolve(f.connect, "WinHttpConnect") &&
                     library.Resolve(f.openRequest, "WinHttpOpenRequest") &&
                     library.Resolve(f.setTimeouts, "WinHttpSetTimeouts") &&
                     library.Resolve(f.setOption, "WinHttpSetOption") &&
                     library.Resolve(f.setStatusCallback, "WinHttpSetStatusCallback") &&
                     library.Resolve(f.queryOption, "WinHttpQueryOption") &&
                     library.Resolve(f.queryHeaders, "WinHttpQueryHeaders") &&
                     library.Resolve(f.sendRequest, "WinHttpSendRequest") &&
                     library.Resolve(f.receiveResponse, "WinHttpReceiveResponse");
        return f;
    }();
    return functions;
}

// A WinHTTP handle that may be closed from another thread (the watchdog below) while a call on it is
// pending: the exchange hands the handle to exactly one closer.
class InternetHandle {
public:
    InternetHandle() = default;
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { reset(nullptr); }
    void reset(HINTERNET handle) {
        if (HINTERNET old = handle_.exchange(handle)) WinHttp().closeHandle(old);
    }
    HINTERNET get() const { return handle_.load(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::atomic<HINTERNET> handle_ = nullptr;
};

// Under wine, WinHTTP loads crypt32 and bcrypt when the first request handle is closed, which takes
// some 8 ms there. A request handle opened and closed unsent (no name is resolved and nothing goes out
// before WinHttpSendRequest) has that done beforehand, off the time query's way.
void LoadWhatWineLoadsAtTheFirstClose(HINTERNET session) {
    InternetHandle connection, request;
    connection.reset(WinHttp().connect(session, L"localhost", INTERNET_DEFAULT_HTTP_PORT, 0));
    if (!connection) return;
    request.reset(WinHttp().openRequest(connection.get(), L"HEAD", L"/", nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
}

// The session that every time request is made in: opened once and kept, like the library, for the
// program's life (calls on its requests may still be under way on other threads when the program
// ends). Each request is a new request handle in it; a connection that a server keeps open may serve
// the next request to that server. The first caller opens the session, and a caller that comes while
// another one opens it waits for that; when it cannot be opened, the next caller tries again.
HINTERNET TimeRequestSession() {
    static std::mutex opening;
    static HINTERNET session = nullptr;
    std::lock_guard<std::mutex> hold(opening);
    if (session || !WinHttp().complete) return session;
    session = WinHttp().open(L"Orvane/3.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
    if (session && UnderWine()) LoadWhatWineLoadsAtTheFirstClose(session);
    return session;
}

// How long past the exchange's time-outs the watchdog waits: WinHTTP on Windows ends the exchange by
// its own time-outs, and a synchronous call's handle may not be closed from another thread while the
// call runs, so the watchdog must only ever find an exchange that WinHTTP has not ended by itself.
constexpr DWORD kWatchdogMarginMs = 1000;

// Bounds a synchronous exchange on a request handle. WinHTTP's own time-outs bound each step and each
// read; on Windows they bound the whole as well (the answer's headers by the receive time-out, see
// Open). Under wine they do not: a server that sends an endless header, or a byte now and then, keeps a
// synchronous call busy for as long as it goes on (wine has no limit on the headers' size, and its
// time-out for the answer bounds each read only), and closing the handle does not end the call. When
// the deadline has passed by the margin, a thread-pool alarm closes the request handle, and under wine
// shuts its connection's socket down, which makes the pending call fail.
// On the normal path the watchdog only sets, re-sets and cancels the alarm: some 50 us a query under
// wine, where a timer-queue timer, whose deletion waits for its thread, costs about ten times that.
class Watchdog {
public:
    // Armed with the whole exchange's time; the answer has answerMs of it once the request is sent.
    Watchdog(InternetHandle& request, DWORD wholeMs, DWORD answerMs)
        : request_(request), deadline_(GetTickCount64() + wholeMs), answerMs_(answerMs) {
        alarm_.Arm(uint64_t(wholeMs) + kWatchdogMarginMs);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    // Called when the exchange has returned; the alarm waits for a call that is running, so the request
    // handle is settled when this returns.
    ~Watchdog() { finished_ = true; }

    // WinHTTP's notification that the request has gone out, on the calling thread; the context is the
    // watchdog.
    static void CALLBACK RequestSent(HINTERNET, DWORD_PTR context, DWORD, void*, DWORD) {
        Watchdog& watchdog = *reinterpret_cast<Watchdog*>(context);
        ULONGLONG now = GetTickCount64();
        ULONGLONG left = watchdog.deadline_ > now ? watchdog.deadline_ - now : 0;
        watchdog.alarm_.Arm(std::min<ULONGLONG>(watchdog.answerMs_, left) + kWatchdogMarginMs);
    }

private:
    static void Expire(void* context) {
        Watchdog& watchdog = *static_cast<Watchdog*>(context);
        WINHTTP_CONNECTION_INFO connection = {};
        DWORD size = connection.cbSize = sizeof connection;
        bool connected =
            UnderWine() && WinHttp().queryOption(watchdog.request_.get(), WINHTTP_OPTION_CONNECTION_INFO,
                                                 &connection, &size);
        watchdog.request_.reset(nullptr);
        if (connected) {
            ShutDownWineSocket({connection.RemoteAddress}, &connection.LocalAddress, watchdog.finished_);
        }
    }

    InternetHandle& request_;
    ULONGLONG deadline_;
    DWORD answerMs_;
    std::atomic<bool> finished_ = false;
    Alarm alarm_{Expire, this};  // declared last: destroyed first, waiting for a running call
};

constexpr int kOptionEnableRedirects = 6;

class WinHttpTimeRequest : public TimeRequest {
public:
    explicit WinHttpTimeRequest(HINTERNET session) : session_(session) {}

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
        const std::optional<WebAddress> parts = SplitWebAddress(address);
        if (!parts) return;
        connection_.reset(WinHttp().connect(session_, ToWide(parts->host).c_str(), parts->port, 0));
        if (!connection_) return;
        DWORD flags = parts->secure ? WINHTTP_FLAG_SECURE : 0;
        request_.reset(WinHttp().openRequest(connection_.get(), ToWide(method).c_str(),
                                             ToWide(parts->target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                             WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
        if (!request_) return;
        WinHttp().setTimeouts(request_.get(), timeouts_[0], timeouts_[1], timeouts_[2], timeouts_[3]);
        // The receive time-out bounds each read; on Windows this bounds the whole of the answer's headers
        // as well (WinHTTP's own bound is 90 s). Wine takes it for each read of them only, and there the
        // watchdog of Send bounds the whole.
        if (timeouts_[3] > 0) {
            DWORD headersMs = DWORD(timeouts_[3]);
            WinHttp().setOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs,
                                sizeof headersMs);
        }
        // The session is shared: a cookie that one answer sets would go out with the next request.
        DWORD features = WINHTTP_DISABLE_COOKIES | (followRedirects_ ? 0 : WINHTTP_DISABLE_REDIRECTS);
        WinHttp().setOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
    }

    // The whole exchange ends within the sum of the four time-outs, and the answer's headers arrive
    // within the receive time-out of the request having gone out, whatever the server sends (under
    // wine, within the margin after that).
    void Send() override {
        if (!request_) return;
        DWORD wholeMs = WholeTimeout();
        if (wholeMs == 0) {
            answered_ = Exchange(0) && HeadersComplete();
            return;
        }
        {
            Watchdog watchdog(request_, wholeMs, DWORD(timeouts_[3]));
            WinHttp().setStatusCallback(request_.get(), Watchdog::RequestSent,
                                        WINHTTP_CALLBACK_STATUS_REQUEST_SENT, 0);
            answered_ = Exchange(reinterpret_cast<DWORD_PTR>(&watchdog));
        }
        // A request that the watchdog closed has no answer, even if its last call got through.
        answered_ = answered_ && request_ && HeadersComplete();
    }

    // The header's value as the server sent it, without the blanks (spaces, tabs) around it: Windows
    // strips them, wine keeps those at the end.
    Text GetResponseHeader(std::string_view name) override {
        std::wstring value;
        if (!answered_ || !QueryHeader(WINHTTP_QUERY_CUSTOM, ToWide(name).c_str(), &value)) return {};
        if (size_t end = value.find(L'\0'); end != std::wstring::npos) value.resize(end);
        size_t first = value.find_first_not_of(L" \t");
        if (first == std::wstring::npos) return {};
        return FromWide(std::wstring_view(value).substr(first, value.find_last_not_of(L" \t") + 1 - first));
    }

private:
    // The four time-outs added up; 0 when a step has none (0 or less, as for WinHTTP), and with it the
    // whole exchange.
    DWORD WholeTimeout() const {
        int64_t sum = 0;
        for (int ms : timeouts_) {
            if (ms <= 0) return 0;
            sum += ms;
        }
        return DWORD(std::min<int64_t>(sum, INT32_MAX));
    }

    // A header of the answer (`name` for WINHTTP_QUERY_CUSTOM); false when there is none.
    bool QueryHeader(DWORD level, const wchar_t* name, std::wstring* text) const {
        DWORD size = 0;
        WinHttp().queryHeaders(request_.get(), level, name, WINHTTP_NO_OUTPUT_BUFFER, &size,
                               WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
        text->assign(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = DWORD(text->size() * sizeof(wchar_t));
        if (!WinHttp().queryHeaders(request_.get(), level, name, text->data(), &bytes,
                                    WINHTTP_NO_HEADER_INDEX)) {
            return false;
        }
        text->resize(bytes / sizeof(wchar_t));
        return true;
    }

    // Whether the answer's headers ran to their empty line: WinHTTP under wine takes a connection closed
    // in the middle of the headers for their end, and gives what came before it as the answer. Every
    // line it keeps, even one cut off by the connection, is stored with its line end. Wine gives the raw
    // text only as far as its first NUL byte, though, so a NUL in a header line makes the text stop
    // inside that line: a text that does not end with a line end was cut there, not by the connection.
    bool HeadersComplete() const {
        std::wstring raw;
        if (!QueryHeader(WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, &raw)) return false;
        if (size_t end = raw.find(L'\0'); end != std::wstring::npos) raw.resize(end);
        return raw.ends_with(L"\r\n\r\n") || !raw.ends_with(L"\r\n");
    }

    // The request and its answer's headers; the context goes to the status callback.
    bool Exchange(DWORD_PTR context) {
        return WinHttp().sendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                     WINHTTP_NO_REQUEST_DATA, 0, 0, context) &&
               WinHttp().receiveResponse(request_.get(), nullptr);
    }

    HINTERNET session_;  // shared, never closed
    // Declared in this order so that the request closes before its connection.
    InternetHandle connection_;
    InternetHandle request_;
    int timeouts_[4] = {0, 60000, 30000, 30000};  // WinHTTP's own defaults until SetTimeouts
    bool followRedirects_ = true;
    bool answered_ = false;
};

}  // namespace

std::unique_ptr<TimeRequest> Win32System::CreateTimeRequest() {
    HINTERNET session = TimeRequestSession();
    if (!session) return nullptr;
    return std::make_unique<WinHttpTimeRequest>(session);
}

namespace {

void CALLBACK OpenTimeRequestSession(PTP_CALLBACK_INSTANCE, void*) { TimeRequestSession(); }

}  // namespace

void Win32System::PrepareTimeRequests() {
    static std::atomic<bool> submitted = false;
    if (submitted.exchange(true)) return;
    // Without a work item the first request opens the session itself.
    TrySubmitThreadpoolCallback(OpenTimeRequestSession, nullptr, nullptr);
}

}  // namespace rt
