// Shared by the fuzz targets: a private working directory for the readers and the
// little-endian float decoding that the checks compare against.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/assets.h"

// Stops the run with a crash libFuzzer reports, naming the broken promise.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

// The private working directory of this run.
inline std::string FuzzDirectory;

inline void RemoveFuzzDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(FuzzDirectory, ignored);
}

// Makes a fresh folder under /tmp the working directory (removed at exit), holding a black
// full-length file for every texture so that the loaders' only input is the fuzzed one.
inline void EnterFuzzDirectory() {
    char pattern[] = "/tmp/desert-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    FUZZ_CHECK(chdir(pattern) == 0);
    FuzzDirectory = pattern;
    std::atexit(RemoveFuzzDirectory);
    static const uint8_t black[TextureBytes] = {};
    for (const TextureLoad& load : TextureLoads) {
        FILE* file = std::fopen(load.file_name, "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(std::fwrite(black, 1, sizeof black, file) == sizeof black);
        std::fclose(file);
    }
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);
}

// A file of up to `max_size` bytes described by the input: a little-endian 32-bit length
// (taken modulo max_size + 1) at `data`, then the content, repeated to fill that length
// (zeros when there is none). Lets short inputs stand for complete, long and cut files.
inline std::vector<uint8_t> ExpandFile(const uint8_t* length, const uint8_t* body, size_t body_size,
                                       size_t max_size) {
    uint32_t wanted = uint32_t(length[0]) | uint32_t(length[1]) << 8 | uint32_t(length[2]) << 16 |
                      uint32_t(length[3]) << 24;
    std::vector<uint8_t> file(wanted % (max_size + 1), 0);
    if (body_size > 0)
        for (size_t i = 0; i < file.size(); ++i) file[i] = body[i % body_size];
    return file;
}

// The bits of complete float `index` of the bytes, little-endian, or 0 when the bytes end
// before it does (a reader leaves such an entry zero).
inline uint32_t FloatBitsAt(const uint8_t* data, size_t size, size_t index) {
    if (index * 4 + 4 > size) return 0;
    const uint8_t* p = data + index * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
