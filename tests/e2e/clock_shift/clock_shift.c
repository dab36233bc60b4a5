/* Preloaded into one 32-bit wine process: shifts that process's wall clock by ORVANE_CLOCK_SHIFT_NS
 * nanoseconds (a signed decimal), so a test can put the program just before a daylight-saving change
 * without touching the machine's clock. Wine's 32-bit ntdll reads the wall clock through glibc's
 * 64-bit-time entry points, which are the ones replaced here: the system time through
 * __clock_gettime64, and the daylight-saving state of "now" through __time64 (so local time follows
 * the shifted clock too). The monotonic clocks are left alone. Built by tests/e2e/harness.py with
 * gcc -m32. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

struct timespec64 {
    int64_t tv_sec;
    int64_t tv_nsec;
};

static int64_t shift_ns(void) {
    static int read;
    static int64_t shift;
    if (!read) {
        const char *text = getenv("ORVANE_CLOCK_SHIFT_NS");
        shift = text ? strtoll(text, NULL, 10) : 0;
        read = 1;
    }
    return shift;
}

int __clock_gettime64(clockid_t id, struct timespec64 *ts) {
    static int (*real)(clockid_t, struct timespec64 *);
    if (!real) real = (int (*)(clockid_t, struct timespec64 *))dlsym(RTLD_NEXT, "__clock_gettime64");
    if (!real) return -1;
    int result = real(id, ts);
    if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) {
        const int64_t second = 1000000000;
        int64_t ns = ts->tv_sec * second + ts->tv_nsec + shift_ns();
        ts->tv_sec = ns / second;
        ts->tv_nsec = ns % second;
        if (ts->tv_nsec < 0) {
            ts->tv_nsec += second;
            ts->tv_sec -= 1;
        }
    }
    return result;
}

int64_t __time64(int64_t *out) {
    struct timespec64 ts;
    if (__clock_gettime64(CLOCK_REALTIME, &ts) != 0) return -1;
    if (out) *out = ts.tv_sec;
    return ts.tv_sec;
}
