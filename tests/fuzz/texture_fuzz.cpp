// Fuzzes the texture loader (input: see ExpandFile): any file gives exactly one 128x128 image, its
// first 49,152 bytes with each three-byte group reversed and zeros past the end, and the full call
// stream.
#include <GL/gl.h>

#include "assets/assets.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/gl_recorder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {
    if (input_size < 4) return 0;
    std::vector<uint8_t> file = ExpandFile(input, input + 4, input_size - 4, TextureBytes + 64);
    const uint8_t* data = file.data();
    size_t size = file.size();
    WriteInput("skin.tga", data, size);
    ClearGlCalls();
    LoadTexture("skin.tga", 31);

    const std::vector<GlCall>& calls = GlCalls();
    FUZZ_CHECK(calls.size() == 7);
    FUZZ_CHECK(calls[0].name == "glBindTexture" && calls[0].args[1] == 31);
    FUZZ_CHECK(calls[1].name == "glTexImage2D");
    FUZZ_CHECK(calls[6].name == "glEnable" && calls[6].args[0] == GL_TEXTURE_2D);
    const std::vector<uint8_t>& block = calls[1].data;
    FUZZ_CHECK(block.size() == size_t(TextureBytes));
    for (size_t i = 0; i < block.size(); ++i) {
        size_t source = i - i % 3 + (2 - i % 3);  // the group's bytes in reverse order
        FUZZ_CHECK(block[i] == (source < size ? data[source] : 0));
    }
    return 0;
}
