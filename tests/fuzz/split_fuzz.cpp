// SplitText on any text and separator: joining the pieces with the separator gives the text back, less
// one trailing separator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte gives the separator's length (0 to 3), taken from the bytes that follow it.
    size_t sepLength = data[0] % 4;
    if (size < 1 + sepLength) return 0;
    std::string_view separator(reinterpret_cast<const char*>(data + 1), sepLength);
    std::string_view text(reinterpret_cast<const char*>(data + 1 + sepLength), size - 1 - sepLength);
    std::vector<rt::Text> pieces = rt::SplitText(text, separator);
    if (text.empty() != pieces.empty()) std::abort();
    rt::Text joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined.append(separator);
        joined.append(pieces[i]);
    }
    if (joined != text && joined + rt::Text(separator) != text) std::abort();
    return 0;
}
