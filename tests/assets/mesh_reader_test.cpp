// The static mesh and character readers against small fixture files: what lands where,
// what stays zero, and how short, long, missing and wrong-case files behave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "assets/assets.h"
#include "tests/assets/asset_files.h"
#include "tests/support/gl_recorder.h"

namespace {

// Value of component c (0..2) of record k in a fixture mesh file: distinct, exact in float.
float MeshValue(int k, int c, float scale) {
    return scale * float(k * 4 + c + 1);
}

Bytes MeshFile(int records, float scale) {
    Bytes out;
    for (int k = 0; k < records; ++k)
        for (int c = 0; c < 3; ++c) PutFloat(&out, MeshValue(k, c, scale));
    return out;
}

// The first index from `from` to `to` (exclusive) where the field differs from the expected
// value, or -1.
template <typename Expected>
int FirstMismatch(const float* field, int from, int to, Expected expected) {
    for (int k = from; k < to; ++k)
        if (field[k] != expected(k)) return k;
    return -1;
}

int FirstNonZero(const float* field, int from, int to) {
    return FirstMismatch(field, from, to, [](int) { return 0.0f; });
}

// Texture files present (black, full length), so that a test's only missing or short files
// are its own.
void WriteEmptyTextures() {
    for (const TextureLoad& load : TextureLoads)
        WriteFile(load.file_name, Bytes(size_t(TextureBytes), 0));
}

using MeshReaderTest = AssetDirTest;

TEST_F(MeshReaderTest, CompleteArmPairFillsItsRecordsAndLeavesTheRestZero) {
    WriteEmptyTextures();
    WriteFile("arm.3d", MeshFile(ArmRecordCount, 1.0f));
    WriteFile("armn.3d", MeshFile(ArmRecordCount, -0.5f));
    LoadArmMeshes();

    const float* positions[3] = {ArmMesh.px, ArmMesh.py, ArmMesh.pz};
    const float* normals[3] = {ArmMesh.nx, ArmMesh.ny, ArmMesh.nz};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(FirstMismatch(positions[c], 0, ArmRecordCount,
                                [c](int k) { return MeshValue(k, c, 1.0f); }),
                  -1)
            << "position component " << c;
        EXPECT_EQ(FirstMismatch(normals[c], 0, ArmRecordCount,
                                [c](int k) { return MeshValue(k, c, -0.5f); }),
                  -1)
            << "normal component " << c;
        EXPECT_EQ(FirstNonZero(positions[c], ArmRecordCount, StaticMeshCapacity), -1);
        EXPECT_EQ(FirstNonZero(normals[c], ArmRecordCount, StaticMeshCapacity), -1);
    }
    // The terrain shares nothing with the arm.
    EXPECT_EQ(FirstNonZero(TerrainMesh.px, 0, StaticMeshCapacity), -1);
}

// A position stream cut short fills floats in file order as far as its complete floats
// reach; a float cut by the end of the file keeps its zero. The normals come from their own
// complete file regardless.
TEST_F(MeshReaderTest, ShortPositionFileFillsAsFarAsItsCompleteFloatsReach) {
    struct Case {
        size_t bytes;
        int floats;  // complete floats in the file
    };
    const Case cases[] = {{0, 0}, {1200, 300}, {1206, 301}, {1211, 302}, {3, 0}};
    for (const Case& cut : cases) {
        SCOPED_TRACE("position file of " + std::to_string(cut.bytes) + " bytes");
        ResetAssetArrays();
        WriteEmptyTextures();
        Bytes positions = MeshFile(ArmRecordCount, 1.0f);
        positions.resize(cut.bytes);
        WriteFile("arm.3d", positions);
        WriteFile("armn.3d", MeshFile(ArmRecordCount, -0.5f));
        LoadArmMeshes();

        const float* fields[3] = {ArmMesh.px, ArmMesh.py, ArmMesh.pz};
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < ArmRecordCount; ++k) {
                float expected = 3 * k + c < cut.floats ? MeshValue(k, c, 1.0f) : 0.0f;
                if (fields[c][k] != expected) {
                    ADD_FAILURE() << "component " << c << " of record " << k << " is "
                                  << fields[c][k] << ", expected " << expected;
                    break;
                }
            }
        }
        EXPECT_EQ(FirstMismatch(ArmMesh.nz, 0, ArmRecordCount,
                                [](int k) { return MeshValue(k, 2, -0.5f); }),
                  -1);
    }
}

