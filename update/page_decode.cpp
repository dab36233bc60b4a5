#include "update/page_decode.h"

#include <climits>
#include <string>

#include "runtime/codepage.h"

namespace update {

// Each step measures first, then converts into a zero-filled block of exactly the measured size; a
// failed measurement gives the empty result.

rt::Bytes Utf8ToUtf16(std::string_view utf8) {
    if (utf8.size() > size_t(INT_MAX)) return rt::Bytes();
    int bytes = int(utf8.size());
    int units = rt::Utf8ToWideUnits(utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return rt::Bytes();
    std::u16string wide(size_t(units), u'\0');
    rt::Utf8ToWideUnits(utf8.data(), bytes, wide.data(), units);
    rt::Bytes block(wide.size() * 2, '\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        block[2 * i] = char(wide[i] & 0xFF);
        block[2 * i + 1] = char(wide[i] >> 8);
    }
    return block;
}

rt::Text Utf16ToLocalText(std::string_view utf16le) {
    size_t count = utf16le.size() / 2;  // an odd last byte is no unit
    if (count > size_t(INT_MAX)) return rt::Text();
    std::u16string wide(count, u'\0');
    for (size_t i = 0; i < count; ++i) {
        wide[i] = char16_t(static_cast<unsigned char>(utf16le[2 * i]) |
                           static_cast<unsigned char>(utf16le[2 * i + 1]) << 8);
    }
    int units = int(count);
    int bytes = rt::WideUnitsToGbk(wide.data(), units, nullptr, 0);
    if (bytes <= 0) return rt::Text();
    rt::Bytes block(size_t(bytes), '\0');
    rt::WideUnitsToGbk(wide.data(), units, block.data(), bytes);
    return rt::BytesToText(block);
}

rt::Text Utf8ToLocalText(std::string_view utf8) { return Utf16ToLocalText(Utf8ToUtf16(utf8)); }

}  // namespace update
