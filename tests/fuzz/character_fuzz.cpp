// Fuzzes the character reader (input: see ExpandFile): every slot the file layout gives holds its
// float from the input (zero where the input has no complete float for it); animation 0 key frames
// 1 to 3 and every vertex slot of a part from three times its triangle count on stay zero; each
// rest-pose box is ordered unless a NaN took part.
#include <cmath>
#include <cstring>

#include "assets/assets.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/gl_recorder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {
    if (input_size < 4) return 0;
    std::vector<uint8_t> file =
        ExpandFile(input, input + 4, input_size - 4, size_t(CharacterFileBytes) + 64);
    const uint8_t* data = file.data();
    size_t size = file.size();
    WriteInput(CharacterFile, data, size);
    std::memset(CharacterPositions, 0, sizeof CharacterPositions);
    std::memset(CharacterNormals, 0, sizeof CharacterNormals);
    ClearGlCalls();

    LoadCharacterFrames();

    size_t record = 0;  // file record of the slot being checked
    for (int a = 0; a < AnimationCount; ++a) {
        for (int f = 0; f < KeyFrameCapacity; ++f) {
            for (int i = 0; i < PartCount; ++i) {
                for (int v = 0; v < PartVertexCapacity; ++v) {
                    const Vec3& n = CharacterNormals[a][f][i][v];
                    const Vec3& p = CharacterPositions[a][f][i][v];
                    const float got[6] = {n.x, n.y, n.z, p.x, p.y, p.z};
                    bool stored = f < KeyFramesPerAnimation[a] && v < 3 * PartTriangleCount[i];
                    for (int c = 0; c < 6; ++c) {
                        uint32_t expected = stored ? FloatBitsAt(data, size, record * 6 + c) : 0;
                        FUZZ_CHECK(BitsOf(got[c]) == expected);
                    }
                    if (stored) ++record;
                }
            }
        }
    }
    FUZZ_CHECK(record == size_t(CharacterKeyFrameBlocks) * CharacterVerticesPerKeyFrame);

    for (int i = 0; i < PartCount; ++i) {
        const float high[3] = {PartBoundsMax[i].x, PartBoundsMax[i].y, PartBoundsMax[i].z};
        const float low[3] = {PartBoundsMin[i].x, PartBoundsMin[i].y, PartBoundsMin[i].z};
        for (int c = 0; c < 3; ++c)
            FUZZ_CHECK(std::isnan(high[c]) || std::isnan(low[c]) || low[c] <= high[c]);
    }
    FUZZ_CHECK(GlCallsNamed("glTexImage2D").size() == 4);
    return 0;
}
