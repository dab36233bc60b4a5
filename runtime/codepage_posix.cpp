// The code-page conversions on systems without the Windows functions, following what those functions do
// with the arguments the program passes:
// - UTF-8: a malformed sequence becomes one U+FFFD for its lead byte and the continuation bytes read
//   before it turned out malformed; the byte that showed it starts anew. Nothing stops the conversion.
// - Code page 936: the mapping of Windows for ASCII, the euro sign at 0x80 and every double-byte
//   character, built once from iconv's CP936 (which agrees with Windows on all of these). Windows' own
//   additions are not followed: its private-use mappings of the user-defined areas and its look-alike
//   replacements for characters 936 lacks; such characters become "?", the default character of 936.
//   Bytes that form no character become "?" (a lead byte takes the next byte with it unless that is 0).
// - WC_COMPOSITECHECK: a Latin base letter followed by a combining mark is joined when 936 holds the
//   precomposed letter (the pinyin letters with their tone marks, ü); otherwise both convert separately.

#include <iconv.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>

#include "runtime/codepage.h"

namespace rt {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr uint16_t kNone = 0xFFFF;  // no character: neither a code of 936 nor a unit it decodes to
constexpr char kDefaultChar = '?';

// Code page 936 in both directions: single bytes at their value, double bytes at lead * 256 + trail.
struct Cp936Tables {
    std::array<uint16_t, 0x10000> toUnicode;
    std::array<uint16_t, 0x10000> fromUnicode;
};

std::unique_ptr<Cp936Tables> BuildTables() {
    auto tables = std::make_unique<Cp936Tables>();
    tables->toUnicode.fill(kNone);
    tables->fromUnicode.fill(kNone);
    auto add = [&](uint16_t code, char16_t unit) {
        tables->toUnicode[code] = unit;
        tables->fromUnicode[unit] = code;
    };
    for (uint16_t b = 0; b < 0x80; ++b) add(b, char16_t(b));
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == iconv_t(-1)) return tables;
    auto convert = [&](uint16_t code, int length) {
        char in[2] = {char(code >> 8), char(code & 0xFF)};
        char* inPtr = length == 1 ? in + 1 : in;
        size_t inLeft = size_t(length);
        unsigned char out[4];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (result != size_t(-1) && inLeft == 0 && outLeft == 2) add(code, char16_t(out[0] | (out[1] << 8)));
    };
    convert(0x80, 1);
    for (uint16_t lead = 0x81; lead <= 0xFE; ++lead) {
        for (uint16_t trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F) convert(uint16_t(lead << 8 | trail), 2);
        }
    }
    iconv_close(cd);
    return tables;
}

const Cp936Tables& Tables() {
    static const std::unique_ptr<Cp936Tables> tables = BuildTables();
    return *tables;
}

struct Composition {
    char16_t base, mark, composed;
};
constexpr Composition kCompositions[] = {
    {u'a', 0x0300, 0x00E0},   {u'a', 0x0301, 0x00E1},   {u'a', 0x0304, 0x0101},   {u'a', 0x030C, 0x01CE},
    {u'e', 0x0300, 0x00E8},   {u'e', 0x0301, 0x00E9},   {u'e', 0x0302, 0x00EA},   {u'e', 0x0304, 0x0113},
    {u'e', 0x030C, 0x011B},   {u'i', 0x0300, 0x00EC},   {u'i', 0x0301, 0x00ED},   {u'i', 0x0304, 0x012B},
    {u'i', 0x030C, 0x01D0},   {u'n', 0x0301, 0x0144},   {u'n', 0x030C, 0x0148},   {u'o', 0x0300, 0x00F2},
    {u'o', 0x0301, 0x00F3},   {u'o', 0x0304, 0x014D},   {u'o', 0x030C, 0x01D2},   {u'u', 0x0300, 0x00F9},
    {u'u', 0x0301, 0x00FA},   {u'u', 0x0304, 0x016B},   {u'u', 0x0308, 0x00FC},   {u'u', 0x030C, 0x01D4},
    {0x00FC, 0x0300, 0x01DC}, {0x00FC, 0x0301, 0x01D8}, {0x00FC, 0x0304, 0x01D6}, {0x00FC, 0x030C, 0x01DA},
};

bool IsCombiningMark(char16_t unit) { return unit >= 0x0300 && unit <= 0x036F; }

char16_t Compose(char16_t base, char16_t mark) {
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.mark == mark) return c.composed;
    }
    return 0;
}

// The conversions below hand each unit to `put`: a counter when measuring, a bounded writer when
// converting.

