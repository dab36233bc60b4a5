// HttpGet over WinINet: one blocking GET of the body into memory, bounded in size and in time. WinINet
// is loaded at the first request; without it (or one of its functions) there is no page.

// winsock2.h (through wine_win32.h) before windows.h, which would otherwise bring in the older socket
// header.
// clang-format off
#include "runtime/wine_win32.h"
// clang-format on

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

#include "runtime/alarm_win32.h"
#include "runtime/dynamic_win32.h"
#include "runtime/system_win32.h"
#include "runtime/web_address.h"

namespace rt {
namespace {

struct WinInetFunctions {
    decltype(&InternetOpenW) open = nullptr;
    decltype(&InternetSetOptionW) setOption = nullptr;
    decltype(&InternetSetStatusCallbackW) setStatusCallback = nullptr;
    decltype(&InternetConnectW) connect = nullptr;
    decltype(&HttpOpenRequestW) openRequest = nullptr;
    decltype(&HttpSendRequestW) sendRequest = nullptr;
    decltype(&InternetQueryDataAvailable) queryDataAvailable = nullptr;
    decltype(&InternetReadFile) readFile = nullptr;
    decltype(&InternetCloseHandle) closeHandle = nullptr;
    bool complete = false;
};

// The functions, looked up once; `complete` only when every one was found.
const WinInetFunctions& WinInet() {
    static const WinInetFunctions functions = [] {
        static const DynamicLibrary library(L"wininet.dll");
        WinInetFunctions f;
        f.complete = library.Resolve(f.open, "InternetOpenW") &&
                     library.Resolve(f.setOption, "InternetSetOptionW") &&
                     library.Resolve(f.setStatusCallback, "InternetSetStatusCallbackW") &&
                     library.Resolve(f.connect, "InternetConnectW") &&
                     library.Resolve(f.openRequest, "HttpOpenRequestW") &&
                     library.Resolve(f.sendRequest, "HttpSendRequestW") &&
                     library.Resolve(f.queryDataAvailable, "InternetQueryDataAvailable") &&
                     library.Resolve(f.readFile, "InternetReadFile") &&
                     library.Resolve(f.closeHandle, "InternetCloseHandle");
        return f;
    }();
    return functions;
}

// A WinINet handle that may be closed from another thread (the watchdog below) while a call on it is
// pending: the handle goes to exactly one closer.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { reset(nullptr); }
    void reset(HINTERNET handle) {
        if (HINTERNET old = handle_.exchange(handle)) WinInet().closeHandle(old);
    }
    HINTERNET get() const { return handle_.load(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::atomic<HINTERNET> handle_;
};

// WinINet's documented default time-outs, set explicitly: wine has none, and on Windows the
// machine's own settings could differ from the figures that the watchdog below counts with.
constexpr DWORD kConnectMs = 60000;
constexpr DWORD kSendMs = 30000;
constexpr DWORD kReceiveMs = 30000;

void SetTimeouts(HINTERNET session) {
    const std::pair<DWORD, DWORD> timeouts[] = {
        {INTERNET_OPTION_CONNECT_TIMEOUT, kConnectMs},      {INTERNET_OPTION_SEND_TIMEOUT, kSendMs},
        {INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveMs},      {INTERNET_OPTION_DATA_SEND_TIMEOUT, kSendMs},
        {INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, kReceiveMs},
    };
    for (auto [option, ms] : timeouts) WinInet().setOption(session, option, &ms, sizeof ms);
}

// How long past the deadline (under wine) or past the last moment at which a call could still end by
// its own time-out (on Windows) the watchdog waits before it ends a blocked call.
constexpr DWORD kWatchdogMarginMs = 1000;

// Bounds the whole fetch. The time the answer has, headers and body together, once the request has gone
// out, is the receive time-out. On Windows each blocking call ends at its time-out, but a server that
// sends a byte now and then would keep the reads going for ever: the deadline is checked between them.
// While the answer's headers trickle in, though, the one call that reads them goes on; if a call is
// still running when every call begun before the deadline would have ended by its time-out, the
// watchdog closes the request handle, which cancels a blocking call (WinINet's reference of Windows 2000
// to Vista says so; today's asks for no call to be running, but this one would never end otherwise).
// Under wine a call that waits for an answer does not end at the receive time-out, and closing its
// handle does not end it either: there the watchdog shuts the connection's socket down as soon as the
// deadline has passed by the margin, and so does the fetch itself before it closes a request whose body
// it did not read to the end, since wine would otherwise read all the rest of it first.
class FetchDeadline {
public:
    FetchDeadline(InternetHandle& request, const std::wstring& host, INTERNET_PORT port)
        : request_(request), host_(host), port_(port) {
        ArmWatchdog();
    }
    ~FetchDeadline() { finished_ = true; }

    bool Passed() const { return GetTickCount64() >= at_; }

    // Under wine: no call on the connection waits any more.
    void EndConnection() {
        if (!UnderWine()) return;
        ShutDownWineSocket(ResolveForWine(host_.c_str(), port_), nullptr, finished_);
    }

    // WinINet's notification that the request has gone out, on the calling thread; the context is the
    // deadline.
    static void CALLBACK RequestSent(HINTERNET, DWORD_PTR context, DWORD status, void*, DWORD) {
        if (status != INTERNET_STATUS_REQUEST_SENT) return;
        FetchDeadline& deadline = *reinterpret_cast<FetchDeadline*>(context);
        deadline.at_ = std::min<ULONGLONG>(deadline.at_, GetTickCount64() + kReceiveMs);
        deadline.ArmWatchdog();
    }

private:
    void ArmWatchdog() { watchdog_.Arm(Left() + (UnderWine() ? 0 : kReceiveMs) + kWatchdogMarginMs); }

    ULONGLONG Left() const {
        ULONGLONG now = GetTickCount64();
        return at_ > now ? at_ - now : 0;
    }

    static void Expire(void* context) {
        FetchDeadline& deadline = *static_cast<FetchDeadline*>(context);
        if (UnderWine()) {
            deadline.EndConnection();
        } else {
            deadline.request_.reset(nullptr);
        }
    }

    InternetHandle& request_;
    std::wstring host_;
    INTERNET_PORT port_;
    std::atomic<ULONGLONG> at_ = GetTickCount64() + kConnectMs + kSendMs + kReceiveMs;
    std::atomic<bool> finished_ = false;
    Alarm watchdog_{Expire, this};  // declared last: destroyed first, waiting for a running call
};

}  // namespace

Bytes Win32System::HttpGet(std::string_view address) {
    const WinInetFunctions& api = WinInet();
    if (!api.complete) return {};
    const std::optional<WebAddress> parts = SplitWebAddress(address);
    if (!parts) return {};
    const std::wstring host = ToWide(parts->host);

    InternetHandle session(api.open(L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                    INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return {};
    SetTimeouts(session.get());
    InternetHandle connection(
        api.connect(session.get(), host.c_str(), parts->port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return {};
    // The version is named in the request itself: the session-wide option does not reach every
    // implementation of WinINet.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    if (parts->secure) flags |= INTERNET_FLAG_SECURE;
    // Declared in this order so that the watchdog has ended before the request closes.
    InternetHandle request(nullptr);
    FetchDeadline deadline(request, host, parts->port);
    request.reset(api.openRequest(connection.get(), L"GET", ToWide(parts->target).c_str(), L"HTTP/1.0",
                                  nullptr, nullptr, flags, reinterpret_cast<DWORD_PTR>(&deadline)));
    if (!request) return {};
    api.setStatusCallback(request.get(), FetchDeadline::RequestSent);
    if (!api.sendRequest(request.get(), nullptr, 0, nullptr, 0)) return {};
    // The body as far as it was read: to its end, to a failed read, to the deadline, or to a bound that
    // no version page comes near (it is a few lines), so that an endless body cannot fill the memory.
    // The status is not examined.
    Bytes body;
    char buffer[16 * 1024];
    for (;;) {
        if (body.size() >= kMaxPageBytes || deadline.Passed()) {
            deadline.EndConnection();  // cut: the rest is not read
            break;
        }
        // Only what has arrived is read, so that each read returns as soon as anything comes.
        DWORD available = 0;
        if (!api.queryDataAvailable(request.get(), &available, 0, 0) || available == 0) break;
        DWORD wanted = DWORD(std::min<size_t>({available, sizeof buffer, kMaxPageBytes - body.size()}));
        DWORD got = 0;
        if (!api.readFile(request.get(), buffer, wanted, &got) || got == 0) break;
        body.append(buffer, got);
    }
    return body;
}

}  // namespace rt
