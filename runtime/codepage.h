#pragma once
// The system's code-page conversions between UTF-8, UTF-16 and code page 936, with the same rules on
// every system: Windows calls the system functions, other systems follow what they do.
//
// The two counting calls measure when dst is null (they return the units or bytes needed) and convert
// otherwise (they return the count written). They return 0 on failure: an empty or negative source
// count, or a destination too small for the whole result (which is then not complete).

#include <string>
#include <string_view>

#include "runtime/text.h"

namespace rt {

// UTF-8 to UTF-16 units (MultiByteToWideChar, code page 65001, flags 0): a malformed sequence becomes
// U+FFFD and the conversion goes on; characters above U+FFFF become surrogate pairs.
int Utf8ToWideUnits(const char* src, int srcBytes, char16_t* dst, int dstUnits);

// UTF-16 units to code page 936 (WideCharToMultiByte, WC_COMPOSITECHECK, no default character of our
// own): a base letter followed by a combining mark is joined into its precomposed letter where one
// exists; a character that code page 936 lacks becomes "?".
int WideUnitsToGbk(const char16_t* src, int srcUnits, char* dst, int dstBytes);

// Whole-text conversions for the system calls that take wide texts (flags 0 in both directions).
std::u16string GbkToUtf16(std::string_view text);
Text Utf16ToGbk(std::u16string_view text);

}  // namespace rt
