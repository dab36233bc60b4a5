/*
 * Checks that the picture decoder and the icon directory parser accept well-formed files and turn
 * down broken ones. The input is either a file read from the source tree or a byte string built
 * here, such as a hand-written GIF, a BMP or ICO assembled field by field, or a JPEG encoded by
 * libjpeg. Decoded pictures are compared as 0xAARRGGBB pixels stored row by row from the top.
 * Exact colours are used where the file holds them exactly, and brightness limits where only the
 * look matters. Broken inputs are mostly made by changing one thing in a working fixture, so that
 * the rejection can be put down to that change.
 */
#include "ui/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ui/icon_file.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including their headers
// clang-format on

namespace {

// A file that cannot be opened yields an empty string, not an error. Decoding that gives an empty
// picture, so a wrong name shows up as a failed size or emptiness check in the calling test.
std::string ReadPictureFile(const std::string& name) {
    // Binary mode matters on Windows, where text mode would alter line-end bytes inside the
    // picture data.
    std::ifstream file(std::string(ORVANE_SOURCE_DIR) + "/resources/pictures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Taking int lets callers mix characters with values above 0x7F, such as 0x89, without a narrowing
// error where char is signed. Zero bytes are kept, since each value is pushed singly and no C
// string is involved.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// Low byte first, the order that the BMP and ICO fields use: 0x1001 is stored as 01 10. Bits above
// the lowest 16 are dropped.
void Put16(std::string* s, uint32_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// The cast to uint8_t comes first because char may be signed: a byte of 0xFF would otherwise widen
// to 0xFFFFFFFF and swamp the other byte. The caller must make sure that pos + 1 is inside the
// string.
uint32_t Get16(const std::string& s, size_t pos) {
    return uint8_t(s[pos]) | (uint32_t(uint8_t(s[pos + 1])) << 8);
}
uint32_t Get32(const std::string& s, size_t pos) { return Get16(s, pos) | (Get16(s, pos + 2) << 16); }

// Rows follow one another without padding, so in a picture 80 wide the pixel (3, 7) is element
// 563. Neither coordinate is checked; both must lie inside the picture.
uint32_t At(const ui::Picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }
int Red(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) { return c & 0xFF; }
// Needs no mask: the shift is unsigned, so zeros come in from the left and only the top byte
// remains.
int Alpha(uint32_t c) { return c >> 24; }
// The sum of three channels, from 0 to 765, with alpha left out. Limits in the tests are therefore
// written as 3 times a channel average, for example 3 * 245 for nearly white.
int Brightness(uint32_t c) { return Red(c) + Green(c) + Blue(c); }

constexpr uint32_t kWhite = 0xFFFFFFFF;

ui::Picture Decode(const std::string& name) { return ui::DecodePicture(ReadPictureFile(name)); }

// ---------------------------------------------------------------------------------------------------
// The committed pictures

struct PictureFile {
    const char* name;
    int width, height;
};

constexpr PictureFile kPictureFiles[] = {
    {"main_background.gif", 280, 366},  {"clock_dial.jpg", 80, 80},        {"title_clock.bmp", 20, 20},
    {"calibrate_normal.gif", 94, 28},   {"calibrate_hover.gif", 94, 28},   {"calibrate_pressed.gif", 94, 28},
    {"calibrate_disabled.gif", 94, 28}, {"get_time_normal.gif", 94, 28},   {"get_time_hover.gif", 94, 28},
    {"get_time_pressed.gif", 94, 28},   {"get_time_disabled.gif", 94, 28}, {"minimise_normal.bmp", 26, 17},
    {"minimise_hover.bmp", 26, 17},     {"minimise_pressed.bmp", 26, 17},  {"settings_normal.bmp", 27, 17},
    {"settings_hover.bmp", 27, 17},     {"settings_pressed.bmp", 27, 17},  {"close_normal.bmp", 36, 17},
    {"close_hover.bmp", 36, 17},        {"close_pressed.bmp", 36, 17},     {"balloon_icons.bmp", 80, 15},
};

// The expected sizes come from the table above, so a picture redrawn at another size needs its
// entry there changed as well. The same table drives the truncation test further down.
TEST(CommittedPictures, DecodeAtTheirFixedSizes) {
    for (const PictureFile& file : kPictureFiles) {
        SCOPED_TRACE(file.name);
        const ui::Picture picture = Decode(file.name);
        // An assertion and not an expectation: the checks that follow make no sense for an empty
        // picture.
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture.width, file.width);
        EXPECT_EQ(picture.height, file.height);
        ASSERT_EQ(picture.pixels.size(), size_t(file.width) * size_t(file.height));
        // The balloon strip is the exception because its icons have transparent corners, which a
        // later test requires. The other pictures must be opaque in every pixel.
        if (std::string(file.name) != "balloon_icons.bmp") {
            for (uint32_t pixel : picture.pixels) ASSERT_EQ(Alpha(pixel), 0xFF);
        }
    }
}

TEST(CommittedPictures, BackgroundHasTitleStripBodyAndFrame) {
    const ui::Picture bg = Decode("main_background.gif");
    ASSERT_EQ(bg.width, 280);
    // Rows from all four interlace passes: 15 (odd), 28 (4 mod 8), 200 (0 mod 8), 362 (2 mod 4).
    EXPECT_EQ(At(bg, 140, 15), 0xFFFFFBF0u);  // cream title strip
    EXPECT_EQ(At(bg, 20, 4), 0xFFFFFBF0u);
    EXPECT_EQ(At(bg, 140, 28), 0xFFC0DCC0u);  // pale-green line under it
    EXPECT_EQ(At(bg, 140, 200), kWhite);      // body
    EXPECT_EQ(At(bg, 4, 100), kWhite);
    EXPECT_EQ(At(bg, 275, 300), kWhite);
    EXPECT_EQ(At(bg, 140, 359), 0xFFD4DFFFu);  // light-blue strip at the foot
    for (int y : {1, 200, 364}) EXPECT_EQ(At(bg, 0, y), 0xFF557FAAu);
    for (int x : {1, 140, 278}) EXPECT_EQ(At(bg, x, 365), 0xFF557FAAu);
    EXPECT_EQ(At(bg, 279, 200), 0xFF557FAAu);
    // Inside the outer line, three blue lines that grow lighter towards the body, on every side.
    for (auto [x, y, dx, dy] : {std::array{0, 200, 1, 0}, std::array{279, 200, -1, 0},
                                std::array{140, 0, 0, 1}, std::array{140, 365, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << "from " << x << "," << y);
        // Three comparisons cover four neighbouring pixels, the outer line and the three inside
        // it. Each must be brighter than the one before, which also fails if two lines share a
        // colour or one is missing.
        for (int i = 0; i < 3; ++i) {
            const uint32_t outer = At(bg, x + dx * i, y + dy * i);
            const uint32_t inner = At(bg, x + dx * (i + 1), y + dy * (i + 1));
            EXPECT_LT(Brightness(outer), Brightness(inner));
            EXPECT_GT(Blue(inner), Red(inner));
            EXPECT_NE(inner, kWhite);
        }
    }
}

TEST(CommittedPictures, DialLeavesTheHandsRoom) {
    const ui::Picture dial = Decode("clock_dial.jpg");
    ASSERT_EQ(dial.width, 80);
    // White outside the round dial (it lies on the white body), a light-blue ring, a dark centre dot.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{79, 0}, std::pair{0, 79}, std::pair{79, 79}}) {
        EXPECT_GE(Brightness(At(dial, x, y)), 3 * 245);
    }
    EXPECT_GT(Blue(At(dial, 40, 1)), Red(At(dial, 40, 1)) + 20);
    EXPECT_LT(Brightness(At(dial, 40, 40)), 3 * 180);
    // The hands reach out to radius 30: between the centre dot and radius 28, away from the numerals,
    // the face is light everywhere, so that no mark of the dial is taken for a hand.
    for (int angle = 0; angle < 360; angle += 5) {
        // Keeps 20 to 70 degrees of each quarter and skips the zones around the four axes, where
        // 3, 6, 9 and 12 stand on a dial.
        if (angle % 90 < 20 || angle % 90 > 70) continue;
        for (int radius = 4; radius <= 28; ++radius) {
            const double a = angle * 3.14159265 / 180;
            // The conversion to int cuts towards zero, so sampled points are drawn slightly
            // towards the centre and stay within the radius. At 20 degrees and radius 28 the
            // offsets 26.3 and 9.6 become 26 and 9, giving the pixel (66, 49).
            const int x = 40 + int(radius * std::cos(a)), y = 40 + int(radius * std::sin(a));
            ASSERT_GE(Brightness(At(dial, x, y)), 3 * 215) << "angle " << angle << " radius " << radius;
        }
    }
}

TEST(CommittedPictures, ButtonStatesDiffer) {
    for (const std::string set : {"calibrate", "get_time"}) {
        SCOPED_TRACE(set);
        const ui::Picture normal = Decode(set + "_normal.gif");
        const ui::Picture hover = Decode(set + "_hover.gif");
        const ui::Picture pressed = Decode(set + "_pressed.gif");
        const ui::Picture disabled = Decode(set + "_disabled.gif");
        ASSERT_FALSE(normal.empty() || hover.empty() || pressed.empty() || disabled.empty());
        EXPECT_EQ(At(normal, 4, 4), kWhite);
        EXPECT_EQ(At(disabled, 4, 4), kWhite);
        EXPECT_GT(Blue(At(hover, 4, 14)), Red(At(hover, 4, 14)));
        // Together with the next line this fixes the order at one point of the face: pressed is
        // darker than hover, and hover is darker than normal.
        EXPECT_LT(Brightness(At(pressed, 4, 14)), Brightness(At(hover, 4, 14)));
        EXPECT_LT(Brightness(At(hover, 4, 14)), Brightness(At(normal, 4, 14)));
        // Dark words on the enabled faces; only grey on the disabled one, its border grey too.
        auto darkest = [](const ui::Picture& p) {
            int least = 3 * 255;
            for (uint32_t pixel : p.pixels) least = std::min(least, Brightness(pixel));
            return least;
        };
        EXPECT_LT(darkest(normal), 3 * 100);
        EXPECT_GT(darkest(disabled), 3 * 120);
        const uint32_t border = At(disabled, 47, 0);
        EXPECT_TRUE(Red(border) == Green(border) && Green(border) == Blue(border) && border != kWhite);
    }
    // Guards against the same artwork being stored under both button names, which the checks
    // inside the loop would not notice.
    EXPECT_NE(Decode("calibrate_normal.gif").pixels, Decode("get_time_normal.gif").pixels);
}

TEST(CommittedPictures, TitleButtons) {
    const ui::Picture closeNormal = Decode("close_normal.bmp");
    const ui::Picture closeHover = Decode("close_hover.bmp");
    const ui::Picture closePressed = Decode("close_pressed.bmp");
    EXPECT_GT(Blue(At(closeNormal, 4, 8)), 200);  // pale face
    EXPECT_GT(Red(At(closeHover, 4, 8)), 200);    // orange-red face
    EXPECT_LT(Green(At(closeHover, 4, 8)), 140);
    EXPECT_LT(Brightness(At(closePressed, 4, 8)), Brightness(At(closeHover, 4, 8)));

    // The minimise bar sits one row lower when pressed.
    auto lowestDarkRow = [](const ui::Picture& p) {
        int lowest = -1;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 4; x < p.width - 4; ++x) {
                if (Brightness(At(p, x, y)) < 3 * 100) lowest = y;
            }
        }
        return lowest;
    };
    const int normalRow = lowestDarkRow(Decode("minimise_normal.bmp"));
    // Besides placing the bar in the lower half of the 17 rows, this rules out the -1 that means
    // no bar was found.
    EXPECT_GT(normalRow, 8);
    EXPECT_EQ(lowestDarkRow(Decode("minimise_pressed.bmp")), normalRow + 1);
}

TEST(CommittedPictures, TitleClockAndBalloonStrip) {
    const ui::Picture clock = Decode("title_clock.bmp");
    EXPECT_EQ(At(clock, 0, 0), kWhite);
    EXPECT_EQ(At(clock, 19, 19), kWhite);
    EXPECT_LT(Brightness(At(clock, 10, 10)), 3 * 120);  // the hands meet in the middle

    const ui::Picture strip = Decode("balloon_icons.bmp");
    // The strip holds five icons side by side, 16 pixels apart, in a picture 80 wide. Each is
    // probed at its top left corner and near the bottom of its middle column.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Alpha(At(strip, 16 * i, 0)), 0);  // corners stay transparent
        // Stricter than the alpha check: the colour bytes of a transparent pixel must be zero too.
        EXPECT_EQ(At(strip, 16 * i, 0), 0u);
        EXPECT_EQ(Alpha(At(strip, 16 * i + 8, 13)), 0xFF);
    }
    // The first picture is the information sign: a white "i" on a blue disc.
    EXPECT_GT(Blue(At(strip, 3, 7)), Red(At(strip, 3, 7)) + 80);
    EXPECT_EQ(Alpha(At(strip, 3, 7)), 0xFF);
    EXPECT_GE(Brightness(At(strip, 8, 9)), 3 * 240);
}

