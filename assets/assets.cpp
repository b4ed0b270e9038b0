// The asset readers: 128x128 BGR images into GL texture objects, the two static meshes and
// the character's key frames, all from headerless little-endian streams in the working
// directory. Element counts come from the tables in assets.h, never from the files, so no
// file can make a reader write past its arrays.
#include "assets/assets.h"

#include <GL/gl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

StaticMesh ArmMesh;
StaticMesh TerrainMesh;
Vec3 CharacterPositions[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
Vec3 CharacterNormals[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
Vec3 PartBoundsMax[PartCount];
Vec3 PartBoundsMin[PartCount];
int32_t AssetOpens = 0;
int32_t AssetOpensMissing = 0;

namespace {

// The fixed counts are what keeps every read inside the arrays.
static_assert(ArmRecordCount <= StaticMeshCapacity && TerrainRecordCount <= StaticMeshCapacity,
              "mesh record counts fit the arrays");
static_assert(KeyFramesPerAnimation[0] <= KeyFrameCapacity &&
                  KeyFramesPerAnimation[1] <= KeyFrameCapacity,
              "key frames fit the arrays");
constexpr bool PartsFit() {
    int total = 0;
    for (int i = 0; i < PartCount; ++i) {
        if (PartTriangleCount[i] < 1 || 3 * PartTriangleCount[i] > PartVertexCapacity) return false;
        total += 3 * PartTriangleCount[i];
    }
    return total == CharacterVerticesPerKeyFrame;
}
static_assert(PartsFit(), "every part fits its slots and a key frame has 4,686 vertices");

// Opens a data file through the platform layer. A file that will not open is reported with
// one line naming it and the folder it was looked for in; the caller carries on with a null
// stream, which every read below treats as empty.
FILE* OpenAsset(const char* file_name, const char* mode) {
    FILE* file = PlatformOpenFile(file_name, mode);
    ++AssetOpens;
    if (file == nullptr) {
        int error = errno;
        if (error == ENOENT) ++AssetOpensMissing;
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) == nullptr) std::strcpy(folder, "(unknown folder)");
        std::fprintf(stderr, "desert: cannot open \"%s\" in %s: %s\n", file_name, folder,
                     PlatformLastOpenFailure());
    }
    return file;
}

// Reports a file that ended before the reader had all it wanted: one line with its name, the
// bytes it held of the bytes expected, and what therefore stays zero. Silent for a file that
// did not open (that was reported) and for one that was long enough.
void ReportShortFile(FILE* file, const char* file_name, long expected, const char* what_stays) {
    if (file == nullptr) return;
    long got = std::ftell(file);
    if (got < 0 || got >= expected) return;
    std::fprintf(stderr, "desert: \"%s\" ends early: %ld of %ld bytes read; %s\n", file_name, got,
                 expected, what_stays);
}

// Where in the character's records byte `offset` of "anim.3d" falls, as "key frame block B,
// part P, vertex V".
std::string CharacterPlace(long offset) {
    long record = offset / CharacterRecordBytes;
    long block = record / CharacterVerticesPerKeyFrame;
    long vertex = record % CharacterVerticesPerKeyFrame;
    int part = 0;
    while (part < PartCount - 1 && vertex >= 3 * PartTriangleCount[part])
        vertex -= 3 * PartTriangleCount[part++];
    return "key frame block " + std::to_string(block) + ", part " + std::to_string(part) +
           ", vertex " + std::to_string(vertex);
}

void CloseAsset(FILE* file) {
    if (file != nullptr) std::fclose(file);
}

// Reads one little-endian 32-bit float into *value. The bytes are assembled arithmetically,
// so the result is right on any host byte order. A stream that ends before the fourth byte
// leaves *value as it was. getc_unlocked keeps the per-float cost to a few buffer steps: the
// readers run on one thread only.
void ReadFloat(FILE* file, float* value) {
    if (file == nullptr) return;
    uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int byte = getc_unlocked(file);
        if (byte == EOF) return;
        bits |= uint32_t(byte) << shift;
    }
    std::memcpy(value, &bits, sizeof bits);
}

