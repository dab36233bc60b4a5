// The code-page conversions through the Windows functions, with the arguments the program relies on:
// UTF-8 with flags 0, code page 936 with WC_COMPOSITECHECK towards it, and no default character of our
// own. Empty or negative counts fail before the call, as they do on other systems.

#include <windows.h>

#include <climits>
#include <string>

#include "runtime/codepage.h"

namespace rt {
namespace {

constexpr UINT kUtf8 = 65001;
constexpr UINT kGbk = 936;

const wchar_t* Wide(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }
wchar_t* Wide(char16_t* units) { return reinterpret_cast<wchar_t*>(units); }

}  // namespace

int Utf8ToWideUnits(const char* src, int srcBytes, char16_t* dst, int dstUnits) {
    if (srcBytes <= 0 || (dst && dstUnits <= 0)) return 0;
    return MultiByteToWideChar(kUtf8, 0, src, srcBytes, Wide(dst), dst ? dstUnits : 0);
}

int WideUnitsToGbk(const char16_t* src, int srcUnits, char* dst, int dstBytes) {
    if (srcUnits <= 0 || (dst && dstBytes <= 0)) return 0;
    return WideCharToMultiByte(kGbk, WC_COMPOSITECHECK, Wide(src), srcUnits, dst, dst ? dstBytes : 0, nullptr,
                               nullptr);
}

std::u16string GbkToUtf16(std::string_view text) {
    if (text.empty() || text.size() > size_t(INT_MAX)) return {};
    int size = int(text.size());
    int units = MultiByteToWideChar(kGbk, 0, text.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::u16string result(size_t(units), u'\0');
    MultiByteToWideChar(kGbk, 0, text.data(), size, Wide(result.data()), units);
    return result;
}

Text Utf16ToGbk(std::u16string_view text) {
    if (text.empty() || text.size() > size_t(INT_MAX)) return {};
    int size = int(text.size());
    int bytes = WideCharToMultiByte(kGbk, 0, Wide(text.data()), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    Text result(size_t(bytes), '\0');
    WideCharToMultiByte(kGbk, 0, Wide(text.data()), size, result.data(), bytes, nullptr, nullptr);
    return result;
}

}  // namespace rt
