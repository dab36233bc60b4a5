#pragma once
// The program's built-in pictures and icon files as Win32 objects. Pictures are stored as raw file bytes
// (RCDATA resources) and decoded by the program itself; icon files are handed to the system image by
// image.

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/handle_win32.h"
#include "ui/picture.h"

namespace ui::win32 {

// The bytes of the RCDATA resource `id` of the program's executable; empty when it has none.
std::string ResourceBytes(int id);

// The picture resource `id` decoded; an empty picture when the resource is missing or undecodable.
ui::Picture LoadPicture(int id);

// A 32-bpp top-down DIB section holding the picture with its colours premultiplied by alpha (opaque
// pictures keep their exact colours, so BitBlt shows them as they are; DrawPictureBitmap also honours
// transparency). nullptr for an empty picture or when the system refuses the bitmap.
BitmapHandle BitmapFromPicture(const ui::Picture& picture);

// The picture resource `id` as a bitmap made by BitmapFromPicture, decoded once and kept for the
// program's life: callers never free it. nullptr when the resource is missing or undecodable.
HBITMAP LoadPictureBitmap(int id);

// Draws a 32-bpp premultiplied bitmap into dst at (x, y), scaled to width x height (1:1 when those are
// its own size), blending its transparent parts over what dst holds. False when nothing was drawn.
bool DrawPictureBitmap(HDC dst, int x, int y, int width, int height, HBITMAP bitmap);

// Where a picture goes in a box: centred, never enlarged, shrunk proportionally when it is larger than
// the box in either direction (at least one pixel each way).
RECT FitPictureInBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// An icon made from an .ico file's bytes at size x size pixels: the image of that width with the most
// colours, else the smallest larger one scaled down, else the largest. nullptr when the file holds no
// usable image. The caller owns the icon (DestroyIcon).
HICON IconFromIconFile(std::string_view bytes, int size);

// The icon the notification area shows for an .ico file: the image ui::ChooseTrayIconImage picks, at
// that image's own size. nullptr when there is none. The caller owns the icon (DestroyIcon).
HICON TrayIconFromIconFile(std::string_view bytes);

}  // namespace ui::win32
