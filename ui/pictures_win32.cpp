#include "ui/pictures_win32.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "ui/icon_file.h"

namespace ui::win32 {

std::string ResourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    DWORD size = SizeofResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return {};
    return std::string(static_cast<const char*>(data), size);
}

ui::Picture LoadPicture(int id) {
    std::string bytes = ResourceBytes(id);
    if (bytes.empty()) return {};
    return ui::DecodePicture(bytes);
}

BitmapHandle BitmapFromPicture(const ui::Picture& picture) {
    if (picture.empty() || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return {};
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down, like the decoded rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    // A 32-bpp DIB pixel in memory is B, G, R, A: the same as 0xAARRGGBB in a little-endian word.
    // GdiAlphaBlend wants the colours premultiplied by alpha.
    auto* out = static_cast<uint32_t*>(bits);
    for (uint32_t pixel : picture.pixels) {
        uint32_t a = pixel >> 24;
        if (a == 255) {
            *out++ = pixel;
        } else {
            auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
            *out++ = (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
                     scale(pixel & 0xFF);
        }
    }
    GdiFlush();
    return bitmap;
}

HBITMAP LoadPictureBitmap(int id) {
    // One bitmap per picture for the program's life; a missing picture is remembered as missing.
    static std::unordered_map<int, BitmapHandle> cache;
    auto found = cache.find(id);
    if (found != cache.end()) return found->second.get();
    BitmapHandle bitmap = BitmapFromPicture(LoadPicture(id));
    HBITMAP result = bitmap.get();
    cache.emplace(id, std::move(bitmap));
    return result;
}

bool DrawPictureBitmap(HDC dst, int x, int y, int width, int height, HBITMAP bitmap) {
    BITMAP info = {};
    if (!dst || !bitmap || width <= 0 || height <= 0 || !GetObjectW(bitmap, sizeof(info), &info))
        return false;
    MemoryDc source(CreateCompatibleDC(dst));
    if (!source) return false;
    Selected selected(source.get(), bitmap);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return GdiAlphaBlend(dst, x, y, width, height, source.get(), 0, 0, info.bmWidth, info.bmHeight, blend);
}

RECT FitPictureInBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
    int width = pictureWidth, height = pictureHeight;
    if (width > 0 && height > 0 && (width > boxWidth || height > boxHeight)) {
        // The scale is the smaller of the two ratios; compare them as cross products to stay exact.
        if (int64_t(boxWidth) * height <= int64_t(boxHeight) * width) {
            height = int(std::max<int64_t>(1, int64_t(height) * boxWidth / width));
            width = boxWidth;
        } else {
            width = int(std::max<int64_t>(1, int64_t(width) * boxHeight / height));
            height = boxHeight;
        }
    }
    int left = (boxWidth - width) / 2, top = (boxHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

namespace {

// An icon from one image of an icon file, at width x height (the system scales when they differ from
// the image's own size). CreateIconFromResourceEx reads both DIB images and PNG-compressed ones.
HICON IconFromImage(std::string_view bytes, const ui::IconImageRef& image, int width, int height) {
    if (image.size == 0 || image.offset > bytes.size() || image.size > bytes.size() - image.offset)
        return nullptr;
    // The system call takes a writable pointer; hand it a copy of the image rather than cast const away.
    std::vector<BYTE> data(bytes.begin() + image.offset, bytes.begin() + image.offset + image.size);
    return CreateIconFromResourceEx(data.data(), DWORD(data.size()), TRUE, 0x00030000, width, height,
                                    LR_DEFAULTCOLOR);
}

}  // namespace

HICON IconFromIconFile(std::string_view bytes, int size) {
    std::vector<ui::IconImageRef> images;
    if (size <= 0 || !ui::ParseIconDirectory(bytes, &images) || images.empty()) return nullptr;
    // Rank: the exact width first (more colours better), then the smallest larger width, then the
    // largest smaller one.
    auto better = [size](const ui::IconImageRef& a, const ui::IconImageRef& b) {
        auto rank = [size](const ui::IconImageRef& i) {
            return i.width == size ? 0 : i.width > size ? 1 : 2;
        };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a.width != b.width) return rank(a) == 1 ? a.width < b.width : a.width > b.width;
        return a.bitCount > b.bitCount;
    };
    std::stable_sort(images.begin(), images.end(), better);
    for (const ui::IconImageRef& image : images) {
        if (HICON icon = IconFromImage(bytes, image, size, size)) return icon;
    }
    return nullptr;
}

HICON TrayIconFromIconFile(std::string_view bytes) {
    ui::IconImageRef image;
    if (!ui::ChooseTrayIconImage(bytes, &image)) return nullptr;
    return IconFromImage(bytes, image, image.width, image.height);
}

}  // namespace ui::win32
