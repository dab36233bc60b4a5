#pragma once
// Reading the directory of an icon (.ico) file built into the program, and choosing the image that the
// notification area shows. Portable: the Win32 layer makes the icon from the chosen image's bytes.

#include <cstddef>
#include <string_view>
#include <vector>

namespace ui {

// One image of an icon file: where its bytes lie in the file and what its directory entry records.
struct IconImageRef {
    size_t offset = 0, size = 0;
    int width = 0, height = 0, colorCount = 0, bitCount = 0;  // a recorded width or height of 0 reads 256
};

// Parses an .ico file's directory; false when it is no valid icon file (bounds checked).
bool ParseIconDirectory(std::string_view bytes, std::vector<IconImageRef>* out);

// The image that the tray shows: the first image that is 16 pixels wide and records 16 or more colours;
// without one, the last image. False when there is no usable image.
bool ChooseTrayIconImage(std::string_view bytes, IconImageRef* out);

}  // namespace ui
