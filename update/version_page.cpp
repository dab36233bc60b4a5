#include "update/version_page.h"

#include <cstdint>

namespace update {

rt::Text TextBetweenMarkers(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    int startPos = rt::FindInText(text, startMarker);
    // Without its start marker a field has no content, even where its end marker occurs.
    if (startPos < 0) return rt::Text();
    int64_t first = int64_t(startPos) + int64_t(startMarker.size());
    // The end marker is searched from the beginning of the text, not from the end of the start marker.
    int64_t count = int64_t(rt::FindInText(text, endMarker)) - first;
    if (count <= 0) return rt::Text();
    return rt::MidText(text, int(first), int(count));
}

}  // namespace update
