#pragma once
// The tests' clock: virtual milliseconds shared by the in-memory window layer and system services.

#include <cstdint>

namespace rt {

struct VirtualClock {
    uint32_t tickBase = 0;  // TickCount() at virtual time 0 (set near 2^32 to test the wrap)
    uint64_t now = 0;       // virtual milliseconds since the test began
    uint32_t TickCount() const { return uint32_t(tickBase + now); }
};

}  // namespace rt