// ---------------------------------------------------------------------------------------------------
// Small fixtures for what the committed pictures do not use

// A 3 x 2 GIF: four-colour global table (red, green, blue, white), colour 1 transparent, not interlaced;
// indices 0 1 2 / 2 1 0 in a 2-bit LZW stream.
const std::string kTransparentGif =
    Bytes({'G',  'I', 'F', '8', '9',  'a',  3,    0,    2,    0,    0x81, 0,    0,    0xFF, 0,    0, 0,
           0xFF, 0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4,    1,    0,    0,    1,    0, 0x2C,
           0,    0,   0,   0,   3,    0,    2,    0,    0,    2,    4,    0x44, 0x24, 0x01, 0x05, 0, 0x3B});

// The two pixels with index 1 must come out as 0, not as green with zero alpha. The second row is
// the first one reversed, so a mix-up of rows or columns would also change the result.
TEST(GifDecoder, TransparentIndexGivesAlphaZero) {
    const ui::Picture p = ui::DecodePicture(kTransparentGif);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFFFF0000, 0, 0xFF0000FF, 0xFF0000FF, 0, 0xFFFF0000}));
}

// A BMP file with a 40-byte header; `extra` (bit-field masks or palette) follows the header, then the
// pixel rows exactly as given. A palette of fewer colours than the bit count allows is given by
// `coloursUsed`; 0 means the full palette.
std::string MakeBmp(int32_t width, int32_t height, int bitCount, uint32_t compression,
                    const std::string& extra, const std::string& rows, uint32_t coloursUsed = 0) {
    std::string s = "BM";
    // The pixel rows begin after the 14-byte file header, the 40-byte info header and whatever
    // extra holds. With kPalette4 that is 14 + 40 + 16 = 70.
    const uint32_t offset = 14 + 40 + uint32_t(extra.size());
    Put32(&s, offset + uint32_t(rows.size()));
    Put32(&s, 0);
    Put32(&s, offset);
    Put32(&s, 40);
    // Negative sizes pass through the cast unchanged in their bits, so a height of -2 is written
    // as 0xFFFFFFFE. In a BMP a negative height means that the top row is stored first.
    Put32(&s, uint32_t(width));
    Put32(&s, uint32_t(height));
    Put16(&s, 1);
    Put16(&s, uint32_t(bitCount));
    Put32(&s, compression);
    Put32(&s, uint32_t(rows.size()));
    Put32(&s, 2835);
    Put32(&s, 2835);
    Put32(&s, coloursUsed);
    Put32(&s, 0);
    return s + extra + rows;
}

