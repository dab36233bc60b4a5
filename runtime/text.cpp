#include "runtime/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rt {
namespace {

constexpr bool IsLeadByte(unsigned char b) { return b >= 0x80; }

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Whether pos starts a character, given a character start known at or before it. Every byte after a
// byte below 0x80 starts a character, and within a run of bytes of 0x80 or above the characters start
// at every other byte; so only the length of the run of such bytes right before pos matters, counted
// back to the nearest byte below 0x80 or to the known start. Eight bytes at a time where the byte order
// allows it.
bool IsCharStart(std::string_view text, size_t known, size_t pos) {
    size_t runStart = pos;  // the run of bytes of 0x80 or above is [runStart, pos)
    if constexpr (std::endian::native == std::endian::little) {
        while (runStart >= known + 8) {
            uint64_t block;
            std::memcpy(&block, text.data() + runStart - 8, 8);
            uint64_t lowBytes = ~block & kHighBits;
            if (lowBytes != 0) {
                runStart -= size_t(std::countl_zero(lowBytes) / 8);
                return (pos - runStart) % 2 == 0;
            }
            runStart -= 8;
        }
    }
    while (runStart > known && IsLeadByte(static_cast<unsigned char>(text[runStart - 1]))) --runStart;
    return (pos - runStart) % 2 == 0;
}

// Finds a needle where a character starts. Linear in the length of the text: candidates come from a
// byte search, and each candidate is judged by the bytes back to the previous one at most.
//
// Needles of two bytes or more are searched Horspool-style on byte pairs: the two bytes under the end of
// the needle decide how far it moves. A pair that the needle lacks moves it by its length less one, which
// keeps the search fast even in text made of few distinct bytes.
class CharStartFinder {
public:
    explicit CharStartFinder(std::string_view needle) : needle_(needle) {
        if (needle.size() < 2) return;
        const size_t last = needle.size() - 1;
        shifts_.fill(uint32_t(last));
        // The pair ending at j moves the needle so that this pair comes under its end; pairs further on
        // give smaller moves and win where pairs share a slot.
        for (size_t j = 1; j < last; ++j) shifts_[Slot(needle.data() + j - 1)] = uint32_t(last - j);
        // The slot of the needle's own last pair asks for a comparison; the move after a failed one is what
        // the slot held before.
        uint32_t& endSlot = shifts_[Slot(needle.data() + last - 1)];
        afterMismatch_ = endSlot;
        endSlot = 0;
    }

    // The first match at or after the character start `from`; npos when there is none.
    size_t Find(std::string_view text, size_t from) const {
        if (needle_.empty()) return std::string_view::npos;
        size_t known = from;  // a character start at or before the next candidate
        size_t candidate = from;
        while ((candidate = NextMatch(text, candidate)) != std::string_view::npos) {
            if (IsCharStart(text, known, candidate)) return candidate;
            // The match begins on the second byte of a character, so a character starts right after it.
            known = ++candidate;
        }
        return std::string_view::npos;
    }

private:
    static constexpr size_t kSlots = 2048;
    static size_t Slot(const char* pair) {
        return ((static_cast<unsigned char>(pair[0]) << 3) ^ static_cast<unsigned char>(pair[1])) % kSlots;
    }

    size_t NextMatch(std::string_view text, size_t from) const {
        if (from >= text.size()) return std::string_view::npos;
        if (needle_.size() == 1) return text.find(needle_[0], from);
        const size_t size = needle_.size(), last = size - 1;
        const char* end = text.data() + last - 1;  // the needle's last pair starts here at position 0
        for (size_t pos = from; text.size() - pos >= size;) {
            const uint32_t shift = shifts_[Slot(end + pos)];
            if (shift == last) {
                pos += last;  // the common case, kept apart so that the next step need not wait for it
            } else if (shift != 0) {
                pos += shift;
            } else if (std::memcmp(text.data() + pos, needle_.data(), size) == 0) {
                return pos;
            } else {
                pos += afterMismatch_;
            }
        }
        return std::string_view::npos;
    }

