#pragma once
// The program's default user-interface font.

#include <windows.h>

namespace ui::win32 {

// The default font's character height in pixels, and the widths of its half-width and full-width
// characters: 宋体 draws every ASCII character in half the width of a Chinese one.
inline constexpr int kDefaultFontHeight = 12;
inline constexpr int kDefaultFontHalfWidth = 6;
inline constexpr int kDefaultFontFullWidth = 12;

// 宋体 at 12 pixels, Chinese (GB2312) character set: the font of every unit and window that has no
// font of its own, and of the balloon tips. Given in pixels, not points, so the layout's captions fit
// their rectangles whatever the screen's DPI. Made at first use and kept for the program's life.
HFONT DefaultFont();

}  // namespace ui::win32
