// Fuzzes the pointer-image loader (input: the file's bytes, written as "grip.ico"): whatever
// the file, reading it ends, stays within the fuzzer's memory limit, and either refuses it or
// gives an image of 1 to 256 pixels a side with its hot spot inside and every pixel present.
// Reading from disk and decoding the same bytes in memory agree.
#include "platform/cursor_file.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput("grip.ico", data, size);
    CursorImage image;
    const bool read = ReadCursorFile("grip.ico", &image);
    CursorImage decoded;
    FUZZ_CHECK(DecodeCursorFile(data, size, &decoded) == read);
    if (!read) return 0;
    FUZZ_CHECK(image.width >= 1 && image.width <= CursorMaxSide);
    FUZZ_CHECK(image.height >= 1 && image.height <= CursorMaxSide);
    FUZZ_CHECK(image.hot_x >= 0 && image.hot_x < image.width);
    FUZZ_CHECK(image.hot_y >= 0 && image.hot_y < image.height);
    FUZZ_CHECK(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
    FUZZ_CHECK(decoded.width == image.width && decoded.height == image.height);
    FUZZ_CHECK(decoded.hot_x == image.hot_x && decoded.hot_y == image.hot_y);
    FUZZ_CHECK(decoded.rgba == image.rgba);
    return 0;
}
