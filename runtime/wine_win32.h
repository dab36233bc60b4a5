#pragma once
// What the program does only under wine, where the HTTP libraries do not end a blocked call at their
// time-outs or when its handle is closed, as Windows does.

// winsock2.h before windows.h, which would otherwise bring in the older socket header.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <atomic>
#include <vector>

namespace rt {

// Whether the program runs under wine (ntdll exports wine_get_version there); found once.
bool UnderWine();

// Under wine only: a call blocked on a connection's socket ends when the socket is shut down for
// receiving; every later read on it then fails at once (also the one with which wine's WinINet drains
// an unread body when its request handle is closed). The socket is found among the process's handles:
// its peer is one of `peers` and, when `local` is given, its own address is `local`. The search stops
// when `finished` is set. Winsock is the one that the HTTP library has loaded for the connection, so
// the program needs no socket library of its own; without it nothing is done.
void ShutDownWineSocket(const std::vector<SOCKADDR_STORAGE>& peers, const SOCKADDR_STORAGE* local,
                        const std::atomic<bool>& finished);

// The addresses (with the port) that a host name or address text resolves to, for ShutDownWineSocket;
// none when it cannot be resolved.
std::vector<SOCKADDR_STORAGE> ResolveForWine(const wchar_t* host, int port);

}  // namespace rt
