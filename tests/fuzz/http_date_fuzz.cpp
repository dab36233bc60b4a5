// ParseHttpDate on any header bytes: it never fails unsafely, and an accepted header gives either the
// empty date or a date-time that the calendar fields give back exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "timesync/http_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view header(reinterpret_cast<const char*>(data), size);
    rt::DateTime value = 0;
    if (timesync::ParseHttpDate(header, &value) && value != rt::kEmptyDate) {
        rt::DateTime again = 0;
        if (!rt::MakeDateTime(rt::SplitDateTime(value), &again) || again != value) std::abort();
    }
    return 0;
}
