// Utf8ToLocalText on any page bytes: the text holds no zero byte, and a page of ASCII without zero
// bytes comes out unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/page_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view page(reinterpret_cast<const char*>(data), size);
    rt::Text text = update::Utf8ToLocalText(page);
    if (text.find('\0') != rt::Text::npos) std::abort();
    bool plain = true;
    for (unsigned char b : page) plain = plain && b != 0 && b < 0x80;
    if (plain && text != page) std::abort();
    if (update::Utf8ToUtf16(page).size() % 2 != 0) std::abort();
    return 0;
}
