// The time query, the ticks and the clock setting at both edges of a daylight-saving change, with the
// machine's real time-zone rules (TZ under wine). Only the network, the tick counter and the final call
// that would change the clock are replaced: the instant handed to the clock must be the server's instant
// plus the whole seconds of the exchange and of the ticks, whichever local time the window shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/tick.h"
#include "runtime/datetime.h"
#include "runtime/system_win32.h"
#include "runtime/virtual_clock.h"
#include "timesync/http_date.h"
#include "timesync/set_clock.h"
#include "timesync/time_query.h"
#include "ui/ui_memory.h"

namespace {

// The zones the test knows, recognised by their rules.
enum Zone { kNewYork, kBerlin, kShanghai, kUtc, kZoneCount };

bool CurrentZone(Zone* zone) {
    TIME_ZONE_INFORMATION z;
    if (GetTimeZoneInformation(&z) == TIME_ZONE_ID_INVALID) return false;
    const bool dst = z.DaylightDate.wMonth != 0 && z.DaylightBias != 0;
    if (z.Bias == 300 && dst && z.DaylightBias == -60 && z.DaylightDate.wMonth == 3 &&
        z.StandardDate.wMonth == 11) {
        *zone = kNewYork;
    } else if (z.Bias == -60 && dst && z.DaylightBias == -60 && z.DaylightDate.wMonth == 3 &&
               z.StandardDate.wMonth == 10) {
        *zone = kBerlin;
    } else if (z.Bias == -480 && !dst) {
        *zone = kShanghai;
    } else if (z.Bias == 0 && !dst) {
        *zone = kUtc;
    } else {
        return false;
    }
    return true;
}

class FixedDateRequest : public rt::TimeRequest {
public:
    explicit FixedDateRequest(std::string date) : date_(std::move(date)) {}
    void SetTimeouts(int, int, int, int) override {}
    bool SetOption(int, int) override { return true; }
    void Open(std::string_view, std::string_view, bool) override {}
    void Send() override {}
    rt::Text GetResponseHeader(std::string_view) override { return date_; }

private:
    std::string date_;
};

// The real zone conversion; the answer, the length of the exchange and the clock setting are scripted.
class ZoneSystem : public rt::Win32System {
public:
    std::string date;
    uint32_t exchangeMs = 0;
    std::vector<rt::DateTime> clockSets;

    std::unique_ptr<rt::TimeRequest> CreateTimeRequest() override {
        return std::make_unique<FixedDateRequest>(date);
    }
    // The query reads the counter before sending and after parsing.
    uint32_t TickCount() override { return (reads_++ % 2 == 0) ? 5000 : 5000 + exchangeMs; }
    bool SetSystemClockUtc(rt::DateTime utc) override {
        clockSets.push_back(utc);
        return true;
    }

private:
    uint32_t reads_ = 0;
};

struct EdgeCase {
    const char* what;
    const char* date;
    uint32_t exchangeMs;
    int ticks;                    // between the query and the click on 开始校准
    int offsetHours[kZoneCount];  // local minus UTC at the answer's instant
};

// New York: 2026-03-08 07:00 UTC (02:00 EST becomes 03:00 EDT), 2026-11-01 06:00 UTC (02:00 EDT becomes
// 01:00 EST). Berlin: 2026-03-29 01:00 UTC (02:00 CET becomes 03:00 CEST), 2026-10-25 01:00 UTC (03:00
// CEST becomes 02:00 CET).
const EdgeCase kEdges[] = {
    {"New York, the last second before spring forward",
     "Sun, 08 Mar 2026 06:59:59 GMT",
     300,
     0,
     {-5, 1, 8, 0}},
    {"New York, the first second after spring forward",
     "Sun, 08 Mar 2026 07:00:00 GMT",
     300,
     0,
     {-4, 1, 8, 0}},
    {"New York, the exchange and the wait run across spring forward",
     "Sun, 08 Mar 2026 06:59:58 GMT",
     1500,
     3,
     {-5, 1, 8, 0}},
    {"New York, the first 01:30 of fall back", "Sun, 01 Nov 2026 05:30:00 GMT", 0, 0, {-4, 1, 8, 0}},
    {"New York, the second 01:30 of fall back", "Sun, 01 Nov 2026 06:30:00 GMT", 0, 0, {-5, 1, 8, 0}},
    {"New York, the wait runs across fall back", "Sun, 01 Nov 2026 05:59:59 GMT", 2100, 1, {-4, 1, 8, 0}},
    {"Berlin, the last second before spring forward", "Sun, 29 Mar 2026 00:59:59 GMT", 999, 0, {-4, 1, 8, 0}},
    {"Berlin, the first second after spring forward", "Sun, 29 Mar 2026 01:00:00 GMT", 0, 0, {-4, 2, 8, 0}},
    {"Berlin, the wait runs across spring forward", "Sun, 29 Mar 2026 00:59:57 GMT", 1000, 4, {-4, 1, 8, 0}},
    {"Berlin, the first 02:30 of fall back", "Sun, 25 Oct 2026 00:30:00 GMT", 0, 0, {-4, 2, 8, 0}},
    {"Berlin, the second 02:30 of fall back", "Sun, 25 Oct 2026 01:30:00 GMT", 0, 0, {-4, 1, 8, 0}},
    {"Berlin, the wait runs across fall back", "Sun, 25 Oct 2026 00:59:59 GMT", 1200, 2, {-4, 2, 8, 0}},
};

TEST(Win32TimeZoneChange, TheClockIsSetToTheServersInstantPlusTheElapsedSeconds) {
    Zone zone;
    if (!CurrentZone(&zone)) GTEST_SKIP() << "no expectations for this time zone";
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock clock;
        ui::MemoryUi ui{clock};
        ZoneSystem sys;
        ctx::Program program{ui, sys};
        app::RegisterWindows(program);
        sys.date = c.date;
        sys.exchangeMs = c.exchangeMs;

        ASSERT_TRUE(timesync::QueryServerTime(program, "http://time.example"));
        program.v.serverTimeValid = true;
        for (int tick = 0; tick < c.ticks; ++tick) app::OnClockTimer(program);
        timesync::OnCalibrateButtonClick(program);

        rt::DateTime gmt = 0;
        ASSERT_TRUE(timesync::ParseHttpDate(c.date, &gmt));
        const double elapsed = c.exchangeMs / 1000 + c.ticks;
        ASSERT_EQ(sys.clockSets.size(), 1u);
        EXPECT_EQ(rt::DateTimeToText(sys.clockSets[0]),
                  rt::DateTimeToText(rt::AddToDateTime(gmt, rt::DateUnit::Second, elapsed)));
        // The window's server time is the answer's local time by the rules of that instant, then
        // running one second a tick, whatever the zone's clocks do meanwhile.
        const rt::DateTime local = rt::AddToDateTime(gmt, rt::DateUnit::Hour, c.offsetHours[zone]);
        EXPECT_EQ(rt::DateTimeToText(program.v.serverTime),
                  rt::DateTimeToText(rt::AddToDateTime(local, rt::DateUnit::Second, elapsed)));
    }
}

}  // namespace