// Counts the units, and writes those that fit when there is a destination. Result() is the value of the
// counting calls: 0 when the destination was too small or the count does not fit an int.
template <typename Unit>
struct Output {
    Unit* dst;
    size_t capacity;
    size_t count = 0;
    void operator()(Unit unit) {
        if (dst && count < capacity) dst[count] = unit;
        ++count;
    }
    int Result() const { return (dst && count > capacity) || count > size_t(INT_MAX) ? 0 : int(count); }
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

template <typename Put>
void DecodeUtf8(const unsigned char* s, size_t n, Put& put) {
    size_t i = 0;
    while (i < n) {
        unsigned char lead = s[i++];
        if (lead < 0x80) {
            put(lead);
            while (i < n && s[i] < 0x80) put(s[i++]);
            continue;
        }
        // The common well-formed three-byte characters (all of U+1000 to U+FFFF but the surrogates), and
        // then the general path.
        if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && i + 1 < n && IsContinuation(s[i]) &&
            IsContinuation(s[i + 1])) {
            put(char16_t((lead & 0x0F) << 12 | (s[i] & 0x3F) << 6 | (s[i + 1] & 0x3F)));
            i += 2;
            continue;
        }
        int more;
        uint32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, cp = lead & 0x07;
        } else {
            put(kReplacement);
            continue;
        }
        bool valid = true;
        for (int k = 0; k < more; ++k) {
            if (i >= n || !IsContinuation(s[i])) {
                valid = false;
                break;
            }
            unsigned char b = s[i++];
            // The first continuation byte already shows an overlong form, a surrogate or a value beyond
            // U+10FFFF.
            if (k == 0 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b >= 0xA0) ||
                           (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b >= 0x90))) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!valid) {
            put(kReplacement);
        } else if (cp >= 0x10000) {
            put(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            put(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
    }
}

template <typename Put>
void EncodeGbk(const char16_t* src, size_t n, bool compositeCheck, Put& put) {
    const Cp936Tables& tables = Tables();
    for (size_t i = 0; i < n; ++i) {
        char16_t unit = src[i];
        if (compositeCheck && i + 1 < n && IsCombiningMark(src[i + 1])) {
            char16_t composed = Compose(unit, src[i + 1]);
            if (composed != 0 && tables.fromUnicode[composed] != kNone) {
                unit = composed;
                ++i;
            }
        }
        uint16_t code = tables.fromUnicode[unit];
        if (code == kNone) {
            put(kDefaultChar);
        } else if (code < 0x100) {
            put(char(code));
        } else {
            put(char(code >> 8));
            put(char(code & 0xFF));
        }
    }
}

template <typename Put>
void DecodeGbk(const unsigned char* s, size_t n, Put& put) {
    const Cp936Tables& tables = Tables();
    size_t i = 0;
    while (i < n) {
        unsigned char lead = s[i++];
        uint16_t unit;
        if (lead < 0x81 || lead > 0xFE) {
            unit = tables.toUnicode[lead];
        } else if (i < n && s[i] != 0) {
            unit = tables.toUnicode[lead << 8 | s[i++]];
        } else {
            unit = kNone;
        }
        put(unit == kNone ? char16_t(kDefaultChar) : char16_t(unit));
    }
}

}  // namespace

int Utf8ToWideUnits(const char* src, int srcBytes, char16_t* dst, int dstUnits) {
    if (srcBytes <= 0 || (dst && dstUnits <= 0)) return 0;
    Output<char16_t> out{dst, dst ? size_t(dstUnits) : 0};
    DecodeUtf8(reinterpret_cast<const unsigned char*>(src), size_t(srcBytes), out);
    return out.Result();
}

int WideUnitsToGbk(const char16_t* src, int srcUnits, char* dst, int dstBytes) {
    if (srcUnits <= 0 || (dst && dstBytes <= 0)) return 0;
    Output<char> out{dst, dst ? size_t(dstBytes) : 0};
    EncodeGbk(src, size_t(srcUnits), true, out);
    return out.Result();
}

std::u16string GbkToUtf16(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    auto put = [&](char16_t unit) { result.push_back(unit); };
    DecodeGbk(reinterpret_cast<const unsigned char*>(text.data()), text.size(), put);
    return result;
}

Text Utf16ToGbk(std::u16string_view text) {
    Text result;
    result.reserve(text.size() * 2);
    auto put = [&](char byte) { result.push_back(byte); };
    EncodeGbk(text.data(), text.size(), false, put);
    return result;
}

}  // namespace rt
