// Wine-only workarounds of the HTTP requests: shutting a blocked connection's socket down.

#include "runtime/wine_win32.h"

#include <ws2tcpip.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace rt {
namespace {

template <typename F>
F WinsockFunction(HMODULE winsock, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(winsock, name)));
}

// Whether the socket's own or its peer's address (as the query gives it) is the given one.
template <typename F>
bool SocketAddressIs(F query, SOCKET socket, const SOCKADDR_STORAGE& address) {
    SOCKADDR_STORAGE found;
    int size = sizeof found;
    return query(socket, reinterpret_cast<sockaddr*>(&found), &size) == 0 &&
           std::memcmp(&found, &address, size) == 0;
}

}  // namespace

bool UnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

void ShutDownWineSocket(const std::vector<SOCKADDR_STORAGE>& peers, const SOCKADDR_STORAGE* local,
                        const std::atomic<bool>& finished) {
    if (!UnderWine() || peers.empty()) return;
    HMODULE winsock = GetModuleHandleW(L"ws2_32.dll");
    if (!winsock) return;
    auto getsockname = WinsockFunction<decltype(&::getsockname)>(winsock, "getsockname");
    auto getpeername = WinsockFunction<decltype(&::getpeername)>(winsock, "getpeername");
    auto shutdown = WinsockFunction<decltype(&::shutdown)>(winsock, "shutdown");
    if (!getsockname || !getpeername || !shutdown) return;
    // Handle values are multiples of four, handed out from the lowest free one, so a program of this
    // size has its sockets among the first few hundred.
    constexpr uintptr_t kHandlesSearched = 16384;
    for (uintptr_t value = 4; value <= 4 * kHandlesSearched && !finished; value += 4) {
        SOCKET socket = value;
        if (local && !SocketAddressIs(getsockname, socket, *local)) continue;
        for (const SOCKADDR_STORAGE& peer : peers) {
            if (SocketAddressIs(getpeername, socket, peer)) {
                shutdown(socket, SD_RECEIVE);
                CancelIoEx(reinterpret_cast<HANDLE>(value), nullptr);
                return;
            }
        }
    }
}

std::vector<SOCKADDR_STORAGE> ResolveForWine(const wchar_t* host, int port) {
    std::vector<SOCKADDR_STORAGE> found;
    HMODULE winsock = GetModuleHandleW(L"ws2_32.dll");
    if (!winsock) return found;
    auto getAddrInfo = WinsockFunction<decltype(&::GetAddrInfoW)>(winsock, "GetAddrInfoW");
    auto freeAddrInfo = WinsockFunction<decltype(&::FreeAddrInfoW)>(winsock, "FreeAddrInfoW");
    if (!getAddrInfo || !freeAddrInfo) return found;
    ADDRINFOW hints = {};
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* list = nullptr;
    if (getAddrInfo(host, std::to_wstring(port).c_str(), &hints, &list) != 0) return found;
    for (ADDRINFOW* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(SOCKADDR_STORAGE)) continue;
        SOCKADDR_STORAGE address = {};
        std::memcpy(&address, a->ai_addr, a->ai_addrlen);
        found.push_back(address);
    }
    freeAddrInfo(list);
    return found;
}

}  // namespace rt
