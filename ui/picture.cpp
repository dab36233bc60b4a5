#include "ui/picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including their headers
// clang-format on

namespace ui {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

bool SideOk(int64_t side) { return side > 0 && side <= kMaxPictureSide; }

// Little-endian reads at a position that the caller has checked.
uint32_t U16At(std::string_view b, size_t pos) {
    return uint32_t(uint8_t(b[pos])) | (uint32_t(uint8_t(b[pos + 1])) << 8);
}
uint32_t U32At(std::string_view b, size_t pos) { return U16At(b, pos) | (U16At(b, pos + 2) << 16); }

// A bounds-checked cursor over the input: every read fails once the bytes run out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(uint32_t* out) {
        if (pos_ >= bytes_.size()) return false;
        *out = uint8_t(bytes_[pos_++]);
        return true;
    }
    bool U16(uint32_t* out) {
        if (bytes_.size() - pos_ < 2) return false;
        *out = U16At(bytes_, pos_);
        pos_ += 2;
        return true;
    }
    bool Skip(size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    // Appends n bytes to out.
    bool Take(size_t n, std::vector<uint8_t>* out) {
        if (bytes_.size() - pos_ < n) return false;
        out->insert(out->end(), bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
        pos_ += n;
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// GIF: the first frame, with its local or the global colour table, interlacing and transparency.

bool ReadColourTable(Reader& r, int entries, std::vector<uint32_t>* table) {
    table->clear();
    for (int i = 0; i < entries; ++i) {
        uint32_t red, green, blue;
        if (!r.Byte(&red) || !r.Byte(&green) || !r.Byte(&blue)) return false;
        table->push_back(Argb(0xFF, red, green, blue));
    }
    return true;
}

// Data sub-blocks up to the zero-length terminator; appended to out when out is given.
bool ReadSubBlocks(Reader& r, std::vector<uint8_t>* out) {
    for (;;) {
        uint32_t length;
        if (!r.Byte(&length)) return false;
        if (length == 0) return true;
        if (out ? !r.Take(length, out) : !r.Skip(length)) return false;
    }
}

// Variable-length LZW as GIF uses it. Fills `indices` completely or fails; codes after it is full are
// not read. The code table holds at most 4096 entries; once full it is kept until the next clear code.
bool DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, std::vector<uint8_t>* indices) {
    constexpr int kMaxCodes = 4096;
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // Each table entry is an earlier code (always a smaller one) plus one index.
    std::vector<uint16_t> prefix(kMaxCodes);
    std::vector<uint8_t> suffix(kMaxCodes);
    std::vector<uint8_t> first(kMaxCodes);  // the first index of each code's string
    std::vector<uint8_t> string(kMaxCodes + 1);
    for (int code = 0; code < clearCode; ++code) first[code] = uint8_t(code);

    int codeSize = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    size_t in = 0;
    size_t out = 0;
    const size_t total = indices->size();

    while (out < total) {
        while (bitCount < codeSize) {
            if (in >= data.size()) return false;  // the data ended before the picture was complete
            bitBuffer |= uint32_t(data[in++]) << bitCount;
            bitCount += 8;
        }
        const int code = int(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;

        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode) return false;  // the end came before the picture was complete

        int length = 0;
        if (previous < 0) {
            if (code > clearCode) return false;  // after a clear only a single index can follow
            string[length++] = uint8_t(code);
        } else {
            if (code > nextCode) return false;
            // A code not yet in the table stands for the previous string plus that string's first index.
            const bool fresh = code == nextCode;
            int walk = fresh ? previous : code;
            const uint8_t head = first[walk];
            while (walk > endCode) {
                string[length++] = suffix[walk];
                walk = prefix[walk];
            }
            string[length++] = uint8_t(walk);
            std::reverse(string.begin(), string.begin() + length);
            if (fresh) string[length++] = head;
            if (nextCode < kMaxCodes) {
                prefix[nextCode] = uint16_t(previous);
                suffix[nextCode] = head;
                first[nextCode] = first[previous];
                ++nextCode;
                if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
            }
        }
        for (int i = 0; i < length && out < total; ++i) (*indices)[out++] = string[i];
        previous = code;
    }
    return true;
}

Picture DecodeGif(std::string_view bytes) {
    Reader r(bytes);
    uint32_t screenWidth, screenHeight, flags;
    if (!r.Skip(6) || !r.U16(&screenWidth) || !r.U16(&screenHeight) || !r.Byte(&flags) || !r.Skip(2)) {
        return {};
    }
    if (!SideOk(screenWidth) || !SideOk(screenHeight)) return {};
    std::vector<uint32_t> globalTable;
    if ((flags & 0x80) && !ReadColourTable(r, 2 << (flags & 7), &globalTable)) return {};

    int transparent = -1;
    for (;;) {
        uint32_t tag;
        if (!r.Byte(&tag)) return {};
        if (tag == 0x21) {  // extension
            uint32_t label;
            if (!r.Byte(&label)) return {};
            if (label == 0xF9) {  // graphic control: the transparent colour index
                uint32_t size, packed, index;
                if (!r.Byte(&size) || size < 4 || !r.Byte(&packed) || !r.Skip(2) || !r.Byte(&index) ||
                    !r.Skip(size - 4)) {
                    return {};
                }
                transparent = (packed & 1) ? int(index) : -1;
            }
            if (!ReadSubBlocks(r, nullptr)) return {};
            continue;
        }
        if (tag != 0x2C) return {};  // the trailer or anything else before the first image

        uint32_t left, top, width, height, packed, minCodeSize;
        if (!r.U16(&left) || !r.U16(&top) || !r.U16(&width) || !r.U16(&height) || !r.Byte(&packed)) {
            return {};
        }
        if (!SideOk(width) || !SideOk(height)) return {};
        std::vector<uint32_t> localTable;
        if ((packed & 0x80) && !ReadColourTable(r, 2 << (packed & 7), &localTable)) return {};
        const std::vector<uint32_t>& table = (packed & 0x80) ? localTable : globalTable;
        if (table.empty()) return {};
        if (!r.Byte(&minCodeSize) || minCodeSize < 1 || minCodeSize > 8) return {};
        std::vector<uint8_t> data;
        if (!ReadSubBlocks(r, &data)) return {};
        std::vector<uint8_t> indices(size_t(width) * height);
        if (!DecodeLzw(data, int(minCodeSize), &indices)) return {};

        // Rows of an interlaced frame arrive in four passes: every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1.
        std::vector<uint32_t> rowOrder;
        rowOrder.reserve(height);
        if (packed & 0x40) {
            static constexpr uint32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (uint32_t y = kStart[pass]; y < height; y += kStep[pass]) rowOrder.push_back(y);
            }
        } else {
            for (uint32_t y = 0; y < height; ++y) rowOrder.push_back(y);
        }

        // The picture is the logical screen; the frame is placed at its position and clipped to it.
        // Pixels that the frame leaves out, and its transparent pixels, stay transparent.
        Picture picture;
        picture.width = int(screenWidth);
        picture.height = int(screenHeight);
        picture.pixels.assign(size_t(screenWidth) * screenHeight, 0);
        for (uint32_t row = 0; row < height; ++row) {
            const uint32_t y = top + rowOrder[row];
            if (y >= screenHeight) continue;
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t px = left + x;
                if (px >= screenWidth) break;
                const uint8_t index = indices[size_t(row) * width + x];
                if (int(index) == transparent) continue;
                picture.pixels[size_t(y) * screenWidth + px] = index < table.size() ? table[index] : kOpaque;
            }
        }
        return picture;
    }
}

