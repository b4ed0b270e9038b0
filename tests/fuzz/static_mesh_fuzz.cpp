// Fuzzes the static mesh readers. Input: one byte that picks the arm or the terrain, the
// lengths of the position and the normal file (see ExpandFile), then the content of both.
// Every entry below the record count holds its float from the file (zero where the file has
// no complete float for it); every entry from the record count on stays zero.
#include <cstring>

#include "assets/assets.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/gl_recorder.h"

namespace {

void CheckMesh(const StaticMesh& mesh, int count, const uint8_t* positions, size_t position_size,
               const uint8_t* normals, size_t normal_size) {
    const float* fields[6] = {mesh.px, mesh.py, mesh.pz, mesh.nx, mesh.ny, mesh.nz};
    for (int c = 0; c < 6; ++c) {
        const uint8_t* file = c < 3 ? positions : normals;
        size_t file_size = c < 3 ? position_size : normal_size;
        for (int k = 0; k < StaticMeshCapacity; ++k) {
            uint32_t expected = k < count ? FloatBitsAt(file, file_size, size_t(k) * 3 + c % 3) : 0;
            FUZZ_CHECK(BitsOf(fields[c][k]) == expected);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {
    if (input_size < 9) return 0;
    bool terrain = input[0] & 1;  // the two meshes share one reader
    size_t max_size = size_t(terrain ? TerrainRecordCount : ArmRecordCount) * MeshRecordBytes + 64;
    std::vector<uint8_t> positions = ExpandFile(input + 1, input + 9, input_size - 9, max_size);
    std::vector<uint8_t> normals = ExpandFile(input + 5, input + 9, input_size - 9, max_size);
    WriteInput(terrain ? TerrainPositionFile : ArmPositionFile, positions.data(), positions.size());
    WriteInput(terrain ? TerrainNormalFile : ArmNormalFile, normals.data(), normals.size());
    std::memset(&ArmMesh, 0, sizeof ArmMesh);
    std::memset(&TerrainMesh, 0, sizeof TerrainMesh);
    ClearGlCalls();

    if (terrain)
        LoadTerrainMeshes();
    else
        LoadArmMeshes();

    static const StaticMesh untouched{};
    CheckMesh(terrain ? TerrainMesh : ArmMesh, terrain ? TerrainRecordCount : ArmRecordCount,
              positions.data(), positions.size(), normals.data(), normals.size());
    FUZZ_CHECK(std::memcmp(terrain ? &ArmMesh : &TerrainMesh, &untouched, sizeof untouched) == 0);
    FUZZ_CHECK(GlCallsNamed("glTexImage2D").size() == (terrain ? 1u : 3u));
    return 0;
}
