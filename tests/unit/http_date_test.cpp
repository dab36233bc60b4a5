#include "timesync/http_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace timesync {
namespace {

rt::DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    rt::DateTime value = 0;
    EXPECT_TRUE(rt::MakeDateTime({year, month, day, hour, minute, second}, &value));
    return value;
}

std::optional<rt::DateTime> Parse(std::string_view header) {
    rt::DateTime value = std::numeric_limits<double>::quiet_NaN();
    if (!ParseHttpDate(header, &value)) return std::nullopt;
    return value;
}

TEST(ParseHttpDate, ReadsTheDateOrRefusesIt) {
    const std::optional<rt::DateTime> refused;
    const auto example = std::optional(At(2011, 11, 6, 8, 49, 37));
    const auto empty = std::optional(rt::kEmptyDate);
    struct Case {
        std::string_view header;
        std::optional<rt::DateTime> result;
    } const cases[] = {
        {"Sun, 06 Nov 2011 08:49:37 GMT", example},
        // Spaces: one after GMT adds no piece, a leading one gives an empty weekday.
        {"Sun, 06 Nov 2011 08:49:37 GMT ", example},
        {"Sun, 06 Nov 2011 08:49:37 GMT  ", refused},
        {" 06 Nov 2011 08:49:37 GMT", example},
        {"Sun,  06 Nov 2011 08:49:37 GMT", refused},
        {"Sun, 06 Nov 2011  GMT", At(2011, 11, 6)},  // the empty time piece reads as midnight
        {"Sun,  Nov 2011 08:49:37 GMT", refused},
        {"Sun, 06  2011 08:49:37 GMT", refused},
        {"Sun, 06 Nov  08:49:37 GMT", refused},
        {"", refused},
        // Zone and month: exact bytes only.
        {"Sun, 06 Nov 2011 08:49:37 gmt", refused},
        {"Sun, 06 Nov 2011 08:49:37 UTC", refused},
        {"Sun, 06 nov 2011 08:49:37 GMT", refused},
        {"Sun, 06 NOV 2011 08:49:37 GMT", refused},
        {"Sun, 06 Sept 2011 08:49:37 GMT", refused},
        // Year range 2009 to 5000.
        {"Sun, 06 Nov 2008 08:49:37 GMT", refused},
        {"Fri, 06 Nov 2009 08:49:37 GMT", At(2009, 11, 6, 8, 49, 37)},
        {"Sun, 06 Nov 5000 08:49:37 GMT", At(5000, 11, 6, 8, 49, 37)},
        {"Sun, 06 Nov 5001 08:49:37 GMT", refused},
        {"Sun, 06 Nov 99999999999 08:49:37 GMT", refused},
        {"Sun, 06 Nov Year 08:49:37 GMT", refused},
        // Day range 1 to 31; a day the month lacks passes the test but reads as the empty date.
        {"Sun, 00 Nov 2011 08:49:37 GMT", refused},
        {"Sun, 32 Nov 2011 08:49:37 GMT", refused},
        {"Sun, xx Nov 2011 08:49:37 GMT", refused},
        {"Sun, 31 Feb 2012 08:49:37 GMT", empty},
        {"Sun, 29 Feb 2011 08:49:37 GMT", empty},
        {"Wed, 29 Feb 2012 08:49:37 GMT", At(2012, 2, 29, 8, 49, 37)},
        // The time piece as received.
        {"Sun, 06 Nov 2011 24:00:00 GMT", empty},
        {"Sun, 06 Nov 2011 23:59:60 GMT", empty},
        {"Sun, 06 Nov 2011 08:49 GMT", At(2011, 11, 6, 8, 49)},
        {"Sun, 06 Nov 2011 08:49:37.5 GMT", empty},
        // Year and day enter the date text as received.
        {"Sun, 06 Nov 2011x 08:49:37 GMT", empty},
        {"Sun, 006 Nov 2011 08:49:37 GMT", empty},
        {"Sun, 6 Nov 2011 08:49:37 GMT", example},
        {"Sun, 06 Nov +2011 08:49:37 GMT", empty},
        {"Sun, 06 Nov ２０１１ 08:49:37 GMT", example},  // full-width year
        // The weekday is never examined.
        {"Mon, 06 Nov 2011 08:49:37 GMT", example},
        {"whatever 06 Nov 2011 08:49:37 GMT", example},
        // The other HTTP date forms.
        {"Sunday, 06-Nov-11 08:49:37 GMT", refused},
        {"Sun Nov  6 08:49:37 2011", refused},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.header), c.result) << c.header;
}

TEST(ParseHttpDate, KnowsEveryMonthName) {
    const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        std::string header = std::string("Sun, 01 ") + names[month - 1] + " 2011 12:00:00 GMT";
        EXPECT_EQ(Parse(header), At(2011, month, 1, 12)) << header;
    }
}

}  // namespace
}  // namespace timesync