// ---------------------------------------------------------------------------------------------------
// BMP: BITMAPINFOHEADER and its later versions; 1, 4 and 8 bits with a palette, 24 bits, and 32 bits as
// BI_RGB or BI_BITFIELDS. Rows bottom-up, or top-down when the height is negative.

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// One colour channel of a bit-field pixel, scaled to eight bits.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift_;
        }
        max_ = mask;
    }
    bool present() const { return mask_ != 0; }
    uint32_t Get(uint32_t pixel) const {
        return max_ == 0 ? 0 : uint32_t(uint64_t((pixel & mask_) >> shift_) * 255 / max_);
    }

private:
    uint32_t mask_;
    int shift_ = 0;
    uint32_t max_ = 0;
};

Picture DecodeBmp(std::string_view b) {
    constexpr size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 40) return {};
    const uint32_t dataOffset = U32At(b, 10);
    const uint32_t headerSize = U32At(b, 14);
    if (headerSize < 40 || headerSize > b.size() - kFileHeader) return {};
    const int64_t width = int32_t(U32At(b, 18));
    const int64_t rawHeight = int32_t(U32At(b, 22));
    const uint32_t bitCount = U16At(b, 28);
    const uint32_t compression = U32At(b, 30);
    const uint32_t coloursUsed = U32At(b, 46);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -rawHeight : rawHeight;
    if (!SideOk(width) || !SideOk(height)) return {};

    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (paletted || bitCount == 24) {
        if (compression != kBiRgb) return {};
    } else if (bitCount == 32) {
        if (compression != kBiRgb && compression != kBiBitfields) return {};
    } else {
        return {};
    }

    // Bit-field masks: inside the later header versions, or as three masks right after a 40-byte one.
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    size_t afterHeader = kFileHeader + headerSize;
    if (compression == kBiBitfields) {
        const size_t maskPos = kFileHeader + 40;
        const int count = headerSize >= 56 ? 4 : 3;
        if (headerSize == 40) {
            if (b.size() - afterHeader < 12) return {};
            afterHeader += 12;
        } else if (headerSize < 52) {
            return {};
        }
        for (int i = 0; i < count; ++i) masks[i] = U32At(b, maskPos + 4 * size_t(i));
    }

    std::vector<uint32_t> palette;
    if (paletted) {
        const uint32_t maxColours = 1u << bitCount;
        const uint32_t colours = coloursUsed == 0 ? maxColours : coloursUsed;
        if (colours > maxColours || (b.size() - afterHeader) / 4 < colours) return {};
        for (uint32_t i = 0; i < colours; ++i) {
            const size_t pos = afterHeader + 4 * size_t(i);
            palette.push_back(Argb(0xFF, uint8_t(b[pos + 2]), uint8_t(b[pos + 1]), uint8_t(b[pos])));
        }
    }

    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    if (dataOffset > b.size() || (b.size() - dataOffset) / stride < uint64_t(height)) return {};

    Picture picture;
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.resize(size_t(width) * size_t(height));
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlphaByte = false;
    for (int64_t y = 0; y < height; ++y) {
        const size_t row = dataOffset + size_t(stride) * size_t(topDown ? y : height - 1 - y);
        uint32_t* out = &picture.pixels[size_t(y) * size_t(width)];
        for (int64_t x = 0; x < width; ++x) {
            if (paletted) {
                const size_t bit = size_t(x) * bitCount;
                const uint32_t byte = uint8_t(b[row + bit / 8]);
                const uint32_t index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                out[x] = index < palette.size() ? palette[index] : kOpaque;
            } else if (bitCount == 24) {
                const size_t p = row + 3 * size_t(x);
                out[x] = Argb(0xFF, uint8_t(b[p + 2]), uint8_t(b[p + 1]), uint8_t(b[p]));
            } else {
                const uint32_t pixel = U32At(b, row + 4 * size_t(x));
                if (compression == kBiRgb) {
                    // The fourth byte is alpha in files that use it; see below.
                    out[x] = pixel;
                    anyAlphaByte = anyAlphaByte || (pixel >> 24) != 0;
                } else {
                    const uint32_t a = alpha.present() ? alpha.Get(pixel) : 0xFF;
                    out[x] = Argb(a, red.Get(pixel), green.Get(pixel), blue.Get(pixel));
                }
            }
        }
    }
    // A 32-bit BI_RGB file officially leaves the fourth byte unused, and most writers leave it zero:
    // such a picture is opaque. When any pixel sets it, the file carries alpha there.
    if (bitCount == 32 && compression == kBiRgb && !anyAlphaByte) {
        for (uint32_t& pixel : picture.pixels) pixel |= kOpaque;
    }
    return picture;
}