TEST_F(MeshReaderTest, LongerTerrainFileLoadsTheSameAsAnExactOne) {
    WriteEmptyTextures();
    WriteFile("terren.3d", MeshFile(TerrainRecordCount, 0.25f));
    WriteFile("terre.3d", MeshFile(TerrainRecordCount, 1.0f));
    LoadTerrainMeshes();
    static StaticMesh exact;
    exact = TerrainMesh;
    EXPECT_EQ(exact.pz[TerrainRecordCount - 1], MeshValue(TerrainRecordCount - 1, 2, 1.0f));

    ResetAssetArrays();
    Bytes longer = MeshFile(TerrainRecordCount + 50, 1.0f);
    longer.push_back(0x7f);
    WriteFile("terre.3d", longer);
    LoadTerrainMeshes();
    EXPECT_EQ(std::memcmp(&exact, &TerrainMesh, sizeof exact), 0);
    EXPECT_EQ(FirstNonZero(TerrainMesh.px, TerrainRecordCount, StaticMeshCapacity), -1);
}

// Floats are little-endian in the files whatever the host: spell out the bytes.
TEST_F(MeshReaderTest, FloatsAreReadLittleEndian) {
    WriteEmptyTextures();
    WriteFile("arm.3d", {0x00, 0x00, 0x80, 0x3f,     // 1.0
                         0x00, 0x00, 0x20, 0xc1,     // -10.0
                         0x01, 0x00, 0x00, 0x00});   // smallest denormal
    WriteFile("armn.3d", {0x00, 0x00, 0xc0, 0x7f});  // a quiet NaN
    LoadArmMeshes();
    EXPECT_EQ(ArmMesh.px[0], 1.0f);
    EXPECT_EQ(ArmMesh.py[0], -10.0f);
    uint32_t bits;
    std::memcpy(&bits, &ArmMesh.pz[0], sizeof bits);
    EXPECT_EQ(bits, 1u);
    EXPECT_TRUE(std::isnan(ArmMesh.nx[0]));
    EXPECT_EQ(ArmMesh.ny[0], 0.0f);
}

TEST_F(MeshReaderTest, MissingFilesLeaveZerosAndReportOneLineEach) {
    WriteEmptyTextures();
    WriteFile("terren.3d", MeshFile(TerrainRecordCount, 1.0f));
    testing::internal::CaptureStderr();
    LoadTerrainMeshes();
    std::string report = testing::internal::GetCapturedStderr();

    EXPECT_EQ(FirstNonZero(TerrainMesh.px, 0, StaticMeshCapacity), -1);
    EXPECT_EQ(TerrainMesh.nx[5], MeshValue(5, 0, 1.0f));
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(report,
              "desert: cannot open \"terre.3d\" in " + cwd + ": No such file or directory\n");
}

TEST_F(MeshReaderTest, WrongCaseNamesAreFoundFirstInByteOrder) {
    WriteEmptyTextures();
    WriteFile("Arm.3d", MeshFile(ArmRecordCount, 2.0f));
    WriteFile("ARM.3D", MeshFile(ArmRecordCount, 3.0f));
    WriteFile("ArmN.3D", MeshFile(ArmRecordCount, 5.0f));
    testing::internal::CaptureStderr();
    LoadArmMeshes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ArmMesh.px[10], MeshValue(10, 0, 3.0f));  // "ARM.3D" sorts before "Arm.3d"
    EXPECT_EQ(ArmMesh.nz[ArmRecordCount - 1], MeshValue(ArmRecordCount - 1, 2, 5.0f));
}