// Palette of four: red, green, blue, white (stored blue, green, red, unused).
const std::string kPalette4 = Bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});

TEST(BmpDecoder, FormatsAndRowOrders) {
    struct Case {
        const char* what;
        std::string file;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    std::string masks;
    // Written in the order red, green, blue, as the bit-field layout requires. No mask covers the
    // top byte, which is why the 0x40 in the last case is ignored and the pixel is opaque.
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) Put32(&masks, m);
    // Rows are padded to four bytes, and packed pixels start at the high bits: 0x12 0x30 gives the
    // 4-bit indices 1, 2, 3, and 0xA0 0xC0 gives 1 0 1 0 0 0 0 0 1 1. In 32-bit files without
    // masks, the fourth byte counts as alpha only if some pixel has it non-zero. All zeros means
    // an opaque picture, but a single 0x80 makes the zero beside it truly transparent.
    const Case cases[] = {
        {"8 bits, top-down",
         MakeBmp(2, -2, 8, 0, kPalette4, Bytes({0, 1, 0, 0, 2, 3, 0, 0}), 4),
         2,
         2,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kWhite}},
        {"8 bits, bottom-up",
         MakeBmp(2, 2, 8, 0, kPalette4, Bytes({0, 1, 0, 0, 2, 3, 0, 0}), 4),
         2,
         2,
         {0xFF0000FF, kWhite, 0xFFFF0000, 0xFF00FF00}},
        {"4 bits, palette size given",
         MakeBmp(3, 1, 4, 0, kPalette4, Bytes({0x12, 0x30, 0, 0}), 4),
         3,
         1,
         {0xFF00FF00, 0xFF0000FF, kWhite}},
        {"1 bit across a byte",
         MakeBmp(10, 1, 1, 0, kPalette4.substr(0, 8), Bytes({0xA0, 0xC0, 0, 0})),
         10,
         1,
         {0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
          0xFF00FF00, 0xFF00FF00}},
        {"index beyond the palette is black",
         MakeBmp(2, 1, 8, 0, kPalette4, Bytes({3, 9, 0, 0}), 4),
         2,
         1,
         {kWhite, 0xFF000000}},
        {"24 bits, padded rows, bottom-up",
         MakeBmp(3, 2, 24, 0, "",
                 Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0})),
         3,
         2,
         {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}},
        {"32 bits without alpha bytes is opaque",
         MakeBmp(2, 1, 32, 0, "", Bytes({1, 2, 3, 0, 4, 5, 6, 0})),
         2,
         1,
         {0xFF030201, 0xFF060504}},
        {"32 bits with alpha bytes keeps them",
         MakeBmp(2, 1, 32, 0, "", Bytes({1, 2, 3, 0x80, 4, 5, 6, 0})),
         2,
         1,
         {0x80030201, 0x00060504}},
        {"32 bits, bit fields after the header",
         MakeBmp(1, 1, 32, 3, masks, Bytes({1, 2, 3, 0x40})),
         1,
         1,
         {0xFF030201}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Picture p = ui::DecodePicture(c.file);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.pixels, c.pixels);
    }
}

