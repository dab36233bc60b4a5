// TextBetweenMarkers on any page and markers: a field is the bytes right after the first start marker,
// followed by the end marker's first occurrence; and each first occurrence is the one that a plain walk
// over the page's characters finds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/text.h"
#include "update/version_page.h"

namespace {

int WalkToFirst(std::string_view text, std::string_view needle) {
    if (needle.empty()) return -1;
    for (size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
        if (text.substr(i, needle.size()) == needle) return int(i) + 1;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the markers' lengths (0 to 15), taken from the bytes that follow them.
    size_t startLength = data[0] % 16, endLength = data[1] % 16;
    if (size < 2 + startLength + endLength) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string_view start(bytes + 2, startLength);
    std::string_view end(bytes + 2 + startLength, endLength);
    std::string_view page(bytes + 2 + startLength + endLength, size - 2 - startLength - endLength);
    int startPos = rt::FindInText(page, start), endPos = rt::FindInText(page, end);
    if (startPos != WalkToFirst(page, start) || endPos != WalkToFirst(page, end)) std::abort();
    rt::Text field = update::TextBetweenMarkers(page, start, end);
    if (field.empty()) return 0;
    size_t first = size_t(startPos) - 1 + start.size();
    if (page.substr(first, field.size()) != field || size_t(endPos) - 1 != first + field.size()) std::abort();
    return 0;
}
