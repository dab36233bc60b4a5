#pragma once
// The program's default user-interface font.

#include <windows.h>

namespace ui::win32 {

// The default font's height in pixels: 宋体's character height and line height alike.
inline constexpr int kDefaultFontHeight = 12;

// 宋体 at 12 pixels (ASCII 6 pixels wide, Chinese 12), Chinese (GB2312) character set: the font of
// every unit and window that has no font of its own, and of the balloon tips. Given in pixels, not
// points, so the layout's captions fit their rectangles whatever the screen's DPI. Made at first use
// and kept for the program's life.
HFONT DefaultFont();

}  // namespace ui::win32
