// Pointer images from icon and cursor files: small valid files decode to their exact pixels
// and hot spot; files that claim huge pictures, that are another kind of image, that do not
// fit their own directory or that are no regular file are refused before any decoding.
#include "platform/cursor_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/assets/asset_files.h"
#include "tests/support/display.h"
#include "tools/sample_data/sample_data.h"

namespace {

void Put16(Bytes* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
void Put32(Bytes* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One image of a directory: the sizes the entry states, its third and fourth words (a
// cursor's hot spot) and the image bytes.
struct Image {
    int width, height;
    uint32_t word1, word2;
    Bytes bytes;
};

// An icon (type 1) or cursor (type 2) file holding the images one after the other.
Bytes Directory(uint32_t type, const std::vector<Image>& images) {
    Bytes out;
    Put16(&out, 0);
    Put16(&out, type);
    Put16(&out, uint32_t(images.size()));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (const Image& image : images) {
        out.push_back(uint8_t(image.width));
        out.push_back(uint8_t(image.height));
        out.push_back(0);
        out.push_back(0);
        Put16(&out, image.word1);
        Put16(&out, image.word2);
        Put32(&out, uint32_t(image.bytes.size()));
        Put32(&out, offset);
        offset += uint32_t(image.bytes.size());
    }
    for (const Image& image : images) out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}

// A bitmap header: width, height of colour and mask together, bits a pixel, palette size.
Bytes BitmapHeader(int32_t width, int32_t double_height, uint32_t bits, uint32_t colours = 0) {
    Bytes out;
    Put32(&out, 40);
    Put32(&out, uint32_t(width));
    Put32(&out, uint32_t(double_height));
    Put16(&out, 1);
    Put16(&out, bits);
    for (int i = 0; i < 3; ++i) Put32(&out, 0);  // compression, image size, x resolution
    Put32(&out, 0);                              // y resolution
    Put32(&out, colours);
    Put32(&out, 0);
    return out;
}

// A 2 x 2 bitmap of 24 bits: bottom row blue, green; top row red, white; the top right
// pixel masked out.
Bytes Bitmap24() {
    Bytes out = BitmapHeader(2, 4, 24);
    const uint8_t rows[] = {255, 0, 0,   0,   255, 0,   0, 0,   // bottom: blue, green, padding
                            0,   0, 255, 255, 255, 255, 0, 0};  // top: red, white, padding
    out.insert(out.end(), rows, rows + sizeof rows);
    const uint8_t mask[] = {0x00, 0, 0, 0, 0x40, 0, 0, 0};  // bottom row, then top row
    out.insert(out.end(), mask, mask + sizeof mask);
    return out;
}

// A 4 x 1 bitmap of 1 bit with a two-colour palette (black, yellow): pixels 0101, no
// transparency.
Bytes Bitmap1() {
    Bytes out = BitmapHeader(4, 2, 1, 2);
    const uint8_t palette[] = {0, 0, 0, 0, 0, 255, 255, 0};
    out.insert(out.end(), palette, palette + sizeof palette);
    const uint8_t rows[] = {0x50, 0, 0, 0, 0x00, 0, 0, 0};  // colour row, mask row
    out.insert(out.end(), rows, rows + sizeof rows);
    return out;
}

// A 3 x 2 PNG with four distinct opaque pixels and two transparent ones.
Bytes Png() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr) return {};
    const uint8_t pixels[] = {10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 0,
                              70, 80, 90, 255, 1,  2,  3,  255, 0, 0, 0, 0};
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                    pixels + row * 12, 12);
    std::vector<uint8_t> buffer(4096);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    EXPECT_EQ(IMG_SavePNG_RW(surface, out, 0), 0);
    buffer.resize(size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return buffer;
}

std::vector<uint8_t> Rgba(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

struct Expected {
    int width, height, hot_x, hot_y;
    std::vector<uint8_t> rgba;
};

TEST(CursorFile, ValidIconsAndCursorsDecodeToTheirPixelsAndHotSpot) {
    Bytes png_with_claim = Png();
    struct Case {
        const char* what;
        Bytes file;
        Expected expected;
    };
    const Case cases[] = {
        {"24-bit icon with mask, hot spot at the centre",
         Directory(1, {{2, 2, 1, 24, Bitmap24()}}),
         {2, 2, 1, 1, Rgba({255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 255, 0, 255})}},
        {"1-bit cursor, its own hot spot",
         Directory(2, {{4, 1, 3, 0, Bitmap1()}}),
         {4, 1, 3, 0, Rgba({0, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255})}},
        {"cursor hot spot past the image is held inside it",
         Directory(2, {{4, 1, 9, 7, Bitmap1()}}),
         {4, 1, 3, 0, Rgba({0, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255})}},
        {"PNG entry",
         Directory(1, {{3, 2, 1, 32, Png()}}),
         {3, 2, 1, 1, Rgba({10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 0,
                            70, 80, 90, 255, 1,  2,  3,  255, 0, 0, 0, 0})}},
        {"of two entries the one nearest 32 x 32 (4 x 1 is nearer than 2 x 2)",
         Directory(1, {{2, 2, 1, 24, Bitmap24()}, {4, 1, 1, 1, Bitmap1()}}),
         {4, 1, 2, 0, Rgba({0, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorImage image;
        ASSERT_TRUE(DecodeCursorFile(c.file.data(), c.file.size(), &image));
        EXPECT_EQ(image.width, c.expected.width);
        EXPECT_EQ(image.height, c.expected.height);
        EXPECT_EQ(image.hot_x, c.expected.hot_x);
        EXPECT_EQ(image.hot_y, c.expected.hot_y);
        EXPECT_EQ(image.rgba, c.expected.rgba);
    }
}

// The pointer of the sample data set, a 32 x 32 icon of 32 bits, decodes with its alpha.
TEST(CursorFile, SampleSetPointerDecodes) {
    for (const SampleFile& file : BuildSampleSet()) {
        if (file.name != "grip.ico") continue;
        CursorImage image;
        ASSERT_TRUE(DecodeCursorFile(file.bytes.data(), file.bytes.size(), &image));
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        EXPECT_EQ(image.hot_x, 16);
        EXPECT_EQ(image.rgba[3], 0);                         // corner: transparent
        EXPECT_EQ(image.rgba[(16 * 32 + 16) * 4 + 3], 255);  // centre: the glove
        return;
    }
    FAIL() << "no grip.ico in the sample set";
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Padded(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

// Claims far larger than the bytes, other kinds of image and broken directories: refused,
// without the huge allocations that decoding the claims would take.
TEST(CursorFile, HostileAndForeignFilesAreRefused) {
    Bytes png = Png();
    Bytes huge_png = png;
    huge_png[16] = 0, huge_png[17] = 0, huge_png[18] = 0x75, huge_png[19] = 0x30;  // 30,000 wide
    Bytes wide_png = png;
    wide_png[18] = 0x01, wide_png[19] = 0x01;  // 257 wide
    Bytes cut_bitmap = Bitmap24();
    cut_bitmap.resize(40 + 8);  // one colour row of two
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"1 KB icon whose bitmap claims 30,000 x 30,000",
         Padded(Directory(1, {{0, 0, 1, 32, BitmapHeader(30000, 60000, 32)}}), 1024)},
        {"bitmap claiming 257 x 1",
         Directory(1, {{0, 1, 1, 32, Padded(BitmapHeader(257, 2, 32), 2000)}})},
        {"bitmap whose rows the entry cannot hold", Directory(1, {{2, 2, 1, 24, cut_bitmap}})},
        {"PNG whose header claims 30,000 wide", Directory(1, {{0, 2, 1, 32, huge_png}})},
        {"PNG whose header claims 257 wide", Directory(1, {{0, 2, 1, 32, wide_png}})},
        {"a bare PNG", png},
        {"the 20-byte text of a huge pixmap", Text("P6 40000 40000 255\n")},
        {"an SVG claiming 60,000 x 60,000",
         Text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\">"
              "<rect width=\"60000\" height=\"60000\" fill=\"red\"/></svg>\n")},
        {"an entry past the end of the file",
         [] {
             Bytes file = Directory(1, {{2, 2, 1, 24, Bitmap24()}});
             file.resize(file.size() - 1);
             return file;
         }()},
        {"a later entry past the end of the file",
         [] {
             Bytes file = Directory(1, {{2, 2, 1, 24, Bitmap24()}, {4, 1, 1, 1, Bitmap1()}});
             file[6 + 16 + 12] = 0xFF;  // the second entry's offset
             return file;
         }()},
        {"a directory longer than the file", Padded(Text(std::string("\0\0\1\0\xff\xff", 6)), 64)},
        {"no entries", Text(std::string("\0\0\1\0\0\0", 6))},
        {"type 3", Directory(3, {{2, 2, 1, 24, Bitmap24()}})},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorImage image;
        image.width = -5;
        EXPECT_FALSE(DecodeCursorFile(c.file.data(), c.file.size(), &image));
        EXPECT_EQ(image.width, -5);  // untouched
    }
}

using CursorFileOnDisk = AssetDirTest;

// From disk: a valid file under another spelling loads; a file too large, a pipe and a
// folder are refused, the last two with one line each; a missing file is silent.
TEST_F(CursorFileOnDisk, ReadsOnlyRegularFilesOfBoundedSize) {
    CursorImage image;
    WriteFile("GRIP.ICO", Directory(2, {{4, 1, 3, 0, Bitmap1()}}));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadCursorFile("grip.ico", &image));
    EXPECT_EQ(image.hot_x, 3);
    std::filesystem::remove("GRIP.ICO");

    EXPECT_FALSE(ReadCursorFile("grip.ico", &image));  // missing
    WriteFile("big.ico",
              Padded(Directory(2, {{4, 1, 3, 0, Bitmap1()}}), size_t(CursorFileMaxBytes) + 1));
    EXPECT_FALSE(ReadCursorFile("big.ico", &image));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(mkfifo("grip.ico", 0644), 0);
    ASSERT_TRUE(std::filesystem::create_directory("cursor.cur"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadCursorFile("grip.ico", &image));
    EXPECT_FALSE(ReadCursorFile("cursor.cur", &image));
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "desert: cannot open \"grip.ico\" in " + cwd +
                                                          ": it is a named pipe, not a file\n"
                                                          "desert: cannot open \"cursor.cur\" in " +
                                                          cwd + ": it is a folder, not a file\n");
}

// The window system's pointer from the files: a valid icon and cursor give one; the
// hostile files give none and leave the default pointer, without harm.
TEST_F(CursorFileOnDisk, WindowSystemMakesPointersOnlyFromValidFiles) {
    ASSERT_FALSE(EnsureTestDisplay().empty()) << "no virtual display";
    struct Case {
        const char* what;
        Bytes file;
        bool pointer;
    };
    const Case cases[] = {
        {"icon", Directory(1, {{2, 2, 1, 24, Bitmap24()}}), true},
        {"cursor", Directory(2, {{4, 1, 3, 0, Bitmap1()}}), true},
        {"1 KB icon claiming 30,000 x 30,000",
         Padded(Directory(1, {{0, 0, 1, 32, BitmapHeader(30000, 60000, 32)}}), 1024), false},
        {"pixmap text", Text("P6 40000 40000 255\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("grip.ico", c.file);
        EXPECT_EQ(PlatformLoadCursorFromFile("grip.ico") != nullptr, c.pointer);
    }
}

}  // namespace
