// Icon and cursor files, decoded with every size checked against the bytes first.
#include "platform/cursor_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr size_t DirectoryBytes = 6;
constexpr size_t EntryBytes = 16;
constexpr size_t BitmapHeaderBytes = 40;
constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t PngHeaderEnd = 8 + 8 + 13;  // signature, IHDR length and type, IHDR data

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}
uint32_t U32BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// One directory entry, its image's bytes already known to lie inside the file.
struct Entry {
    int width, height;      // as the directory states them (0 there means 256)
    uint32_t hot_x, hot_y;  // a cursor's hot spot (an icon's planes and bit count)
    const uint8_t* bytes;
    size_t size;
};

// A bitmap entry: header, palette, colour rows bottom-up, then the 1-bit mask rows
// (set bits are transparent). The header's height counts both halves.
bool DecodeBitmap(const Entry& entry, CursorImage* out) {
    const uint8_t* p = entry.bytes;
    if (entry.size < BitmapHeaderBytes) return false;
    const uint32_t header_bytes = U32(p);
    const int32_t width = int32_t(U32(p + 4));
    const int32_t double_height = int32_t(U32(p + 8));
    const uint32_t planes = U16(p + 12);
    const uint32_t bits = U16(p + 14);
    const uint32_t compression = U32(p + 16);
    const uint32_t colours_used = U32(p + 32);
    if (header_bytes < BitmapHeaderBytes || header_bytes > entry.size) return false;
    if (width < 1 || width > CursorMaxSide) return false;
    if (double_height < 2 || double_height > 2 * CursorMaxSide || double_height % 2 != 0)
        return false;
    if (planes != 1 || compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const int height = double_height / 2;

    size_t palette_entries = 0;
    if (bits <= 8) {
        palette_entries = colours_used == 0 ? size_t(1) << bits : colours_used;
        if (palette_entries > (size_t(1) << bits)) return false;
    }
    const size_t colour_stride = (size_t(width) * bits + 31) / 32 * 4;
    const size_t mask_stride = (size_t(width) + 31) / 32 * 4;
    const size_t palette_at = header_bytes;
    const size_t colour_at = palette_at + palette_entries * 4;
    const size_t mask_at = colour_at + colour_stride * size_t(height);
    if (mask_at > entry.size) return false;
    // The mask may be left out (some 32-bit images rely on their alpha alone).
    const bool has_mask = mask_at + mask_stride * size_t(height) <= entry.size;

    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    bool any_alpha = false;
    for (int row = 0; row < height; ++row) {
        const uint8_t* colour = p + colour_at + colour_stride * size_t(height - 1 - row);
        uint8_t* pixel = rgba.data() + size_t(row) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            uint8_t blue, green, red, alpha = 255;
            if (bits <= 8) {
                const size_t bit = size_t(x) * bits;
                const uint32_t index =
                    (colour[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= palette_entries) return false;
                const uint8_t* entry_colour = p + palette_at + size_t(index) * 4;
                blue = entry_colour[0], green = entry_colour[1], red = entry_colour[2];
            } else {
                const uint8_t* c = colour + size_t(x) * (bits / 8);
                blue = c[0], green = c[1], red = c[2];
                if (bits == 32) alpha = c[3];
            }
            if (bits == 32 && alpha != 0) any_alpha = true;
            pixel[0] = red, pixel[1] = green, pixel[2] = blue, pixel[3] = alpha;
        }
    }
    // The mask decides transparency, except for 32-bit images that carry their own alpha.
    if (bits != 32 || !any_alpha) {
        for (int row = 0; row < height; ++row) {
            const uint8_t* mask =
                has_mask ? p + mask_at + mask_stride * size_t(height - 1 - row) : nullptr;
            uint8_t* pixel = rgba.data() + size_t(row) * size_t(width) * 4;
            for (int x = 0; x < width; ++x, pixel += 4) {
                const bool clear = mask != nullptr && (mask[x / 8] >> (7 - x % 8)) & 1;
                pixel[3] = clear ? 0 : 255;
            }
        }
    }
    out->width = width;
    out->height = height;
    out->rgba.swap(rgba);
    return true;
}

// A PNG entry: its header's size is checked first; only then does the PNG decoder see it,
// and its result must be of that size.
bool DecodePng(const Entry& entry, CursorImage* out) {
    const uint8_t* p = entry.bytes;
    if (entry.size < PngHeaderEnd + 4) return false;  // the header's checksum included
    if (U32BigEndian(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    const uint32_t width = U32BigEndian(p + 16);
    const uint32_t height = U32BigEndian(p + 20);
    if (width < 1 || width > uint32_t(CursorMaxSide) || height < 1 ||
        height > uint32_t(CursorMaxSide))
        return false;
    SDL_RWops* stream = SDL_RWFromConstMem(p, int(entry.size));
    if (stream == nullptr) return false;
    SDL_Surface* decoded = IMG_LoadPNG_RW(stream);
    SDL_RWclose(stream);
    if (decoded == nullptr) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) return false;
    bool ok = rgba->w == int(width) && rgba->h == int(height) && SDL_LockSurface(rgba) == 0;
    if (ok) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(pixels.data() + size_t(row) * width * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch,
                        size_t(width) * 4);
        SDL_UnlockSurface(rgba);
        out->width = int(width);
        out->height = int(height);
        out->rgba.swap(pixels);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

}  // namespace

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage* image) {
    if (data == nullptr || size < DirectoryBytes || size > size_t(CursorFileMaxBytes)) return false;
    const uint32_t type = U16(data + 2);
    const size_t count = U16(data + 4);
    if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return false;
    const size_t images_at = DirectoryBytes + count * EntryBytes;
    if (images_at > size) return false;

    // Every entry must lie inside the file, not only the one that is used.
    Entry best = {};
    int best_distance = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + DirectoryBytes + i * EntryBytes;
        Entry entry;
        entry.width = e[0] == 0 ? 256 : e[0];
        entry.height = e[1] == 0 ? 256 : e[1];
        entry.hot_x = U16(e + 4);
        entry.hot_y = U16(e + 6);
        const uint64_t bytes = U32(e + 8);
        const uint64_t offset = U32(e + 12);
        if (bytes == 0 || offset < images_at || offset + bytes > size) return false;
        entry.bytes = data + offset;
        entry.size = size_t(bytes);
        const int distance = std::abs(entry.width - CursorPreferredSide) +
                             std::abs(entry.height - CursorPreferredSide);
        if (best_distance < 0 || distance < best_distance) {
            best = entry;
            best_distance = distance;
        }
    }

    CursorImage decoded;
    const bool png = best.size >= sizeof PngSignature &&
                     std::memcmp(best.bytes, PngSignature, sizeof PngSignature) == 0;
    if (!(png ? DecodePng(best, &decoded) : DecodeBitmap(best, &decoded))) return false;
    decoded.hot_x = decoded.width / 2;
    decoded.hot_y = decoded.height / 2;
    if (type == 2) {
        decoded.hot_x = best.hot_x < uint32_t(decoded.width) ? int(best.hot_x) : decoded.width - 1;
        decoded.hot_y =
            best.hot_y < uint32_t(decoded.height) ? int(best.hot_y) : decoded.height - 1;
    }
    *image = std::move(decoded);
    return true;
}

bool ReadCursorFile(const char* file_name, CursorImage* image) {
    FILE* file = PlatformOpenFile(file_name, "rb");
    if (file == nullptr) {
        // A missing pointer file is usual and silent; one that is there but will not open
        // (a pipe, a folder, no permission) is worth a line.
        if (errno != ENOENT) {
            char folder[PATH_MAX];
            if (getcwd(folder, sizeof folder) == nullptr) std::strcpy(folder, "(unknown folder)");
            std::fprintf(stderr, "desert: cannot open \"%s\" in %s: %s\n",
                         file_name != nullptr ? file_name : "", folder, PlatformLastOpenFailure());
        }
        return false;
    }
    struct stat info;
    bool ok =
        fstat(fileno(file), &info) == 0 && info.st_size > 0 && info.st_size <= CursorFileMaxBytes;
    std::vector<uint8_t> bytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok && DecodeCursorFile(bytes.data(), bytes.size(), image);
}
