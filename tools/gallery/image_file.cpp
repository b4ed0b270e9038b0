/*
 * Writes an RGB pixel buffer to disk as binary PPM or as a PNG built by hand, with no compression
 * library. ImageFormatForName picks the format from the name's ending. WriteImage builds the whole
 * file in memory first: EncodePng for PNG, or a P6 text header followed by the raw bytes for PPM.
 * Only then does it open and write the path, and it deletes the file again if the write or the
 * close fails. The PNG path chains PutChunk, PutBigEndian and Crc32, and each chunk's CRC covers
 * its type and data but not its length.
 */
#include "tools/gallery/image_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Only the text's ASCII capitals are folded, so `ending` must be given in lower case. The text
// must also be longer than the ending: "Shot.PNG" matches ".png", but ".png" alone does not.
bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const std::string tail(ending);
    if (text.size() <= tail.size()) return false;  // a bare ".png" names no file
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// This is the reflected CRC-32 that PNG uses. The mask 0u - (crc & 1u) is all ones exactly when
// the low bit is set, so the polynomial is XORed in without a branch.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

// `type` must hold four characters; its fifth, the terminator, is not written. The CRC runs from
// `start` (the type) through the data, and is taken before the CRC itself is appended.
void PutChunk(std::vector<uint8_t>* out, const char type[5], const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out->data() + start, out->size() - start));
}

// The PNG file: filter byte 0 before each row, the rows in a zlib stream of stored blocks.
std::vector<uint8_t> EncodePng(int width, int height, const unsigned char* rgb) {
    // Each row gains a leading filter byte, so a 2 x 2 image gives raw = (6 + 1) * 2 = 14 bytes.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
    }
    // 0x78 0x01 is a zlib header for deflate with a 32K window and no dictionary; 0x7801 = 30721 =
    // 31 * 991, as the header check requires.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t done = 0;
    // Stored blocks hold at most 65535 bytes each. Every block carries BFINAL (set only on the
    // last), then LEN and its complement NLEN, low byte first. For example, 70000 raw bytes become
    // blocks of 65535 and 4465.
    do {
        const size_t size = raw.size() - done < 65535 ? raw.size() - done : 65535;
        z.push_back(done + size == raw.size() ? 1 : 0);
        z.push_back(uint8_t(size));
        z.push_back(uint8_t(size >> 8));
        z.push_back(uint8_t(~size));
        z.push_back(uint8_t(~size >> 8));
        z.insert(z.end(), raw.begin() + done, raw.begin() + done + size);
        done += size;
    } while (done < raw.size());
    // This is the Adler-32 of the uncompressed bytes, appended big-endian after the blocks as zlib
    // requires.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(&z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(&header, static_cast<uint32_t>(width));
    PutBigEndian(&header, static_cast<uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", z);
    PutChunk(&png, "IEND", {});
    return png;
}

}  // namespace

ImageFormat ImageFormatForName(const std::string& path) {
    if (EndsWithIgnoringCase(path, ".png")) return ImageFormatPng;
    if (EndsWithIgnoringCase(path, ".ppm")) return ImageFormatPpm;
    return ImageFormatUnknown;
}

bool WriteImage(const std::string& path, ImageFormat format, int width, int height,
                const unsigned char* rgb) {
    // Nothing is created on rejection. `rgb` must hold width * height * 3 bytes.
    if (format == ImageFormatUnknown || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> bytes;
    if (format == ImageFormatPng) {
        bytes = EncodePng(width, height, rgb);
    } else {
        const std::string header =
            "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        bytes.assign(header.begin(), header.end());
        bytes.insert(bytes.end(), rgb, rgb + static_cast<size_t>(width) * height * 3);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail only at fclose, so its result counts too, and a partly written file
    // is removed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}