// Reads `count` position records and then `count` normal records into the mesh, each float
// a read of its own. The caller loads the textures.
void ReadStaticMesh(StaticMesh* mesh, const char* position_file, const char* normal_file,
                    int count) {
    FILE* positions = OpenAsset(position_file, "rb");
    FILE* normals = OpenAsset(normal_file, "rb");
    for (int k = 0; k < count; ++k) {
        ReadFloat(positions, &mesh->px[k]);
        ReadFloat(positions, &mesh->py[k]);
        ReadFloat(positions, &mesh->pz[k]);
    }
    for (int k = 0; k < count; ++k) {
        ReadFloat(normals, &mesh->nx[k]);
        ReadFloat(normals, &mesh->ny[k]);
        ReadFloat(normals, &mesh->nz[k]);
    }
    const long expected = long(count) * MeshRecordBytes;
    for (FILE* file : {positions, normals}) {
        if (file == nullptr) continue;
        const bool is_positions = file == positions;
        long got = std::ftell(file);
        std::string rest = std::string(is_positions ? "positions" : "normals") + " from record " +
                           std::to_string(got / MeshRecordBytes) + " on stay zero";
        ReportShortFile(file, is_positions ? position_file : normal_file, expected, rest.c_str());
    }
    CloseAsset(positions);
    CloseAsset(normals);
}

void ReadVec3(FILE* file, Vec3* value) {
    ReadFloat(file, &value->x);
    ReadFloat(file, &value->y);
    ReadFloat(file, &value->z);
}

// Widens the box [*low, *high] componentwise to take in `point` (strict comparisons, so a
// NaN component never moves the box).
void GrowBounds(const Vec3& point, Vec3* high, Vec3* low) {
    if (point.x > high->x) high->x = point.x;
    if (point.x < low->x) low->x = point.x;
    if (point.y > high->y) high->y = point.y;
    if (point.y < low->y) low->y = point.y;
    if (point.z > high->z) high->z = point.z;
    if (point.z < low->z) low->z = point.z;
}

}  // namespace

void LoadTexture(const char* file_name, uint32_t texture_name) {
    // Read-only access: a data file need not be writable. Bytes the read does not reach
    // (a short or missing file) stay zero, so every texture gets a defined image.
    unsigned char block[TextureBytes] = {};
    FILE* file = OpenAsset(file_name, "rb");
    if (file != nullptr) {
        size_t got = std::fread(block, 1, sizeof block, file);
        std::string rest = "pixels from " + std::to_string(got / 3) + " on stay black";
        ReportShortFile(file, file_name, TextureBytes, rest.c_str());
    }
    for (int i = 0; i < TextureBytes; i += 3) {
        unsigned char blue = block[i];
        block[i] = block[i + 2];
        block[i + 2] = blue;
    }
    CloseAsset(file);

    glBindTexture(GL_TEXTURE_2D, texture_name);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, TextureSide, TextureSide, 0, GL_RGB, GL_UNSIGNED_BYTE, block);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLfloat(GL_NEAREST));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLfloat(GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEnable(GL_TEXTURE_2D);
}

void LoadArmMeshes() {
    ReadStaticMesh(&ArmMesh, ArmPositionFile, ArmNormalFile, ArmRecordCount);
    for (int i = 0; i < 3; ++i)
        LoadTexture(TextureLoads[i].file_name, TextureLoads[i].texture_name);
}

void LoadTerrainMeshes() {
    ReadStaticMesh(&TerrainMesh, TerrainPositionFile, TerrainNormalFile, TerrainRecordCount);
    LoadTexture(TextureLoads[3].file_name, TextureLoads[3].texture_name);
}

void LoadCharacterFrames() {
    FILE* file = OpenAsset(CharacterFile, "rb");
    for (int a = 0; a < AnimationCount; ++a) {
        for (int f = 0; f < KeyFramesPerAnimation[a]; ++f) {
            for (int i = 0; i < PartCount; ++i) {
                for (int v = 0; v < 3 * PartTriangleCount[i]; ++v) {
                    ReadVec3(file, &CharacterNormals[a][f][i][v]);
                    ReadVec3(file, &CharacterPositions[a][f][i][v]);
                }
            }
        }
    }

    if (file != nullptr) {
        long got = std::ftell(file);
        std::string rest =
            "the character's normals and positions from " + CharacterPlace(got) + " on stay zero";
        ReportShortFile(file, CharacterFile, CharacterFileBytes, rest.c_str());
    }

    for (int i = 0; i < PartCount; ++i) {
        const Vec3* rest = CharacterPositions[0][0][i];
        PartBoundsMax[i] = rest[0];
        PartBoundsMin[i] = rest[0];
        for (int v = 1; v < 3 * PartTriangleCount[i]; ++v)
            GrowBounds(rest[v], &PartBoundsMax[i], &PartBoundsMin[i]);
    }
    CloseAsset(file);

    for (int i = 4; i < 8; ++i)
        LoadTexture(TextureLoads[i].file_name, TextureLoads[i].texture_name);
}
