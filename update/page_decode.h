#pragma once
// The version page arrives as UTF-8; the program's texts are code page 936. The page goes through UTF-16,
// with the system's conversions.

#include <string_view>

#include "runtime/text.h"

namespace update {

// UTF-16LE units as bytes, two per unit, no terminating unit. Empty input gives no bytes.
rt::Bytes Utf8ToUtf16(std::string_view utf8);
// Code page 936 text of the units in the block (an odd last byte is ignored), up to the first zero
// character.
rt::Text Utf16ToLocalText(std::string_view utf16le);
// Utf16ToLocalText(Utf8ToUtf16(utf8)).
rt::Text Utf8ToLocalText(std::string_view utf8);

}  // namespace update
