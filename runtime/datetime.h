#pragma once
// Date-times are automation dates: days since 1899-12-30 with the time of day as the fraction. Before
// that day the day number is negative and the time of day is a fraction beyond it, so 1899-12-29 06:00
// is -1.25 and 100-01-01 08:00 is -657434.333...

#include <string_view>

#include "runtime/text.h"

namespace rt {

using DateTime = double;
inline constexpr DateTime kEmptyDate = -657434.0;  // 100-01-01 00:00:00, the lowest date-time
inline constexpr DateTime kMaxDate = 2958465.0;    // 9999-12-31 00:00:00

struct CalendarFields {
    int year = 100, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// False when the fields are no valid date-time: year 100 to 9999, month 1 to 12, a day of that month,
// hour 0 to 23, minute and second 0 to 59.
bool MakeDateTime(const CalendarFields& fields, DateTime* out);

// The calendar fields after rounding to the nearest second. A value outside 100-01-01 00:00:00 to
// 9999-12-31 23:59:59 gives the fields of the nearer end; not-a-number gives 100-01-01 00:00:00.
CalendarFields SplitDateTime(DateTime value);

// Reads year, month, day, hour, minute and second, each field ended by its digit limit or a non-digit,
// with at most one separator skipped between fields (after the second only "秒" or the end may follow).
// Full-width forms are folded first. A text that gives no valid date-time gives kEmptyDate.
DateTime TextToDateTime(std::string_view text);

enum class DateUnit { Hour = 6, Second = 8 };

// Adds the amount of the unit with calendar carry. An amount of 0 returns the value unchanged; otherwise
// the value is first limited to kEmptyDate .. kMaxDate as a number (so 100-01-01 08:00:00, which is
// below kEmptyDate as a number, becomes 100-01-01 00:00:00). The result is not limited.
DateTime AddToDateTime(DateTime value, DateUnit unit, double amount);

// "2012年9月29日13时5分7秒": no leading zeros, and the time of day in the shortest form that loses
// nothing (no seconds when 0, then no minutes, then no hour: midnight gives the date alone).
Text DateTimeToText(DateTime value);

}  // namespace rt