// ---------------------------------------------------------------------------------------------------
// Inputs that give an empty picture

std::string WithJpegSize(std::string jpeg, int width, int height) {
    // Looks for the frame header, a marker FF C0 to FF CF other than FF C4, which holds Huffman
    // tables. After the marker come two length bytes and one precision byte, then height and width
    // with the high byte first, hence the offsets 5 to 8. For 800 the two bytes are 03 20. The
    // result is empty if no such marker is found.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (uint8_t(jpeg[i]) == 0xFF && (uint8_t(jpeg[i + 1]) & 0xF0) == 0xC0 &&
            uint8_t(jpeg[i + 1]) != 0xC4) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    return {};
}

// A plain grey JPEG of the given size, written with libjpeg.
std::string EncodeJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so no failure is
    // returned from here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory and enlarges it as needed. Both
    // variables have their final values only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Must come after the input colour space is set, since the defaults are derived from it.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3, 128);
    // The same row is written each time; jpeg_write_scanlines advances next_scanline, which ends
    // the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer. It is copied here and then
    // freed with free, as it came from malloc.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

TEST(PictureDecoder, SizeLimit) {
    const ui::Picture widest = ui::DecodePicture(EncodeJpeg(ui::kMaxPictureSide, 2));
    EXPECT_EQ(widest.width, ui::kMaxPictureSide);
    EXPECT_EQ(widest.pixels.size(), size_t(ui::kMaxPictureSide) * 2);
    EXPECT_TRUE(ui::DecodePicture(EncodeJpeg(ui::kMaxPictureSide + 1, 2)).empty());
    EXPECT_TRUE(ui::DecodePicture(EncodeJpeg(2, ui::kMaxPictureSide + 1)).empty());

    // 8-bit rows: as many bytes as pixels, rounded up to whole four-byte units.
    const int limit = ui::kMaxPictureSide;
    // The pixel data has exactly the length the header calls for, 4096 bytes here, 4100 for 4097
    // pixels and 4 bytes for each of 4097 rows. A rejection therefore comes from the side length
    // and not from missing data. The last case shows that the limit holds for top-down files,
    // whose height is negative.
    EXPECT_FALSE(ui::DecodePicture(MakeBmp(limit, 1, 8, 0, kPalette4, std::string(4096, '\0'), 4)).empty());
    EXPECT_TRUE(
        ui::DecodePicture(MakeBmp(limit + 1, 1, 8, 0, kPalette4, std::string(4100, '\0'), 4)).empty());
    EXPECT_TRUE(
        ui::DecodePicture(MakeBmp(1, -(limit + 1), 8, 0, kPalette4, std::string(4 * 4097, '\0'), 4)).empty());

    std::string gif = kTransparentGif;  // the logical screen 4097 wide
    // Bytes 6 and 7 hold the screen width, low byte first, so 4097 becomes 01 10. The frame itself
    // stays 3 wide, which shows that the screen size alone is enough for rejection.
    gif[6] = char((limit + 1) & 0xFF);
    gif[7] = char((limit + 1) >> 8);
    EXPECT_TRUE(ui::DecodePicture(gif).empty());
    gif[6] = char(limit & 0xFF);
    gif[7] = char(limit >> 8);
    EXPECT_FALSE(ui::DecodePicture(gif).empty());
}

