#pragma once
// The value of an HTTP Date header ("Sun, 06 Nov 2011 08:49:37 GMT") as a date-time, still in GMT.

#include <string_view>

#include "runtime/datetime.h"

namespace timesync {

// False when the header is refused: not six space-separated pieces, a zone other than "GMT", a year
// outside 2009 to 5000, a month name not in the table, a day outside 1 to 31. Otherwise true, with the
// date-time that the assembled text "year-month-day time" reads as (kEmptyDate when it is no valid
// date-time).
bool ParseHttpDate(std::string_view header, rt::DateTime* out);

}  // namespace timesync
