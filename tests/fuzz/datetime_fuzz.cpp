// TextToDateTime on any bytes: the result is the empty date or a date-time of the calendar, and the
// program's own text of that date-time reads back as the same value. The first bytes also serve as a
// date-time and an amount for AddToDateTime and SplitDateTime, which must take any double.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rt::DateTime value = rt::TextToDateTime(text);
    if (value != rt::kEmptyDate) {
        rt::DateTime again = 0;
        if (!rt::MakeDateTime(rt::SplitDateTime(value), &again) || again != value) std::abort();
        if (rt::TextToDateTime(rt::DateTimeToText(value)) != value) std::abort();
    }
    if (size >= 2 * sizeof(double)) {
        double start, amount;
        std::memcpy(&start, data, sizeof start);
        std::memcpy(&amount, data + sizeof start, sizeof amount);
        rt::DateUnit unit = (data[size - 1] & 1) ? rt::DateUnit::Hour : rt::DateUnit::Second;
        rt::DateTimeToText(rt::AddToDateTime(start, unit, amount));
    }
    return 0;
}
