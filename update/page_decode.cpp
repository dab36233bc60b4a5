#include "update/page_decode.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "runtime/codepage.h"

namespace update {
namespace {

// Each step measures first, then converts into a zero-filled block of exactly the measured size; a
// failed measurement gives the empty result. The steps work on UTF-16 units; the byte blocks of the
// interface are their little-endian bytes.

std::u16string Utf8ToUnits(std::string_view utf8) {
    if (utf8.size() > size_t(INT_MAX)) return {};
    int bytes = int(utf8.size());
    int units = rt::Utf8ToWideUnits(utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return {};
    std::u16string wide(size_t(units), u'\0');
    rt::Utf8ToWideUnits(utf8.data(), bytes, wide.data(), units);
    return wide;
}

rt::Text UnitsToLocalText(std::u16string_view wide) {
    if (wide.size() > size_t(INT_MAX)) return {};
    int units = int(wide.size());
    int bytes = rt::WideUnitsToGbk(wide.data(), units, nullptr, 0);
    if (bytes <= 0) return {};
    rt::Bytes block(size_t(bytes), '\0');
    rt::WideUnitsToGbk(wide.data(), units, block.data(), bytes);
    block.resize(std::min(block.size(), block.find('\0')));  // the text ends at a zero character
    return block;
}

}  // namespace

rt::Bytes Utf8ToUtf16(std::string_view utf8) {
    std::u16string wide = Utf8ToUnits(utf8);
    rt::Bytes block(wide.size() * 2, '\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(block.data(), wide.data(), block.size());
    } else {
        for (size_t i = 0; i < wide.size(); ++i) {
            block[2 * i] = char(wide[i] & 0xFF);
            block[2 * i + 1] = char(wide[i] >> 8);
        }
    }
    return block;
}

rt::Text Utf16ToLocalText(std::string_view utf16le) {
    std::u16string wide(utf16le.size() / 2, u'\0');  // an odd last byte is no unit
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(wide.data(), utf16le.data(), wide.size() * 2);
    } else {
        for (size_t i = 0; i < wide.size(); ++i) {
            wide[i] = char16_t(static_cast<unsigned char>(utf16le[2 * i]) |
                               static_cast<unsigned char>(utf16le[2 * i + 1]) << 8);
        }
    }
    return UnitsToLocalText(wide);
}

rt::Text Utf8ToLocalText(std::string_view utf8) { return UnitsToLocalText(Utf8ToUnits(utf8)); }

}  // namespace update
