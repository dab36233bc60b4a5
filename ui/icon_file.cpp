#include "ui/icon_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {
namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;

uint32_t U8At(std::string_view b, size_t pos) { return uint8_t(b[pos]); }
uint32_t U16At(std::string_view b, size_t pos) { return U8At(b, pos) | (U8At(b, pos + 1) << 8); }
uint32_t U32At(std::string_view b, size_t pos) { return U16At(b, pos) | (U16At(b, pos + 2) << 16); }

// The colour count of a directory entry is one byte, so images of 256 or more colours record 0 there;
// their bit count then tells how many colours they have. An entry that records neither says nothing
// about its colours and does not count. So a 16-colour (4-bit) image counts, and so do 8-bit and
// 32-bit images, which record 0 colours; icon files put their 16-colour image first for this reason.
bool RecordsSixteenOrMoreColours(const IconImageRef& image) {
    return image.colorCount >= 16 || (image.colorCount == 0 && image.bitCount >= 4);
}

}  // namespace

bool ParseIconDirectory(std::string_view bytes, std::vector<IconImageRef>* out) {
    out->clear();
    if (bytes.size() < kHeaderSize) return false;
    const uint32_t reserved = U16At(bytes, 0);
    const uint32_t type = U16At(bytes, 2);  // 1 icon, 2 cursor
    const size_t count = U16At(bytes, 4);
    if (reserved != 0 || type != 1 || count == 0) return false;
    const size_t directoryEnd = kHeaderSize + count * kEntrySize;
    if (bytes.size() < directoryEnd) return false;

    std::vector<IconImageRef> images;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kHeaderSize + i * kEntrySize;
        IconImageRef image;
        image.width = U8At(bytes, entry) == 0 ? 256 : int(U8At(bytes, entry));
        image.height = U8At(bytes, entry + 1) == 0 ? 256 : int(U8At(bytes, entry + 1));
        image.colorCount = int(U8At(bytes, entry + 2));
        image.bitCount = int(U16At(bytes, entry + 6));
        image.size = U32At(bytes, entry + 8);
        image.offset = U32At(bytes, entry + 12);
        // Each image lies wholly inside the file, after the directory.
        if (image.size == 0 || image.offset < directoryEnd || image.offset > bytes.size() ||
            image.size > bytes.size() - image.offset) {
            return false;
        }
        images.push_back(image);
    }
    *out = std::move(images);
    return true;
}

bool ChooseTrayIconImage(std::string_view bytes, IconImageRef* out) {
    std::vector<IconImageRef> images;
    if (!ParseIconDirectory(bytes, &images)) return false;
    for (const IconImageRef& image : images) {
        if (image.width == 16 && RecordsSixteenOrMoreColours(image)) {
            *out = image;
            return true;
        }
    }
    *out = images.back();
    return true;
}

}  // namespace ui
