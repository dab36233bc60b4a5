#pragma once
// Decoding of the pictures built into the program (GIF, JPEG and BMP) into plain pixel arrays, which
// the window layer then turns into bitmaps. Portable: no system headers beyond the C++ library.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

struct Picture {
    int width = 0, height = 0;
    // Top-down rows of 0xAARRGGBB; fully opaque unless the file has alpha or a transparent colour.
    std::vector<uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
};

// The largest width or height accepted; larger pictures are refused before anything is allocated.
inline constexpr int kMaxPictureSide = 4096;

// Recognises GIF, JPEG and BMP by their first bytes and decodes the picture (a GIF's first frame).
// Any other input, a damaged or truncated file, or one larger than kMaxPictureSide gives an empty Picture.
Picture DecodePicture(std::string_view bytes);

}  // namespace ui
