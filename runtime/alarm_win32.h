#pragma once
// A one-shot alarm on the thread pool: calls a function on a pool thread when its time comes, unless
// it is re-armed or destroyed first. The destructor cancels it and waits for a call that is running,
// so nothing the call uses goes away under it.

#include <windows.h>

#include <cstdint>

namespace rt {

class Alarm {
public:
    using Callback = void (*)(void* context);
    Alarm(Callback callback, void* context) : callback_(callback), context_(context) {
        timer_ = CreateThreadpoolTimer(Expire, this, nullptr);
    }
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;
    ~Alarm() {
        if (!timer_) return;
        SetThreadpoolTimer(timer_, nullptr, 0, 0);
        WaitForThreadpoolTimerCallbacks(timer_, TRUE);
        CloseThreadpoolTimer(timer_);
    }

    // Rings `ms` from now, replacing any earlier time.
    void Arm(uint64_t ms) {
        if (!timer_) return;
        // A negative due time counts from now, in units of 100 ns.
        ULARGE_INTEGER due;
        due.QuadPart = ULONGLONG(-int64_t(ms) * 10000);
        FILETIME dueTime = {due.LowPart, due.HighPart};
        SetThreadpoolTimer(timer_, &dueTime, 0, 0);
    }

private:
    static void CALLBACK Expire(PTP_CALLBACK_INSTANCE, void* context, PTP_TIMER) {
        Alarm& alarm = *static_cast<Alarm*>(context);
        alarm.callback_(alarm.context_);
    }

    Callback callback_;
    void* context_;
    PTP_TIMER timer_ = nullptr;
};

}  // namespace rt
