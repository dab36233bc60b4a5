/*
 * Checks the conversions between calendar fields, texts and DateTime, a double that counts days
 * from 1899-12-30 with the time of day as its fraction. The MakeDateTime tests pin that number
 * format with literal values; the later tests build most of their expected dates through At, which
 * calls MakeDateTime, so a failure there makes the others unreliable. Refused text comes back as
 * kEmptyDate, the number for 100-01-01. Before 1899-12-30 the fraction still counts forward in
 * time although the number is negative, and many of the cases guard that rule.
 */
#include "runtime/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace rt {
namespace {

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // NaN equals nothing, so if MakeDateTime refuses and leaves the value alone, the caller's
    // comparison fails too. ASSERT cannot be used in a function that returns a value.
    DateTime value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(MakeDateTime({year, month, day, hour, minute, second}, &value))
        << year << "-" << month << "-" << day << " " << hour << ":" << minute << ":" << second;
    return value;
}

// The tuple holds references into f, so it may only be used while f lives.
auto Tie(const CalendarFields& f) { return std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second); }

testing::AssertionResult FieldsAre(const CalendarFields& actual, const CalendarFields& expected) {
    if (Tie(actual) == Tie(expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.year << "-" << actual.month << "-" << actual.day << " "
                                       << actual.hour << ":" << actual.minute << ":" << actual.second;
}

TEST(MakeDateTime, CountsDaysFrom18991230WithNegativeDaysBeforeIt) {
    EXPECT_EQ(At(1899, 12, 30), 0.0);
    EXPECT_EQ(At(1899, 12, 31, 12), 1.5);
    // The day is -1 and the quarter day is taken away from it, not added: 06:00 is -1.25, not
    // -0.75. Within such a day the number falls as time passes.
    EXPECT_EQ(At(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(At(2000, 1, 1, 12), 36526.5);
    EXPECT_EQ(At(100, 1, 1), kEmptyDate);
    EXPECT_EQ(At(9999, 12, 31), kMaxDate);
    // Eight hours are a third of a day, which a double cannot hold exactly, hence the tolerant
    // comparison.
    EXPECT_DOUBLE_EQ(At(100, 1, 1, 8), -657434.0 - 1.0 / 3);
}

// Years run from 100 to 9999. 1900 is no leap year, being divisible by 100 but not by 400; 2000 is
// one.
TEST(MakeDateTime, RefusesFieldsOutsideTheCalendar) {
    const CalendarFields invalid[] = {
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2011, 0, 1, 0, 0, 0},  {2011, 13, 1, 0, 0, 0},
        {2011, 1, 0, 0, 0, 0},  {2011, 4, 31, 0, 0, 0}, {2011, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
        {2011, 1, 1, 24, 0, 0}, {2011, 1, 1, 0, 60, 0}, {2011, 1, 1, 0, 0, 60}, {2011, 1, 1, -1, 0, 0},
    };
    for (const CalendarFields& f : invalid) {
        DateTime value = 0;
        EXPECT_FALSE(MakeDateTime(f, &value)) << f.year << "-" << f.month << "-" << f.day << " " << f.hour;
    }
    // Called only for the expectation inside At: both leap days must be accepted.
    At(2012, 2, 29);
    At(2000, 2, 29);
}

// -0.5 and 0.5 both mean noon on 1899-12-30, as the whole part is 0 in both. Values outside the
// calendar, infinities included, go to its nearest end, and NaN goes to the first moment.
// -657434.33 is 08:00 on the first day, so the lower limit cannot be a plain comparison with
// kEmptyDate.
TEST(SplitDateTime, RoundsToTheNearestSecondAndStaysInTheCalendar) {
    struct Case {
        DateTime value;
        CalendarFields fields;
    } const cases[] = {
        {36526.5 + 0.4 / 86400, {2000, 1, 1, 12, 0, 0}},
        {36526.5 + 0.6 / 86400, {2000, 1, 1, 12, 0, 1}},
        {36526 + 86399.6 / 86400, {2000, 1, 2, 0, 0, 0}},  // rounding carries into the next day
        {-1.25, {1899, 12, 29, 6, 0, 0}},
        {-0.5, {1899, 12, 30, 12, 0, 0}},
        {-657434.0 - 1.0 / 3, {100, 1, 1, 8, 0, 0}},
        {1e9, {9999, 12, 31, 23, 59, 59}},
        {-1e9, {100, 1, 1, 0, 0, 0}},
        {std::numeric_limits<double>::infinity(), {9999, 12, 31, 23, 59, 59}},
        {-std::numeric_limits<double>::infinity(), {100, 1, 1, 0, 0, 0}},
        {std::numeric_limits<double>::quiet_NaN(), {100, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(FieldsAre(SplitDateTime(c.value), c.fields)) << c.value;
    EXPECT_TRUE(FieldsAre(SplitDateTime(At(2011, 11, 6, 8, 49, 37)), {2011, 11, 6, 8, 49, 37}));
}

// The year takes up to four digits and the other fields up to two, each followed by at most one
// separator; missing time fields read as 0. In "20111-06" the year is 2011, the month 1 and the
// day 6. Anything left over after the seconds and their optional 秒 refuses the whole text.
TEST(TextToDateTime, ReadsTheSixFieldsByTheirRules) {
    const DateTime example = At(2011, 11, 6, 8, 49, 37);
    struct Case {
        std::string_view text;
        DateTime value;
    } const cases[] = {
        {"2011-11-06 08:49:37", example},
        {"2011/11/06 08:49:37", example},
        {"2011.11.06.08.49.37", example},
        {"2011:11:06:08:49:37", example},
        {"20111106084937", example},  // digit limits end the fields
        {"2011-11-06 08:49:37秒", example},
        {"2011年11月6日8时49分37秒", example},
        {"2011年11月6日8时49分37", example},
        {"２０１１－１１－０６　08:49:37", example},  // full-width digits, minus signs and ideographic space
        {"2011-11-06", At(2011, 11, 6)},
        {"2011-11-06 ", At(2011, 11, 6)},
        {"2011-11-06 08:49", At(2011, 11, 6, 8, 49)},
        {"2011年11月6日", At(2011, 11, 6)},
        {"2012-02-29", At(2012, 2, 29)},
        {"2000-02-29", At(2000, 2, 29)},
        {"100-1-1 0:0:1", At(100, 1, 1, 0, 0, 1)},
        {"9999-12-31 23:59:59", At(9999, 12, 31, 23, 59, 59)},
        {"20111-06", At(2011, 1, 6)},  // the fifth digit starts the month
        // Not accepted: the empty date.
        {"", kEmptyDate},
        {"abc", kEmptyDate},
        {" 2011-11-06", kEmptyDate},
        {"2011-11-06 24:00:00", kEmptyDate},
        {"2011-11-06 23:59:60", kEmptyDate},
        {"2011-11-06 08:49:37.5", kEmptyDate},
        {"2011-11-06 08:49:37 ", kEmptyDate},
        {"2011-11-06 08:49:37秒x", kEmptyDate},
        {"2011-11-06T08:49:37", kEmptyDate},
        {"2011-11-06  08:49:37", kEmptyDate},  // one separator at most
        {"2011--11-06", kEmptyDate},
        {"2011x-11-06 08:49:37", kEmptyDate},
        {"2011-11-006 08:49:37", kEmptyDate},  // the day reads 00
        {"2011-02-29", kEmptyDate},
        {"1900-02-29", kEmptyDate},
        {"2011-04-31", kEmptyDate},
        {"0099-12-31", kEmptyDate},
        {"2011-13-01", kEmptyDate},
        {"2011-00-01", kEmptyDate},
        {"2011年11月6日 8时", kEmptyDate},  // 日 is the day's separator; the space is not skipped too
    };
    for (const Case& c : cases) EXPECT_EQ(TextToDateTime(c.text), c.value) << c.text;
}

// Adding 1/86400 to the number would go wrong before 1899-12-30: 23:59:59 on the 29th is about
// -1.99999, and the sum would mean 23:59:58. The right result is 0.
TEST(AddToDateTime, CarriesAcrossDaysMonthsAndYears) {
    struct Case {
        DateTime from;
        DateUnit unit;
        double amount;
        DateTime to;
    } const cases[] = {
        {At(2011, 12, 31, 20), DateUnit::Hour, 8, At(2012, 1, 1, 4)},
        {At(2011, 11, 6, 8, 49, 37), DateUnit::Hour, 8, At(2011, 11, 6, 16, 49, 37)},
        {At(2012, 2, 28, 23), DateUnit::Hour, 1, At(2012, 2, 29)},
        {At(2011, 2, 28, 23), DateUnit::Hour, 1, At(2011, 3, 1)},
        {At(2011, 12, 31, 23, 59, 59), DateUnit::Second, 1, At(2012, 1, 1)},
        {At(2012, 1, 1, 4), DateUnit::Hour, -8, At(2011, 12, 31, 20)},
        {At(2011, 1, 1), DateUnit::Hour, 0.5, At(2011, 1, 1, 0, 30)},
        {At(1899, 12, 29, 23, 59, 59), DateUnit::Second, 1, At(1899, 12, 30)},
        {At(1899, 12, 30), DateUnit::Second, -1, At(1899, 12, 29, 23, 59, 59)},
        {At(9999, 12, 31), DateUnit::Hour, 2, At(9999, 12, 31, 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(AddToDateTime(c.from, c.unit, c.amount), c.to) << c.from;
}

TEST(AddToDateTime, LimitsTheInputToThePlatformRangeUnlessTheAmountIs0) {
    const DateTime eightAm = At(100, 1, 1, 8);  // -657434.333..., below kEmptyDate as a number
    EXPECT_EQ(AddToDateTime(kEmptyDate, DateUnit::Hour, 8), eightAm);
    // The input is first raised to 100-01-01 00:00:00, which loses its eight hours, and then the
    // second is added.
    EXPECT_EQ(AddToDateTime(eightAm, DateUnit::Second, 1), At(100, 1, 1, 0, 0, 1));
    // Every further second starts again from 100-01-01 00:00:00.
    EXPECT_EQ(AddToDateTime(AddToDateTime(eightAm, DateUnit::Second, 1), DateUnit::Second, 1),
              At(100, 1, 1, 0, 0, 1));
    EXPECT_EQ(AddToDateTime(-1e9, DateUnit::Second, 1), At(100, 1, 1, 0, 0, 1));
    EXPECT_EQ(AddToDateTime(std::numeric_limits<double>::quiet_NaN(), DateUnit::Second, 1),
              At(100, 1, 1, 0, 0, 1));
    // The upper limit is midnight at the start of 9999-12-31, not the end of that day.
    EXPECT_EQ(AddToDateTime(1e7, DateUnit::Second, 1), At(9999, 12, 31, 0, 0, 1));
    EXPECT_EQ(AddToDateTime(kMaxDate, DateUnit::Hour, 24), kMaxDate + 1);  // the result is not limited

    // An amount of 0 returns the input as it is, before any limiting, even when it is out of range
    // or NaN.
    EXPECT_EQ(AddToDateTime(eightAm, DateUnit::Second, 0), eightAm);
    EXPECT_EQ(AddToDateTime(-1e9, DateUnit::Hour, 0), -1e9);
    EXPECT_TRUE(std::isnan(AddToDateTime(std::numeric_limits<double>::quiet_NaN(), DateUnit::Hour, 0)));
}

TEST(AddToDateTime, DoesNotDriftOverAMillionSeconds) {
    DateTime value = At(2011, 11, 6, 16, 49, 37);
    for (int i = 0; i < 1000000; ++i) value = AddToDateTime(value, DateUnit::Second, 1);
    // A million seconds are 11 days 13:46:40. The exact comparison leaves no room for rounding
    // errors that add up from step to step.
    EXPECT_EQ(value, At(2011, 11, 18, 6, 36, 17));
}

// Zero seconds are dropped, then zero minutes, then a zero hour, but only from the end: 00:00:07
// keeps 0时0分. Fractions round to the nearest second first.
TEST(DateTimeToText, WritesTheShortestTimeOfDayThatLosesNothing) {
    struct Case {
        DateTime value;
        std::string_view text;
    } const cases[] = {
        {At(2012, 9, 29, 13, 5, 7), "2012年9月29日13时5分7秒"},
        {At(2012, 9, 29, 13, 5), "2012年9月29日13时5分"},
        {At(2012, 9, 29, 13), "2012年9月29日13时"},
        {At(2012, 9, 29, 0, 5, 7), "2012年9月29日0时5分7秒"},
        {At(2012, 9, 29, 0, 0, 7), "2012年9月29日0时0分7秒"},
        {At(2012, 9, 29, 13, 0, 7), "2012年9月29日13时0分7秒"},
        {At(2012, 9, 29, 0, 5), "2012年9月29日0时5分"},
        {At(2012, 9, 30), "2012年9月30日"},
        {At(2012, 9, 29, 13, 5, 6) + 0.6 / 86400, "2012年9月29日13时5分7秒"},
        {At(100, 1, 1, 0, 0, 1), "100年1月1日0时0分1秒"},
        {kEmptyDate, "100年1月1日"},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTimeToText(c.value), c.text);
}

}  // namespace
}  // namespace rt
