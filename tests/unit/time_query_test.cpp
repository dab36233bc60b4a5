// The HTTP time query against the in-memory request object: the request as it is made, the local time
// and the whole seconds of the exchange, and every failure leaving serverTime alone.

#include "timesync/time_query.h"

#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"
#include "runtime/datetime.h"

namespace {

using apptest::Date;

class TimeQueryTest : public ::testing::Test, public apptest::ProgramFixture {
protected:
    // The server answers every request with the header after durationMs.
    void Answer(const std::string& date, uint64_t durationMs) {
        sys.timeServer = [=](const std::string&) { return rt::FakeAnswer{true, date, durationMs}; };
    }
};

TEST_F(TimeQueryTest, TheRequestIsOneSynchronousHeadWithTheFixedTimeoutsAndRedirectsOff) {
    Answer("Sun, 06 Nov 2011 08:49:37 GMT", 10);
    ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.baidu.com"));
    ASSERT_TRUE(timesync::QueryServerTime(program, ""));
    ASSERT_EQ(sys.requests.size(), 2u);
    const rt::RequestRecord& r = sys.requests[0];
    EXPECT_EQ(r.resolve, 5000);
    EXPECT_EQ(r.connect, 5000);
    EXPECT_EQ(r.send, 10000);
    EXPECT_EQ(r.receive, 5000);
    EXPECT_EQ(r.option6, 0);
    EXPECT_EQ(r.method, "HEAD");
    EXPECT_EQ(r.address, "http://www.baidu.com/123.123");
    EXPECT_FALSE(r.async);
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(sys.requests[1].address, "/123.123");  // nothing added for an empty server text
}

// At GMT+8 (the in-memory default zone), with the whole seconds of the exchange added.
TEST_F(TimeQueryTest, ServerTimeIsTheLocalTimePlusTheWholeSecondsOfTheExchange) {
    struct Case {
        const char* date;
        uint64_t durationMs;
        rt::DateTime expected;
    };
    const Case cases[] = {
        {"Sun, 06 Nov 2011 08:49:37 GMT", 350, Date(2011, 11, 6, 16, 49, 37)},
        {"Sun, 06 Nov 2011 08:49:37 GMT", 999, Date(2011, 11, 6, 16, 49, 37)},
        {"Sun, 06 Nov 2011 08:49:37 GMT", 1000, Date(2011, 11, 6, 16, 49, 38)},
        {"Sun, 06 Nov 2011 08:49:37 GMT", 1900, Date(2011, 11, 6, 16, 49, 38)},
        {"Sun, 06 Nov 2011 08:49:37 GMT", 2500, Date(2011, 11, 6, 16, 49, 39)},
        {"Sat, 31 Dec 2011 20:00:00 GMT", 0, Date(2012, 1, 1, 4, 0, 0)},
        {"Sat, 31 Dec 2011 15:59:59 GMT", 1200, Date(2012, 1, 1, 0, 0, 0)},
        // No valid date-time: the empty date, eight hours on, or back at midnight once seconds are added.
        {"Sun, 06 Nov 2011 24:00:00 GMT", 350, rt::AddToDateTime(rt::kEmptyDate, rt::DateUnit::Hour, 8)},
        {"Sun, 06 Nov 2011 24:00:00 GMT", 1500, rt::AddToDateTime(rt::kEmptyDate, rt::DateUnit::Second, 1)},
    };
    for (const Case& c : cases) {
        Answer(c.date, c.durationMs);
        program.v.serverTime = 0;
        EXPECT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com")) << c.date;
        EXPECT_EQ(rt::DateTimeToText(program.v.serverTime), rt::DateTimeToText(c.expected))
            << c.date << " after " << c.durationMs << " ms";
        EXPECT_DOUBLE_EQ(program.v.serverTime, c.expected);
    }
}

TEST_F(TimeQueryTest, AWrapOfTheTickCounterGivesTheSameSeconds) {
    clock.tickBase = 0xFFFFFFFFu - 500;  // the counter wraps 500 ms into the exchange
    Answer("Sun, 06 Nov 2011 08:49:37 GMT", 1900);
    ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com"));
    EXPECT_DOUBLE_EQ(program.v.serverTime, Date(2011, 11, 6, 16, 49, 38));
}

TEST_F(TimeQueryTest, TheMachinesTimeZoneDecidesTheLocalTime) {
    // A central European zone: two hours in summer, one in winter.
    sys.gmtToLocal = [](rt::DateTime gmt) {
        int month = rt::SplitDateTime(gmt).month;
        return rt::AddToDateTime(gmt, rt::DateUnit::Hour, month >= 4 && month <= 10 ? 2 : 1);
    };
    Answer("Wed, 06 Jul 2011 08:49:37 GMT", 1200);
    ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com"));
    EXPECT_DOUBLE_EQ(program.v.serverTime, Date(2011, 7, 6, 10, 49, 38));
    Answer("Sun, 06 Nov 2011 08:49:37 GMT", 0);
    ASSERT_TRUE(timesync::QueryServerTime(program, "http://www.qq.com"));
    EXPECT_DOUBLE_EQ(program.v.serverTime, Date(2011, 11, 6, 9, 49, 37));
}

TEST_F(TimeQueryTest, EveryFailureIsFalseAndLeavesServerTimeUnchanged) {
    const rt::DateTime before = Date(2010, 5, 5, 5, 5, 5);
    program.v.serverTime = before;

    EXPECT_FALSE(timesync::QueryServerTime(program, "http://www.qq.com"));  // no request object

    const rt::FakeAnswer failures[] = {
        {false, "Sun, 06 Nov 2011 08:49:37 GMT", 5000},  // no answer (unreachable, time-out)
        {true, "", 20},                                  // an answer without Date
        {true, "Sun, 06 Nov 2011 08:49:37 UTC", 20},     // a date the parser refuses
        {true, "Sunday, 06-Nov-11 08:49:37 GMT", 20},
    };
    for (const rt::FakeAnswer& failure : failures) {
        sys.timeServer = [=](const std::string&) { return failure; };
        EXPECT_FALSE(timesync::QueryServerTime(program, "http://www.qq.com")) << failure.date;
        EXPECT_EQ(program.v.serverTime, before);
    }
    EXPECT_EQ(sys.requests.size(), 4u);
}

}  // namespace