TEST(PictureDecoder, RejectsBrokenInput) {
    std::string gifShortData = kTransparentGif;
    gifShortData[40] = 3;  // the frame claims three rows; the data holds two
    // Neither a global table nor one of the frame's own.
    const std::string gifNoTable =
        kTransparentGif.substr(0, 10) + '\0' + kTransparentGif.substr(11, 2) + kTransparentGif.substr(25);
    std::string gifBadCode = kTransparentGif;
    gifBadCode[45] = char(0x7C);  // the first code after the clear code is 7, which is no single index
    // The cut falls after the first data byte of a block that announces four, so the stream stops
    // before its end code.
    std::string gifUnfinished = kTransparentGif.substr(0, kTransparentGif.size() - 5);

    // Two rows of two pixels, each padded to four bytes. Dropping the last byte removes only
    // padding, and the file must still be refused.
    const std::string pixels8 = Bytes({0, 1, 0, 0, 2, 3, 0, 0});
    const std::string jpeg = ReadPictureFile("clock_dial.jpg");
    // The BMP cases vary the accepted 2 x 2 file checked at the end of this test. INT32_MIN has
    // its own case because its magnitude does not fit in an int32_t, so a plain negation would
    // overflow. The 16-bit case has enough data for its rows, which leaves the format as the
    // reason for refusal.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"GIF signature only", "GIF89a"},
        {"BMP signature only", "BM"},
        {"JPEG signature only", Bytes({0xFF, 0xD8, 0xFF})},
        {"GIF data for fewer rows than the frame", gifShortData},
        {"GIF without colour table", gifNoTable},
        {"GIF code not in the table", gifBadCode},
        {"GIF data cut", gifUnfinished},
        {"BMP of zero width", MakeBmp(0, 2, 8, 0, kPalette4, pixels8, 4)},
        {"BMP height INT32_MIN", MakeBmp(2, INT32_MIN, 8, 0, kPalette4, pixels8, 4)},
        {"BMP rows cut by one byte", MakeBmp(2, 2, 8, 0, kPalette4, pixels8.substr(0, 7), 4)},
        {"BMP palette larger than the bit count allows", MakeBmp(2, 2, 1, 0, kPalette4, pixels8, 4)},
        {"BMP 16 bits", MakeBmp(2, 2, 16, 0, "", pixels8)},
        {"BMP run-length compressed", MakeBmp(2, 2, 8, 1, kPalette4, pixels8, 4)},
        {"BMP bit fields missing", MakeBmp(1, 1, 32, 3, "", "")},
        {"JPEG claiming a size its data does not fill", WithJpegSize(jpeg, 800, 800)},
        {"JPEG without its last byte", jpeg.substr(0, jpeg.size() - 1)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(ui::DecodePicture(bytes).empty());
    }
    // Sanity of the fixtures that the cases change: unchanged, they decode.
    EXPECT_FALSE(ui::DecodePicture(kTransparentGif).empty());
    EXPECT_FALSE(ui::DecodePicture(MakeBmp(2, 2, 8, 0, kPalette4, pixels8, 4)).empty());
    // Writes the real size back, so the file is unchanged if the frame header was found. Otherwise
    // WithJpegSize would return an empty string, and the 800 x 800 case would pass for the wrong
    // reason.
    EXPECT_FALSE(ui::DecodePicture(WithJpegSize(jpeg, 80, 80)).empty());
}

