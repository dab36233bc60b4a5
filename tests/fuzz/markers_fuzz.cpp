// TextBetweenMarkers on any page and markers: a field is the bytes right after the first start marker,
// followed by the end marker's first occurrence.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/text.h"
#include "update/version_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the markers' lengths (0 to 15), taken from the bytes that follow them.
    size_t startLength = data[0] % 16, endLength = data[1] % 16;
    if (size < 2 + startLength + endLength) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string_view start(bytes + 2, startLength);
    std::string_view end(bytes + 2 + startLength, endLength);
    std::string_view page(bytes + 2 + startLength + endLength, size - 2 - startLength - endLength);
    rt::Text field = update::TextBetweenMarkers(page, start, end);
    if (field.empty()) return 0;
    size_t first = size_t(rt::FindInText(page, start)) - 1 + start.size();
    if (page.substr(first, field.size()) != field) std::abort();
    if (size_t(rt::FindInText(page, end)) - 1 != first + field.size()) std::abort();
    return 0;
}
