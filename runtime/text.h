#pragma once
// Texts: byte strings in code page 936 (GBK). An absent text is the empty text, and comparisons are exact
// byte comparisons. Wherever characters matter, a byte of 0x80 or above is the first byte of a two-byte
// character and the byte after it belongs to it, so a match or a split can only start where a character
// starts. Lengths and positions count bytes.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using Text = std::string;   // the text ends at its first zero byte wherever it meets the system
using Bytes = std::string;  // a counted byte block; it may hold zero bytes

// The parts joined in the order given.
Text ConcatText(std::initializer_list<std::string_view> parts);

// Every separator ends a piece, and the text before it is a piece even when empty; the rest after the
// last separator is a piece only when it is not empty. The empty text gives no pieces; an empty
// separator gives the whole text as one piece.
std::vector<Text> SplitText(std::string_view text, std::string_view separator);

// The 1-based byte position of the first occurrence of the needle that starts where a character starts;
// -1 when there is none. An empty needle is never found.
int FindInText(std::string_view text, std::string_view needle);

// The count bytes from the 1-based position start, cut at the end of the text; the empty text when start
// is below 1 or beyond the last byte, or when count is 0 or negative.
Text MidText(std::string_view text, int start, int count);

// Lengths and positions are 32-bit: a text longer than 2^31 - 1 bytes, which a 32-bit program cannot hold,
// counts as that long, and a match beyond that position is not found.
int TextLength(std::string_view text);

// Byte-wise, unsigned: 0 when equal, -1 when a sorts before b, 1 after.
int CompareText(std::string_view a, std::string_view b);

// The full-width forms of ASCII (A3A1 to A3FE) and the ideographic space (A1A1) become their ASCII
// characters, and the star signs (A1EE, A1EF) become "*". Other characters stay.
Text FoldFullWidth(std::string_view text);

// After folding: leading white space is skipped, an optional sign is read, then decimal digits up to
// the first other character. No digits give 0; a value beyond the 32-bit range is clamped to it.
int32_t TextToInteger(std::string_view text);

// After folding: leading white space is skipped, then the longest leading decimal number is read
// (optional sign, digits with an optional decimal point, optional exponent). No number gives 0. A value
// too large for a double gives infinity with its sign, one too small 0.
double TextToNumber(std::string_view text);

// The bytes of the text up to its first zero byte.
Bytes TextToBytes(std::string_view text);
// The bytes up to the first zero byte, all of them when none is zero.
Text BytesToText(std::string_view bytes);

// Decimal, "-" before a negative value.
Text IntegerToText(int32_t value);
// The general form with at most 13 significant digits ("%.13g"), the same on every system; infinities
// are "inf" and "-inf", and not-a-number is "nan".
Text DoubleToText(double value);

}  // namespace rt