// ---------------------------------------------------------------------------------------------------
// JPEG through libjpeg. Its errors jump back to the decoding function; warnings (a damaged or
// truncated stream, which libjpeg would patch over) count as failures too.

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is also a pointer to this
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;  // counted, never printed
}

void JpegNoOutput(j_common_ptr) {}

// Decodes into *picture. Only objects outside this function change between setjmp and a jump back,
// apart from libjpeg's own state, which jpeg_destroy_decompress releases.
bool DecodeJpegInto(std::string_view bytes, Picture* picture) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegMessage;
    errors.manager.output_message = JpegNoOutput;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SideOk(info.image_width) ||
        !SideOk(info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t width = info.output_width;
    picture->width = int(info.output_width);
    picture->height = int(info.output_height);
    picture->pixels.assign(width * info.output_height, 0);
    // The row buffer comes from libjpeg's pool, which jpeg_destroy_decompress frees on every path.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               JDIMENSION(width * 3), 1);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1) break;
        const JSAMPLE* in = row[0];
        uint32_t* out = &picture->pixels[y * width];
        for (size_t x = 0; x < width; ++x) out[x] = Argb(0xFF, in[3 * x], in[3 * x + 1], in[3 * x + 2]);
    }
    const bool complete = info.output_scanline == info.output_height;
    if (complete) jpeg_finish_decompress(&info);
    const bool clean = complete && errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

Picture DecodeJpeg(std::string_view bytes) {
    Picture picture;
    if (!DecodeJpegInto(bytes, &picture)) return {};
    return picture;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

Picture DecodePicture(std::string_view bytes) {
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return DecodeGif(bytes);
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return DecodeJpeg(bytes);
    if (StartsWith(bytes, "BM")) return DecodeBmp(bytes);
    return {};
}

}  // namespace ui
