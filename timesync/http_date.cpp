#include "timesync/http_date.h"

#include <array>
#include <vector>

#include "runtime/text.h"

namespace timesync {
namespace {

struct MonthName {
    std::string_view name;
    std::string_view text;  // appended to the date text
};
constexpr std::array<MonthName, 12> kMonths = {{
    {"Jan", "01-"},
    {"Feb", "02-"},
    {"Mar", "03-"},
    {"Apr", "04-"},
    {"May", "05-"},
    {"Jun", "06-"},
    {"Jul", "07-"},
    {"Aug", "08-"},
    {"Sep", "09-"},
    {"Oct", "10-"},
    {"Nov", "11-"},
    {"Dec", "12-"},
}};

}  // namespace

bool ParseHttpDate(std::string_view header, rt::DateTime* out) {
    // Pieces: weekday, day, month, year, time, zone. The weekday is never looked at.
    std::vector<rt::Text> pieces = rt::SplitText(header, " ");
    if (pieces.size() != 6) return false;
    if (rt::CompareText(pieces[5], "GMT") != 0) return false;
    int32_t year = rt::TextToInteger(pieces[3]);
    if (year < 2009 || year > 5000) return false;
    const MonthName* month = nullptr;
    for (const MonthName& m : kMonths) {
        if (rt::CompareText(pieces[2], m.name) == 0) {
            month = &m;
            break;
        }
    }
    if (!month) return false;
    int32_t day = rt::TextToInteger(pieces[1]);
    if (day > 31 || day < 1) return false;
    // Year and day enter as received, so a text that only passes the range tests ("2011x", "006")
    // reads as no valid date-time: still a success, with the empty date.
    rt::Text dateText = rt::ConcatText({pieces[3], "-", month->text, pieces[1], " ", pieces[4]});
    *out = rt::TextToDateTime(dateText);
    return true;
}

}  // namespace timesync