// A file that ends early gets one line: its name, the bytes read of the bytes expected, and
// what stays zero; a complete or longer file gets none. The readers still fill what there is.
TEST_F(MeshReaderTest, ShortFilesAreReportedOnceEachWithWhatStaysZero) {
    struct Case {
        const char* file;
        size_t bytes;  // how much of a complete (or longer) file is written
        void (*load)();
        std::string report;
    };
    const size_t arm = size_t(ArmRecordCount) * MeshRecordBytes;
    const size_t block = size_t(CharacterVerticesPerKeyFrame) * CharacterRecordBytes;
    const size_t cut = 2 * block + 216 * CharacterRecordBytes + 10;  // part 1 of block 2
    const Case cases[] = {
        {"arm.3d", 100 * 12 + 5, LoadArmMeshes,
         "desert: \"arm.3d\" ends early: 1205 of 84240 bytes read; positions from record 100 on "
         "stay zero\n"},
        {"armn.3d", 0, LoadArmMeshes,
         "desert: \"armn.3d\" ends early: 0 of 84240 bytes read; normals from record 0 on stay "
         "zero\n"},
        {"arm.3d", arm + 7, LoadArmMeshes, ""},
        {"anim.3d", cut, LoadCharacterFrames,
         "desert: \"anim.3d\" ends early: 230122 of 562320 bytes read; the character's normals "
         "and positions from key frame block 2, part 1, vertex 0 on stay zero\n"},
        {"anim.3d", size_t(CharacterFileBytes), LoadCharacterFrames, ""},
        {"arm.tga", 3000, LoadArmMeshes,
         "desert: \"arm.tga\" ends early: 3000 of 49152 bytes read; pixels from 1000 on stay "
         "black\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.bytes) + " bytes");
        WriteEmptyTextures();
        WriteFile("arm.3d", MeshFile(ArmRecordCount, 1.0f));
        WriteFile("armn.3d", MeshFile(ArmRecordCount, 1.0f));
        WriteFile("anim.3d", Bytes(size_t(CharacterFileBytes), 0));
        Bytes content(c.bytes, 0);
        for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 7 + 1);
        WriteFile(c.file, content);
        ResetAssetArrays();
        testing::internal::CaptureStderr();
        c.load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
    // What the cut arm file held is in place, and the rest of its records is zero.
    WriteFile("arm.3d", MeshFile(100, 1.0f));
    ResetAssetArrays();
    testing::internal::CaptureStderr();
    LoadArmMeshes();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ArmMesh.pz[99], MeshValue(99, 2, 1.0f));
    EXPECT_EQ(FirstNonZero(ArmMesh.px, 100, StaticMeshCapacity), -1);
}

// --- The character file ----------------------------------------------------------------------

constexpr int PartStart[PartCount] = {0,    216,  432,  648,  864,  1080, 1296, 1512,
                                      1608, 2184, 2868, 3084, 3300, 3984, 4200, 4560};
constexpr size_t BlockBytes = size_t(CharacterVerticesPerKeyFrame) * CharacterRecordBytes;

// Component c (0..5: normal x, y, z, position x, y, z) of file record r, distinct and exact.
float CharacterValue(int r, int c) {
    return float(r * 8 + c + 1);
}

Bytes CharacterFileOf(float (*value)(int record, int component)) {
    Bytes out;
    for (int r = 0; r < CharacterKeyFrameBlocks * CharacterVerticesPerKeyFrame; ++r)
        for (int c = 0; c < 6; ++c) PutFloat(&out, value(r, c));
    return out;
}

// Slot (a, f) of the arrays holds file block `block`, or -1 when the file has no such block.
int BlockOf(int a, int f) {
    if (a == 0) return f == 0 ? 0 : -1;
    return 1 + f;
}

// Checks every slot of the character arrays: slot (a, f, i, v) of a stored key frame holds
// the components of its file record that lie before `complete_floats`, zero elsewhere.
void ExpectCharacterSlots(long complete_floats) {
    int mismatches = 0;
    for (int a = 0; a < AnimationCount; ++a)
        for (int f = 0; f < KeyFrameCapacity; ++f)
            for (int i = 0; i < PartCount; ++i)
                for (int v = 0; v < PartVertexCapacity; ++v) {
                    const Vec3& n = CharacterNormals[a][f][i][v];
                    const Vec3& p = CharacterPositions[a][f][i][v];
                    const float got[6] = {n.x, n.y, n.z, p.x, p.y, p.z};
                    int block = BlockOf(a, f);
                    bool used = block >= 0 && v < 3 * PartTriangleCount[i];
                    int r = block * CharacterVerticesPerKeyFrame + PartStart[i] + v;
                    for (int c = 0; c < 6; ++c) {
                        float expected =
                            used && long(r) * 6 + c < complete_floats ? CharacterValue(r, c) : 0.0f;
                        if (got[c] != expected && ++mismatches <= 5)
                            ADD_FAILURE() << "slot [" << a << "][" << f << "][" << i << "][" << v
                                          << "] component " << c << " is " << got[c]
                                          << ", expected " << expected;
                    }
                }
    EXPECT_EQ(mismatches, 0);
}

// With CharacterValue every coordinate grows with the record, so each part's rest-pose box
// runs from its first vertex to its last.
void ExpectMonotonicBounds() {
    for (int i = 0; i < PartCount; ++i) {
        int first = PartStart[i];
        int last = first + 3 * PartTriangleCount[i] - 1;
        EXPECT_EQ(PartBoundsMin[i].x, CharacterValue(first, 3)) << "part " << i;
        EXPECT_EQ(PartBoundsMin[i].z, CharacterValue(first, 5)) << "part " << i;
        EXPECT_EQ(PartBoundsMax[i].x, CharacterValue(last, 3)) << "part " << i;
        EXPECT_EQ(PartBoundsMax[i].y, CharacterValue(last, 4)) << "part " << i;
    }
}

