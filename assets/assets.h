// The asset files: texture images, the static meshes and the character's key frames.
#pragma once

#include <cstdint>

// Three 32-bit floats, in files and in memory.
struct Vec3 {
    float x, y, z;
};
static_assert(sizeof(Vec3) == 12, "Vec3 is three packed floats");

// --- Texture images ---------------------------------------------------------------------------

constexpr int TextureSide = 128;                             // pixels per row and column
constexpr int TextureBytes = TextureSide * TextureSide * 3;  // 49,152 bytes taken per file

// One texture load of the start-up sequence.
struct TextureLoad {
    const char* file_name;
    uint32_t texture_name;
};
// The eight loads, in start-up order: the arm's three, the terrain's one, the character's four.
inline constexpr TextureLoad TextureLoads[8] = {
    {"skin.tga", 31},  {"blan.tga", 32},  {"arm.tga", 33},  {"briques.tga", 0},
    {"gilet.tga", 22}, {"blanc.tga", 23}, {"skin.tga", 24}, {"blan.tga", 25},
};

// Reads the first 49,152 bytes of the file (opened read-only) as 128x128 BGR pixels into the
// named texture object, with nearest filtering and repeat wrapping, and enables 2D texturing;
// leaves that texture bound. Bytes a short or missing file lacks are zero (reported as below),
// so the texture always gets an image. Needs a current GL context.
void LoadTexture(const char* file_name, uint32_t texture_name);

// --- Static meshes --------------------------------------------------------------------------

constexpr int StaticMeshCapacity = 50000;  // records per array
constexpr int ArmRecordCount = 7020;       // records read for the arm (2,340 triangles)
constexpr int TerrainRecordCount = 45564;  // records read for the terrain (15,188 triangles)
constexpr int MeshRecordBytes = 12;        // three little-endian floats per record

inline constexpr const char* ArmPositionFile = "arm.3d";
inline constexpr const char* ArmNormalFile = "armn.3d";
inline constexpr const char* TerrainPositionFile = "terre.3d";
inline constexpr const char* TerrainNormalFile = "terren.3d";

// A mesh that never changes shape, as a structure of arrays: positions and normals of every
// vertex record, in the file's own axes. Records 3k..3k+2 form triangle k.
struct StaticMesh {
    float px[StaticMeshCapacity];
    float py[StaticMeshCapacity];
    float pz[StaticMeshCapacity];
    float nx[StaticMeshCapacity];
    float ny[StaticMeshCapacity];
    float nz[StaticMeshCapacity];
};
// Zero at start; filled once by LoadArmMeshes / LoadTerrainMeshes.
extern StaticMesh ArmMesh;
extern StaticMesh TerrainMesh;

// The mesh and character readers take every float as 4 little-endian bytes, one read each;
// entries a short file does not reach (a float cut by the end included) keep what they held,
// zero at start.
// A file that cannot be opened (missing, or not a regular file) is read as empty and named on
// standard error, one line with the working directory and the reason. A file that ends before
// the reader has all it wants gets one line too: its name, the bytes read of the bytes
// expected, and what stays zero. Nothing else is ever reported.

// Opens of data files made by the readers since start, and how many of them found no file.
// Scene set-up compares the two to tell a folder that holds no data at all.
extern int32_t AssetOpens;
extern int32_t AssetOpensMissing;

// Reads "arm.3d" and "armn.3d" (7,020 records each), then loads textures 31, 32, 33.
void LoadArmMeshes();
// Reads "terre.3d" and "terren.3d" (45,564 records each), then loads texture 0.
void LoadTerrainMeshes();

// --- Animated character ---------------------------------------------------------------------

constexpr int AnimationCount = 2;
constexpr int KeyFrameCapacity = 4;  // key frames per animation
constexpr int PartCount = 16;
constexpr int PartVertexCapacity = 1000;  // vertices per part
constexpr int CharacterRecordBytes = 24;  // normal x, y, z then position x, y, z
inline constexpr const char* CharacterFile = "anim.3d";

// Key frames stored in the file for animation 0 (the rest pose) and animation 1.
inline constexpr int32_t KeyFramesPerAnimation[AnimationCount] = {1, 4};
// Triangles of each part (three vertices each, no sharing).
inline constexpr int32_t PartTriangleCount[PartCount] = {72,  72,  72, 72, 72,  72, 72,  32,
                                                         192, 228, 72, 72, 228, 72, 120, 42};
// The texture bound for each part: 22 "gilet.tga", 23 "blanc.tga", 25 "blan.tga".
inline constexpr int32_t PartTexture[PartCount] = {23, 22, 23, 23, 22, 23, 23, 25,
                                                   22, 22, 23, 23, 22, 23, 22, 22};
constexpr int CharacterVerticesPerKeyFrame = 4686;
constexpr int CharacterKeyFrameBlocks = 5;  // the rest pose and animation 1's four
constexpr long CharacterFileBytes =
    long(CharacterKeyFrameBlocks) * CharacterVerticesPerKeyFrame * CharacterRecordBytes;

// [animation][key frame][part][vertex], in the file's axes. Zero at start; filled once.
extern Vec3 CharacterPositions[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
extern Vec3 CharacterNormals[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
// Componentwise maximum and minimum of each part's rest-pose positions.
extern Vec3 PartBoundsMax[PartCount];
extern Vec3 PartBoundsMin[PartCount];

// Reads "anim.3d", computes the rest-pose bounds, then loads textures 22 to 25.
void LoadCharacterFrames();