    std::string_view needle_;
    std::array<uint32_t, kSlots> shifts_;
    uint32_t afterMismatch_ = 1;
};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    return pos;
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

// The length of the longest decimal number at the start of text (no sign): digits with an optional
// decimal point and at least one digit, then an exponent when digits follow its sign.
size_t DecimalNumberLength(std::string_view text) {
    size_t pos = SkipDigits(text, 0);
    size_t digits = pos;
    if (pos < text.size() && text[pos] == '.') {
        size_t afterPoint = SkipDigits(text, pos + 1);
        digits += afterPoint - pos - 1;
        pos = afterPoint;
    }
    if (digits == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        size_t end = SkipDigits(text, exp);
        if (end > exp) pos = end;
    }
    return pos;
}

// The value of a decimal number as DecimalNumberLength accepts it (no sign), correctly rounded; infinity
// when it is too large for a double and 0 when too small. The C library reads it, given only digits and
// an exponent: without a decimal point the reading does not depend on the locale's, and the range is
// settled here, so neither the library's range errors nor its other forms (hex, "inf") come into play.
double ReadDecimalNumber(std::string_view number) {
    size_t intEnd = SkipDigits(number, 0);
    size_t fracStart = intEnd, fracEnd = intEnd;
    if (intEnd < number.size() && number[intEnd] == '.') {
        fracStart = intEnd + 1;
        fracEnd = SkipDigits(number, fracStart);
    }
    Text digits;
    digits.reserve(fracEnd);
    digits.append(number.substr(0, intEnd));
    digits.append(number.substr(fracStart, fracEnd - fracStart));
    int64_t exponent = -int64_t(fracEnd - fracStart);  // of the last digit
    if (fracEnd < number.size()) {  // an exponent, which DecimalNumberLength only accepts with digits
        size_t at = fracEnd + 1;
        bool negativeExponent = number[at] == '-';
        if (number[at] == '+' || number[at] == '-') ++at;
        int64_t written = 0;
        for (; at < number.size(); ++at) {
            // Beyond a billion only the sign of the exponent matters.
            if (written < 1000000000) written = written * 10 + (number[at] - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    size_t first = digits.find_first_not_of('0');
    if (first == Text::npos) return 0.0;
    size_t last = digits.find_last_not_of('0');
    exponent += int64_t(digits.size() - 1 - last);
    digits = digits.substr(first, last - first + 1);
    // The first digit stands at 10^magnitude: beyond the largest double (about 1.8e308) or below half the
    // smallest one (about 4.9e-324) the result is settled without the library.
    const int64_t magnitude = exponent + int64_t(digits.size()) - 1;
    if (magnitude > 308) return std::numeric_limits<double>::infinity();
    if (magnitude < -325) return 0.0;
    digits.push_back('e');
    digits.append(std::to_string(exponent));
    return std::strtod(digits.c_str(), nullptr);
}

// A number written by printf with '.' for the decimal point, whatever the C library's locale puts there:
// the point is what stands between the leading digits and the next digit or the exponent.
Text WithDecimalPoint(std::string_view written) {
    size_t start = written.find_first_of("0123456789");
    if (start == std::string_view::npos) return Text(written);  // "inf", "-inf"
    size_t point = SkipDigits(written, start);
    if (point == written.size() || written[point] == 'e' || written[point] == '.') return Text(written);
    size_t after = point;
    while (after < written.size() && !IsDigit(written[after]) && written[after] != 'e') ++after;
    return ConcatText({written.substr(0, point), ".", written.substr(after)});
}

}  // namespace

Text ConcatText(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    Text result;
    result.reserve(size);
    for (std::string_view part : parts) result.append(part);
    return result;
}

std::vector<Text> SplitText(std::string_view text, std::string_view separator) {
    std::vector<Text> pieces;
    if (text.empty()) return pieces;
    const CharStartFinder finder(separator);
    size_t start = 0;
    size_t found;
    while ((found = finder.Find(text, start)) != std::string_view::npos) {
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

int FindInText(std::string_view text, std::string_view needle) {
    size_t found = CharStartFinder(needle).Find(text, 0);
    if (found == std::string_view::npos || found >= size_t(INT_MAX)) return -1;
    return int(found) + 1;
}

Text MidText(std::string_view text, int start, int count) {
    if (start < 1 || size_t(start) > text.size() || count <= 0) return Text();
    return Text(text.substr(size_t(start) - 1, size_t(count)));
}

int TextLength(std::string_view text) { return text.size() > size_t(INT_MAX) ? INT_MAX : int(text.size()); }

int CompareText(std::string_view a, std::string_view b) {
    int order = a.compare(b);  // char_traits<char> compares as unsigned char
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

Text FoldFullWidth(std::string_view text) {
    Text result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[pos]);
        if (!IsLeadByte(lead) || pos + 1 >= text.size()) {
            result.push_back(text[pos++]);
            continue;
        }
        unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            result.push_back(char(trail - 0x80));  // the full-width row mirrors ASCII 0x21..0x7E
        } else if (lead == 0xA1 && trail == 0xA1) {
            result.push_back(' ');
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            result.push_back('*');
        } else {
            result.append(text.substr(pos, 2));
        }
        pos += 2;
    }
    return result;
}

int32_t TextToInteger(std::string_view text) {
    Text folded = FoldFullWidth(text);
    std::string_view s = folded;
    size_t pos = SkipSpace(s, 0);
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    // Accumulated as a magnitude in 64 bits and held at the first value beyond the 32-bit range.
    constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        magnitude = std::min(kLimit, magnitude * 10 + (s[pos] - '0'));
    }
    if (negative) return int32_t(-magnitude);  // -2^31 fits
    return int32_t(std::min(magnitude, int64_t(INT32_MAX)));
}

double TextToNumber(std::string_view text) {
    Text folded = FoldFullWidth(text);
    std::string_view s = folded;
    size_t pos = SkipSpace(s, 0);
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    std::string_view number = s.substr(pos, DecimalNumberLength(s.substr(pos)));
    if (number.empty()) return 0.0;
    double value = ReadDecimalNumber(number);
    return negative ? -value : value;
}

Bytes TextToBytes(std::string_view text) { return Bytes(text.substr(0, text.find('\0'))); }

Text BytesToText(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

Text IntegerToText(int32_t value) {
    char buffer[16];
    return Text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

Text DoubleToText(double value) {
    if (std::isnan(value)) return "nan";
    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%.13g", value);
    if (length <= 0 || size_t(length) >= sizeof buffer) return Text();
    return WithDecimalPoint(std::string_view(buffer, size_t(length)));
}

}  // namespace rt