using CharacterReaderTest = AssetDirTest;

TEST_F(CharacterReaderTest, CompleteFileFillsEveryUsedSlotAndNothingElse) {
    WriteEmptyTextures();
    Bytes file = CharacterFileOf(CharacterValue);
    ASSERT_EQ(long(file.size()), CharacterFileBytes);
    file.insert(file.end(), 48, 0x41);  // bytes past the last record are never read
    WriteFile("anim.3d", file);
    LoadCharacterFrames();
    ExpectCharacterSlots(CharacterFileBytes / 4);
    ExpectMonotonicBounds();
}

TEST_F(CharacterReaderTest, FileEndingInsideBlockTwoKeepsZerosFromTheCutOn) {
    WriteEmptyTextures();
    Bytes file = CharacterFileOf(CharacterValue);
    // Block 2 is animation 1, key frame 1: keep 1,000 of its records, the normal of the next
    // and one byte of that record's position x.
    size_t cut = 2 * BlockBytes + 1000 * CharacterRecordBytes + 13;
    file.resize(cut);
    WriteFile("anim.3d", file);
    LoadCharacterFrames();
    ExpectCharacterSlots(long(cut / 4));
    EXPECT_EQ(CharacterNormals[1][1][4][1000 - PartStart[4]].z,
              CharacterValue(2 * CharacterVerticesPerKeyFrame + 1000, 2));
    EXPECT_EQ(CharacterPositions[1][1][4][1000 - PartStart[4]].x, 0.0f);
    ExpectMonotonicBounds();
}

// Rest-pose positions shaped to test the box: y is all negative (a box started at zero
// would be wrong), z peaks and dips in the middle of each part, part 5 is flat in x and
// part 7 flat in z. The animated blocks hold far larger values, which must not count.
float BoundsFixtureValue(int r, int c) {
    if (c < 3) return 0.0f;
    if (r >= CharacterVerticesPerKeyFrame) return (r % 2 ? 1.0e6f : -1.0e6f);
    int i = 0;
    while (i + 1 < PartCount && PartStart[i + 1] <= r) ++i;
    int v = r - PartStart[i];
    int n = 3 * PartTriangleCount[i];
    switch (c) {
        case 3:
            return i == 5 ? 2.5f : float(i) + 0.25f * float(v);
        case 4:
            return -float(v + 1);
        default:
            if (i == 7) return -3.0f;
            return v == n / 2 ? 9.0f : v == n / 3 ? -9.0f : 1.0f;
    }
}

TEST_F(CharacterReaderTest, RestPoseBoundsAreComponentwiseExtremes) {
    WriteEmptyTextures();
    WriteFile("anim.3d", CharacterFileOf(BoundsFixtureValue));
    LoadCharacterFrames();
    for (int i = 0; i < PartCount; ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        int n = 3 * PartTriangleCount[i];
        float low_x = i == 5 ? 2.5f : float(i);
        float high_x = i == 5 ? 2.5f : float(i) + 0.25f * float(n - 1);
        EXPECT_EQ(PartBoundsMin[i].x, low_x);
        EXPECT_EQ(PartBoundsMax[i].x, high_x);
        EXPECT_EQ(PartBoundsMax[i].y, -1.0f);
        EXPECT_EQ(PartBoundsMin[i].y, -float(n));
        EXPECT_EQ(PartBoundsMax[i].z, i == 7 ? -3.0f : 9.0f);
        EXPECT_EQ(PartBoundsMin[i].z, i == 7 ? -3.0f : -9.0f);
    }
}

TEST_F(CharacterReaderTest, MissingFileLeavesZerosStillLoadsTexturesAndReportsOnce) {
    WriteEmptyTextures();
    PartBoundsMax[3] = {1.0f, 2.0f, 3.0f};  // the bounds are recomputed, from zeros
    ClearGlCalls();
    testing::internal::CaptureStderr();
    LoadCharacterFrames();
    std::string report = testing::internal::GetCapturedStderr();
    ExpectCharacterSlots(0);
    EXPECT_EQ(PartBoundsMax[3].x, 0.0f);
    EXPECT_EQ(PartBoundsMax[3].z, 0.0f);
    EXPECT_EQ(GlCallsNamed("glTexImage2D").size(), 4u);
    EXPECT_EQ(report, "desert: cannot open \"anim.3d\" in " +
                          std::filesystem::current_path().string() +
                          ": No such file or directory\n");
}

}  // namespace