TEST(PictureDecoder, TruncatedCommittedPicturesAreEmpty) {
    for (const PictureFile& file : kPictureFiles) {
        SCOPED_TRACE(file.name);
        const std::string bytes = ReadPictureFile(file.name);
        // Without this a missing file would pass, because an empty string also decodes to an empty
        // picture.
        ASSERT_FALSE(bytes.empty());
        // The first length ends inside the 54 bytes of a BMP's headers; the other two lose half
        // and a tenth of the file.
        for (size_t length : {size_t(30), bytes.size() / 2, bytes.size() * 9 / 10}) {
            EXPECT_TRUE(ui::DecodePicture(bytes.substr(0, length)).empty()) << "cut to " << length;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Icon files

struct EntrySpec {
    int width, colorCount, bitCount;
};

// An icon file whose images are eight placeholder bytes each.
std::string MakeIco(const std::vector<EntrySpec>& entries) {
    std::string s;
    Put16(&s, 0);
    Put16(&s, 1);
    Put16(&s, uint32_t(entries.size()));
    // Images start after the 6-byte header and the 16-byte entries. With three entries the first
    // lies at 54, the next at 62 and 70.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const EntrySpec& e : entries) {
        // Width and height are one byte each in the directory, so 256 is stored as 0. Both get the
        // same value, as the images are square.
        s.push_back(char(e.width % 256));
        s.push_back(char(e.width % 256));
        s.push_back(char(e.colorCount));
        s.push_back(0);
        Put16(&s, 1);
        Put16(&s, uint32_t(e.bitCount));
        Put32(&s, 8);
        Put32(&s, offset);
        offset += 8;
    }
    return s + std::string(8 * entries.size(), 'x');
}

TEST(IconFile, ProgramIconHasTwelveImagesAndTheTrayGetsTheSixteenColourOne) {
    const std::string ico = ReadPictureFile("program.ico");
    std::vector<ui::IconImageRef> images;
    ASSERT_TRUE(ui::ParseIconDirectory(ico, &images));
    ASSERT_EQ(images.size(), 12u);
    // Images are taken in file order: the loops expect all four sizes at 4 bits, then at 8, then
    // at 32.
    size_t i = 0;
    for (int bits : {4, 8, 32}) {
        for (int size : {16, 24, 32, 48}) {
            SCOPED_TRACE(testing::Message() << size << " px, " << bits << " bits");
            const ui::IconImageRef& image = images[i++];
            EXPECT_EQ(image.width, size);
            EXPECT_EQ(image.height, size);
            EXPECT_EQ(image.bitCount, bits);
            EXPECT_EQ(image.colorCount, bits == 4 ? 16 : 0);
            // A DIB image: BITMAPINFOHEADER of twice the height (colours and mask), palette, both bitmaps.
            ASSERT_GE(image.size, 40u);
            EXPECT_EQ(Get32(ico, image.offset), 40u);
            EXPECT_EQ(int32_t(Get32(ico, image.offset + 4)), size);
            EXPECT_EQ(int32_t(Get32(ico, image.offset + 8)), 2 * size);
            EXPECT_EQ(int(Get16(ico, image.offset + 14)), bits);
            // Four bytes per palette colour: 64 for 4 bits and 1024 for 8 bits. 32-bit images have
            // no palette.
            const size_t palette = bits <= 8 ? 4u << bits : 0;
            // Both bitmaps round their rows up to four bytes. For 16 pixels at 4 bits that is 8
            // bytes a row, 128 in all, and the one-bit mask takes 4 a row, 64 in all. With header
            // and palette the image comes to 40 + 64 + 128 + 64 = 296 bytes.
            const size_t colourRows = size_t((size * bits + 31) / 32 * 4) * size;
            const size_t maskRows = size_t((size + 31) / 32 * 4) * size;
            EXPECT_EQ(image.size, 40 + palette + colourRows + maskRows);
        }
    }

    ui::IconImageRef tray;
    ASSERT_TRUE(ui::ChooseTrayIconImage(ico, &tray));
    EXPECT_EQ(tray.offset, images[0].offset);
    EXPECT_EQ(tray.width, 16);
    EXPECT_EQ(tray.colorCount, 16);
    EXPECT_EQ(tray.bitCount, 4);
    // Its mask leaves the corners transparent and the clock's centre opaque (rows stored bottom-up).
    const size_t mask = tray.offset + 40 + 64 + 8 * 16;
    // A set bit means transparent, and the leftmost pixel is the highest bit of its byte. For (9,
    // 9) the row is 15 - 9 = 6, so the bit is number 6 of byte 4 * 6 + 1 = 25.
    auto masked = [&](int x, int y) {
        return (uint8_t(ico[mask + 4 * size_t(15 - y) + x / 8]) >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(masked(0, 15), 1);
    EXPECT_EQ(masked(15, 0), 1);
    EXPECT_EQ(masked(9, 9), 0);
}

TEST(IconFile, UpdateIconHasFiveImagesWithTheLargestAsPng) {
    const std::string ico = ReadPictureFile("update.ico");
    std::vector<ui::IconImageRef> images;
    ASSERT_TRUE(ui::ParseIconDirectory(ico, &images));
    ASSERT_EQ(images.size(), 5u);
    const int sizes[] = {256, 48, 32, 24, 16};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(images[i].width, sizes[i]);
        EXPECT_EQ(images[i].height, sizes[i]);
        EXPECT_EQ(images[i].bitCount, 32);
        const std::string head = ico.substr(images[i].offset, 8);
        // The PNG image has no BITMAPINFOHEADER, so only its signature is compared. The others
        // must start with the header size of 40 and hold their bit count at offset 14.
        if (i == 0) {
            EXPECT_EQ(head, Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
        } else {
            EXPECT_EQ(Get32(ico, images[i].offset), 40u);
            EXPECT_EQ(Get16(ico, images[i].offset + 14), 32u);
        }
    }
}

TEST(IconFile, TrayChoice) {
    struct Case {
        const char* what;
        std::vector<EntrySpec> entries;
        size_t chosen;
    };
    // The expected choice is the first 16-pixel image with enough colours, otherwise the last
    // image in the file. A colour count of 0 is judged by the bit count, and if that is 0 as well
    // the image is passed over.
    const Case cases[] = {
        {"first 16-pixel image with 16 colours", {{32, 16, 4}, {16, 16, 4}, {16, 0, 32}}, 1},
        {"0 colours with 8 bits counts as 256", {{32, 16, 4}, {16, 0, 8}, {16, 16, 4}}, 1},
        {"2 colours do not count", {{16, 2, 1}, {16, 0, 32}}, 1},
        {"neither colours nor bits recorded", {{16, 0, 0}, {48, 0, 32}, {24, 0, 32}}, 2},
        {"no 16-pixel image: the last", {{48, 0, 32}, {32, 16, 4}}, 1},
        {"256 recorded as 0 wide", {{256, 0, 32}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ico = MakeIco(c.entries);
        ui::IconImageRef chosen;
        ASSERT_TRUE(ui::ChooseTrayIconImage(ico, &chosen));
        // All the images have the same content, so the offset tells which one was picked. Entry 1
        // of three must lie at 6 + 48 + 8 = 62.
        EXPECT_EQ(chosen.offset, 6 + 16 * c.entries.size() + 8 * c.chosen);
        EXPECT_EQ(chosen.size, 8u);
        EXPECT_EQ(chosen.width, c.entries[c.chosen].width);
    }
}

TEST(IconFile, RejectsInvalidFiles) {
    // Two entries and two images make 6 + 32 + 16 = 54 bytes, with the images at 38 and 46.
    const std::string good = MakeIco({{16, 16, 4}, {32, 0, 32}});
    // Overwrites two bytes, low byte first, in a copy of the good file. For a four-byte field this
    // changes one half: 6 + 16 + 14 is the upper half of the second entry's offset, which turns 46
    // into 0xFFFF002E.
    auto patched = [&](size_t pos, uint32_t value) {
        std::string s = good;
        s[pos] = char(value & 0xFF);
        s[pos + 1] = char((value >> 8) & 0xFF);
        return s;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"shorter than the header", good.substr(0, 5)},
        {"reserved field set", patched(0, 1)},
        {"a cursor", patched(2, 2)},
        {"no images", MakeIco({})},
        {"directory cut", good.substr(0, 6 + 16 + 8)},
        {"image reaching past the end", good.substr(0, good.size() - 1)},
        {"image of zero bytes", patched(6 + 8, 0)},
        {"image inside the directory", patched(6 + 12, 6)},
        {"image offset beyond the file", patched(6 + 16 + 14, 0xFFFF)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Starts with one element, so that the emptiness check proves a failed parse clears the
        // caller's list.
        std::vector<ui::IconImageRef> images{ui::IconImageRef{}};
        EXPECT_FALSE(ui::ParseIconDirectory(bytes, &images));
        EXPECT_TRUE(images.empty());
        ui::IconImageRef chosen;
        EXPECT_FALSE(ui::ChooseTrayIconImage(bytes, &chosen));
    }
    std::vector<ui::IconImageRef> images;
    // The unpatched file must parse, or the patched cases above would prove nothing.
    EXPECT_TRUE(ui::ParseIconDirectory(good, &images));
}

}  // namespace
