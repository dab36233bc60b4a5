// The yardstick of the query benchmark: a lean WinHTTP client that sends HEAD requests to one address
// and reads the answer's headers, the way one attempt of orvane.exe does (a session of its own per
// request, WinHTTP loaded at first use), and times it with the performance counter.
//
//   head.exe URL COUNT   prints one line of JSON: "cold" (the first request, WinHTTP's loading
//                        included), and for each of COUNT further requests "whole" (session opened to
//                        headers read and handles closed) and "exchange" (request sent to headers read)
//   head.exe wait COUNT  prints "wait": COUNT times the 1 ms wait that the walk makes twice (messages
//                        dispatched until the tick count has moved past it), for subtracting them

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

struct WinHttp {
    decltype(&WinHttpOpen) open;
    decltype(&WinHttpCrackUrl) crackUrl;
    decltype(&WinHttpConnect) connect;
    decltype(&WinHttpOpenRequest) openRequest;
    decltype(&WinHttpSendRequest) sendRequest;
    decltype(&WinHttpReceiveResponse) receiveResponse;
    decltype(&WinHttpQueryHeaders) queryHeaders;
    decltype(&WinHttpCloseHandle) closeHandle;
};

template <typename F>
void Find(HMODULE module, const char* name, F* out) {
    *out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool Load(WinHttp* w) {
    HMODULE module = LoadLibraryW(L"winhttp.dll");
    if (!module) return false;
    Find(module, "WinHttpOpen", &w->open);
    Find(module, "WinHttpCrackUrl", &w->crackUrl);
    Find(module, "WinHttpConnect", &w->connect);
    Find(module, "WinHttpOpenRequest", &w->openRequest);
    Find(module, "WinHttpSendRequest", &w->sendRequest);
    Find(module, "WinHttpReceiveResponse", &w->receiveResponse);
    Find(module, "WinHttpQueryHeaders", &w->queryHeaders);
    Find(module, "WinHttpCloseHandle", &w->closeHandle);
    return w->open && w->crackUrl && w->connect && w->openRequest && w->sendRequest && w->receiveResponse &&
           w->queryHeaders && w->closeHandle;
}

// One HEAD request from a new session; false when it got no answer with a Date header.
bool Head(const WinHttp& w, const std::wstring& url, double* exchangeMs) {
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = DWORD(-1);
    parts.dwUrlPathLength = DWORD(-1);
    if (!w.crackUrl(url.c_str(), DWORD(url.size()), 0, &parts)) return false;
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (path.empty()) path = L"/";
    HINTERNET session =
        w.open(L"head", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = session ? w.connect(session, host.c_str(), parts.nPort, 0) : nullptr;
    HINTERNET request = connection ? w.openRequest(connection, L"HEAD", path.c_str(), nullptr,
                                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                   : nullptr;
    bool ok = false;
    if (request) {
        double started = NowMs();
        if (w.sendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
            w.receiveResponse(request, nullptr)) {
            wchar_t date[64];
            DWORD size = sizeof date;
            ok = w.queryHeaders(request, WINHTTP_QUERY_DATE, WINHTTP_HEADER_NAME_BY_INDEX, date, &size,
                                WINHTTP_NO_HEADER_INDEX);
        }
        *exchangeMs = NowMs() - started;
    }
    if (request) w.closeHandle(request);
    if (connection) w.closeHandle(connection);
    if (session) w.closeHandle(session);
    return ok;
}

void Wait1() {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        DWORD elapsed = GetTickCount() - start;
        if (elapsed > 1) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, 1 - elapsed + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

std::string List(const std::vector<double>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        char item[32];
        std::snprintf(item, sizeof item, "%s%.3f", i ? "," : "", values[i]);
        out += item;
    }
    return out + "]";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: head.exe URL COUNT | head.exe wait COUNT\n");
        return 2;
    }
    const int count = std::max(0, _wtoi(argv[2]));
    if (std::wcscmp(argv[1], L"wait") == 0) {
        std::vector<double> waits;
        for (int i = 0; i < count; ++i) {
            double started = NowMs();
            Wait1();
            waits.push_back(NowMs() - started);
        }
        std::printf("{\"wait\":%s}\n", List(waits).c_str());
        return 0;
    }
    const std::wstring url = argv[1];
    double started = NowMs(), exchange = 0;
    WinHttp w;
    if (!Load(&w) || !Head(w, url, &exchange)) {
        std::printf("{\"ok\":false}\n");
        return 1;
    }
    const double cold = NowMs() - started;
    std::vector<double> whole, exchanges;
    for (int i = 0; i < count; ++i) {
        started = NowMs();
        if (!Head(w, url, &exchange)) {
            std::printf("{\"ok\":false}\n");
            return 1;
        }
        whole.push_back(NowMs() - started);
        exchanges.push_back(exchange);
    }
    std::printf("{\"ok\":true,\"cold\":%.3f,\"whole\":%s,\"exchange\":%s}\n", cold, List(whole).c_str(),
                List(exchanges).c_str());
    return 0;
}
