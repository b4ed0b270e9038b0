// Pointer images from icon and cursor files (ICO and CUR): a directory of entries of at most
// 256 x 256 pixels, each a device-independent bitmap or a PNG image. Every size the file
// states is checked against the file's length before anything is decoded, and nothing but
// these two kinds of image is ever handed to a decoder, so a file of a few bytes cannot claim
// a picture of gigabytes. Anything else is refused, as a missing file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr long CursorFileMaxBytes = 4L << 20;  // larger files are refused unread
constexpr int CursorMaxSide = 256;             // widest and tallest entry taken
constexpr int CursorPreferredSide = 32;        // the entry nearest this size is used

// A decoded pointer image.
struct CursorImage {
    int width = 0;              // 1 to 256 pixels
    int height = 0;             // 1 to 256 pixels
    int hot_x = 0;              // the hot spot, inside the image: a cursor file's own, else
    int hot_y = 0;              // the image's centre
    std::vector<uint8_t> rgba;  // width x height pixels, top row first, bytes R, G, B, A
};

// Decodes the bytes of an icon (type 1) or cursor (type 2) file: the entry nearest 32 x 32
// (the first of equals). Bitmaps of 1, 4, 8, 24 and 32 bits a pixel, uncompressed, with their
// transparency mask; PNG entries through the image library's PNG decoder only, once their
// header's size is within bounds. False, with *image untouched, for anything else: a
// directory or entry that does not fit the bytes, an entry larger than 256 x 256, a bitmap
// whose rows the entry cannot hold, a PNG whose decoded size is not its header's.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage* image);

// Reads a file in the working directory (through PlatformOpenFile, so another spelling of a
// missing name is found and anything but a regular file is refused) and decodes it. A file
// that is missing, larger than CursorFileMaxBytes or not a valid icon or cursor gives false
// silently; one that exists but cannot be opened is named on standard error, one line.
bool ReadCursorFile(const char* file_name, CursorImage* image);
