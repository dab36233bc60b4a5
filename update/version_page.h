#pragma once
// Fields of the version page: the text between a start marker and an end marker.

#include <string_view>

#include "runtime/text.h"

namespace update {

// The bytes after the first occurrence of the start marker up to the first occurrence of the end marker
// in the whole text. Empty when either marker does not occur, or when the end marker's first occurrence
// does not come after the start marker.
rt::Text TextBetweenMarkers(std::string_view text, std::string_view startMarker, std::string_view endMarker);

}  // namespace update
