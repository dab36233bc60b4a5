#include "timesync/time_query.h"

#include <cstdint>

#include "runtime/datetime.h"
#include "timesync/http_date.h"

namespace timesync {

bool QueryServerTime(ctx::Program& program, const rt::Text& server) {
    std::unique_ptr<rt::TimeRequest> request = program.sys.CreateTimeRequest();
    if (!request) return false;
    request->SetTimeouts(5000, 5000, 10000, 5000);
    request->SetOption(6, 0);  // redirects are not followed: the redirect answer's own Date serves
    request->Open("HEAD", rt::ConcatText({server, "/123.123"}), false);

    uint32_t sentAt = program.sys.TickCount();
    request->Send();
    rt::Text header = request->GetResponseHeader("Date");
    if (header.empty()) return false;
    rt::DateTime gmt = 0;
    if (!ParseHttpDate(header, &gmt)) return false;
    // Unsigned 32-bit subtraction gives the true elapsed time even when the counter wrapped.
    uint32_t elapsedMs = program.sys.TickCount() - sentAt;

    // The local time is converted from the instant of the answer; the seconds are added to both.
    const double elapsedSeconds = elapsedMs / 1000;
    rt::DateTime local = program.sys.GmtToLocal(gmt);
    program.v.serverTime = rt::AddToDateTime(local, rt::DateUnit::Second, elapsedSeconds);
    program.v.serverTimeUtc = rt::AddToDateTime(gmt, rt::DateUnit::Second, elapsedSeconds);
    return true;
}

}  // namespace timesync
