#include "runtime/datetime.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace rt {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr double kMsPerDay = 86400000.0;
constexpr int64_t kFirstDay = -657434;  // 100-01-01
constexpr int64_t kLastDay = 2958465;   // 9999-12-31

// The unit signs of date-time texts, as code page 936 bytes written out, so that every compiler gives
// the same bytes (clang, which builds the fuzzers, cannot convert literals to GBK).
constexpr std::string_view kYearSign = "\xc4\xea";    // 年
constexpr std::string_view kMonthSign = "\xd4\xc2";   // 月
constexpr std::string_view kDaySign = "\xc8\xd5";     // 日
constexpr std::string_view kHourSign = "\xca\xb1";    // 时
constexpr std::string_view kMinuteSign = "\xb7\xd6";  // 分
constexpr std::string_view kSecondSign = "\xc3\xeb";  // 秒

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Day numbers of the proleptic Gregorian calendar counted from 1899-12-30.
int64_t DayNumber(int64_t year, int month, int day) {
    // Years run from March here, so that a leap day comes last and shifts no later month: January
    // 2012 counts as month 10 of 2011, with March as 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days. 1899-12-30 comes to 4 * 146097 + 109511 = 693899, so its number
    // is 0.
    return era * 146097 + dayOfEra - 693899;
}

void SetDate(int64_t dayNumber, CalendarFields* fields) {
    int64_t z = dayNumber + 693899;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and gives year 399; without the last term it would give 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    fields->day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    fields->month = int(mp < 10 ? mp + 3 : mp - 9);
    fields->year = int(yearOfEra + era * 400 + (fields->month <= 2));
}

// The moment an automation date stands for, in days on a straight line: before day 0 the fraction
// counts forward from the start of its (negative) day.
double LinearDays(DateTime value) {
    if (!std::isfinite(value)) return value;
    // -1.25 splits into day -1 and 0.25, giving -0.75, six hours after that day begins.
    double day = std::trunc(value);
    return day + std::fabs(value - day);
}

// The automation date of a moment given in milliseconds on that line.
DateTime FromLinearMs(double ms) {
    if (!std::isfinite(ms)) return ms;
    // Rounding down keeps the fraction from going negative: -64800000 ms gives day -1 and fraction
    // 0.25, so -1.25.
    double day = std::floor(ms / kMsPerDay);
    double fraction = (ms - day * kMsPerDay) / kMsPerDay;
    return day >= 0 ? day + fraction : day - fraction;
}

}  // namespace

bool MakeDateTime(const CalendarFields& f, DateTime* out) {
    // The month is tested before DaysInMonth uses it as a table index. On failure *out keeps its
    // value.
    if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > DaysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 ||
        f.second < 0 || f.second > 59) {
        return false;
    }
    int64_t seconds =
        DayNumber(f.year, f.month, f.day) * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
    *out = FromLinearMs(double(seconds) * 1000.0);
    return true;
}

CalendarFields SplitDateTime(DateTime value) {
    constexpr double kFirst = double(kFirstDay * kSecondsPerDay);
    constexpr double kLast = double((kLastDay + 1) * kSecondsPerDay - 1);
    if (std::isnan(value)) return CalendarFields{};
    double seconds = std::round(LinearDays(value) * double(kSecondsPerDay));
    // Limited while still a double, since converting one beyond the range of int64_t is undefined.
    int64_t s = int64_t(seconds < kFirst ? kFirst : (seconds > kLast ? kLast : seconds));
    // Division rounded down, so that the second of the day is not negative: -64800 gives day -1
    // and second 21600, 06:00.
    int64_t day = s >= 0 ? s / kSecondsPerDay : -((-s + kSecondsPerDay - 1) / kSecondsPerDay);
    int64_t secondOfDay = s - day * kSecondsPerDay;
    CalendarFields fields;
    SetDate(day, &fields);
    fields.hour = int(secondOfDay / 3600);
    fields.minute = int(secondOfDay / 60 % 60);
    fields.second = int(secondOfDay % 60);
    return fields;
}

DateTime TextToDateTime(std::string_view text) {
    Text folded = FoldFullWidth(text);
    std::string_view s = folded;
    size_t pos = 0;
    auto field = [&](int maxDigits) {
        int value = 0;
        for (int n = 0; n < maxDigits && pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++n) {
            value = value * 10 + (s[pos++] - '0');
        }
        return value;
    };
    auto skipOne = [&](std::string_view unitSign, bool space) {
        for (std::string_view sep : std::initializer_list<std::string_view>{"/", "-", ":", ".", unitSign}) {
            if (s.substr(pos, sep.size()) == sep) {
                pos += sep.size();
                return;
            }
        }
        if (space && pos < s.size() && s[pos] == ' ') ++pos;
    };
    CalendarFields f;
    f.year = field(4);
    skipOne(kYearSign, false);
    f.month = field(2);
    skipOne(kMonthSign, false);
    f.day = field(2);
    skipOne(kDaySign, true);
    f.hour = field(2);
    skipOne(kHourSign, false);
    f.minute = field(2);
    skipOne(kMinuteSign, false);
    f.second = field(2);
    std::string_view rest = s.substr(pos);
    DateTime value = kEmptyDate;
    if ((rest.empty() || rest == kSecondSign) && MakeDateTime(f, &value)) return value;
    return kEmptyDate;
}

DateTime AddToDateTime(DateTime value, DateUnit unit, double amount) {
    if (amount == 0) return value;
    if (!(value >= kEmptyDate)) value = kEmptyDate;  // not-a-number counts as below the range
    if (value > kMaxDate) value = kMaxDate;
    double unitMs = unit == DateUnit::Hour ? 3600000.0 : 1000.0;
    // Whole milliseconds, so that a second added on every tick for months does not drift.
    double ms = std::round(LinearDays(value) * kMsPerDay) + amount * unitMs;
    // Working on the straight line carries across day 0: -1.25 plus 24 hours is -64800000 +
    // 86400000 = 21600000 ms, which gives 0.25.
    return FromLinearMs(std::round(ms));
}

Text DateTimeToText(DateTime value) {
    CalendarFields f = SplitDateTime(value);
    Text text = ConcatText({IntegerToText(f.year), kYearSign, IntegerToText(f.month), kMonthSign,
                            IntegerToText(f.day), kDaySign});
    if (f.second != 0) {
        return ConcatText({text, IntegerToText(f.hour), kHourSign, IntegerToText(f.minute), kMinuteSign,
                           IntegerToText(f.second), kSecondSign});
    }
    if (f.minute != 0)
        return ConcatText({text, IntegerToText(f.hour), kHourSign, IntegerToText(f.minute), kMinuteSign});
    if (f.hour != 0) return ConcatText({text, IntegerToText(f.hour), kHourSign});
    return text;
}

}  // namespace rt
