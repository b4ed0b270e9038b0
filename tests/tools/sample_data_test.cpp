// The generated sample set: complete and the same on every run, read back through the
// program's own readers, and placed so that the viewer's transforms show it. Every geometric
// check works on the readers' arrays and the drawing passes' mappings, not on the generator.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "sound/sound.h"
#include "tests/support/fake_sound.h"
#include "tests/support/gl_recorder.h"
#include "tests/tools/tool_run.h"
#include "tools/inspect/inspect.h"

namespace {

// Double-precision points and vectors in the frame a model is drawn in; the helpers below are
// plain vector algebra on them.
struct P3 {
    double x, y, z;
};
P3 Sub(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Right-handed cross product: for points given counter-clockwise as seen from outside, the cross
// product of their edges points outwards, which the orientation checks rely on.
P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(P3 a) {
    return std::sqrt(Dot(a, a));
}

// The drawing passes' mappings from file axes to the frame each model is drawn in: the scene
// for the character and the terrain, the eye (after the fixed offset) for the arm.
P3 CharacterPoint(const Vec3& p) {
    // Divides by 7, makes file z the height shifted down by 15, and turns file y into negated
    // depth: file (7, 14, 105) draws at (1, 0, -2).
    return {p.x / 7.0, p.z / 7.0 - 15.0, -p.y / 7.0};
}
P3 CharacterNormal(const Vec3& n) {
    // Normals get their own signs on the same axis swap and no scale or shift, so a unit normal
    // stays unit.
    return {-n.x, -n.z, n.y};
}
P3 TerrainPoint(const StaticMesh& m, int k) {
    // File x is shifted by 100, file z becomes the height raised by 10, and file y becomes negated
    // depth, with no scaling.
    return {m.px[k] + 100.0, m.pz[k] + 10.0, -m.py[k]};
}
P3 TerrainNormal(const StaticMesh& m, int k) {
    // The drawn height component is 0.5 minus file z, so the drawn normal is not unit length; the
    // checks use only its sign against the face.
    return {-m.nx[k], 0.5 - m.nz[k], m.ny[k]};
}
P3 ArmPoint(const StaticMesh& m, int k) {
    // Scales by 0.1 into eye space; file (0, 0, 0) lands at eye (12, -15, -20), which InFrustum
    // accepts: depth 20, |12| ≤ 26.6, |-15| ≤ 20.
    return {12.0 - 0.1 * m.py[k], 0.1 * m.pz[k] - 15.0, -0.1 * m.px[k] - 20.0};
}
P3 ArmNormal(const StaticMesh& m, int k) {
    return {m.ny[k], -m.nz[k], m.nx[k]};
}

// One triangle as drawn, with its three drawn normals and the file positions it came from
// (the exact floats, for matching edges).
struct DrawnTriangle {
    P3 p[3];
    P3 n[3];
    // The nine file floats of the three corners, kept exact so two triangles share an edge only
    // when their file vertices are bit for bit equal, whatever rounding the mappings add.
    std::array<float, 9> bits;
};
using Solid = std::vector<DrawnTriangle>;

// The start view: eye at the origin looking along +x, level; the scene's fixed offset moves
// every eye-space point 12 to the right.
P3 StartEye(P3 scene) {
    // Scene x becomes depth (negated eye z) and scene z becomes eye x before the offset; scene
    // (20, 0, 0) gives eye (12, 0, -20).
    return {scene.z + 12.0, scene.y, -scene.x};
}
// Accepts points deeper than 1 whose horizontal offset is at most 1.33 times the depth and whose
// vertical offset is at most the depth.
bool InFrustum(P3 eye) {
    double depth = -eye.z;
    return depth > 1.0 && std::fabs(eye.x) <= 1.33 * depth && std::fabs(eye.y) <= depth;
}

const char* const Tool = SAMPLE_DATA_TOOL;
const char* const Inspector = INSPECT_TOOL;

class SampleSet : public ::testing::Test {
protected:
    // Runs once for all tests in the suite. The readers are called with the set as working folder,
    // hence the chdir there and back.
    static void SetUpTestSuite() {
        folder_ = new std::string(MakeTempFolder() + "/set");
        ToolRun run = RunTool(Tool, {*folder_});
        ASSERT_EQ(run.status, 0) << run.err;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(folder_->c_str()), 0);
        // Zeroing the arrays first lets ReadersFillEveryRecordWithUnitNormals tell a record the
        // files never reached from one they filled.
        std::memset(&ArmMesh, 0, sizeof ArmMesh);
        std::memset(&TerrainMesh, 0, sizeof TerrainMesh);
        std::memset(CharacterPositions, 0, sizeof CharacterPositions);
        std::memset(CharacterNormals, 0, sizeof CharacterNormals);
        // Cleared before loading, so the texture uploads and binds collected below come only from
        // these three loaders.
        ClearGlCalls();
        LoadArmMeshes();
        LoadTerrainMeshes();
        LoadCharacterFrames();
        // The upload and bind calls are copied here so later tests read the uploaded texels
        // without loading again.
        textures_ = new std::vector<GlCall>(GlCallsNamed("glTexImage2D"));
        binds_ = new std::vector<GlCall>(GlCallsNamed("glBindTexture"));
        ASSERT_EQ(chdir(here), 0);
    }
    static void TearDownTestSuite() {
        // folder_ is "set" inside the folder MakeTempFolder returned, so its parent is removed.
        std::filesystem::remove_all(std::filesystem::path(*folder_).parent_path());
    }

    // Triangles [first, first + count) of a static mesh as drawn.
    static Solid MeshTriangles(const StaticMesh& m, int first, int count,
                               P3 (*point)(const StaticMesh&, int),
                               P3 (*normal)(const StaticMesh&, int)) {
        // Records 3t, 3t + 1 and 3t + 2 are triangle t's corners; triangle 5 uses records 15, 16
        // and 17.
        Solid solid;
        for (int t = first; t < first + count; ++t) {
            DrawnTriangle d;
            for (int k = 0; k < 3; ++k) {
                int r = 3 * t + k;
                d.p[k] = point(m, r);
                d.n[k] = normal(m, r);
                d.bits[3 * k] = m.px[r];
                d.bits[3 * k + 1] = m.py[r];
                d.bits[3 * k + 2] = m.pz[r];
            }
            solid.push_back(d);
        }
        return solid;
    }

    // One part of one key frame (animation 0 frame 0 is the rest pose) as drawn.
    static Solid PartTriangles(int animation, int frame, int part) {
        // Same three-records-per-triangle layout as the static meshes, for one part of one frame.
        Solid solid;
        for (int t = 0; t < PartTriangleCount[part]; ++t) {
            DrawnTriangle d;
            for (int k = 0; k < 3; ++k) {
                const Vec3& p = CharacterPositions[animation][frame][part][3 * t + k];
                d.p[k] = CharacterPoint(p);
                d.n[k] = CharacterNormal(CharacterNormals[animation][frame][part][3 * t + k]);
                d.bits[3 * k] = p.x;
                d.bits[3 * k + 1] = p.y;
                d.bits[3 * k + 2] = p.z;
            }
            solid.push_back(d);
        }
        return solid;
    }

    static std::vector<std::pair<int, int>> Frames() {
        // Animation 0 frame 0 (the rest pose) and animation 1 frames 0 to 3.
        return {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    }

    static std::string* folder_;
    static std::vector<GlCall>* textures_;
    static std::vector<GlCall>* binds_;
};
std::string* SampleSet::folder_;
std::vector<GlCall>* SampleSet::textures_;
std::vector<GlCall>* SampleSet::binds_;

// 64-bit FNV-1a over the bytes, used to compare each file from two separate runs.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// --- The set as files -------------------------------------------------------------------

TEST_F(SampleSet, IsCompleteAndTheSameOnEveryRun) {
    std::string again = MakeTempFolder();
    // Twice into one folder (the second run replaces the first) and once into another.
    ASSERT_EQ(RunTool(Tool, {again}).status, 0);
    // Running again into a folder that already holds a set must succeed and print nothing on
    // standard error.
    ToolRun rerun = RunTool(Tool, {again});
    ASSERT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(rerun.err, "");

    std::vector<std::string> expected;
    for (const DataFile& file : DataFiles) expected.push_back(file.name);
    // Sorted so the comparison does not depend on the table's order; exact equality also means no
    // extra files are present.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(*folder_), expected) << "no temporary files are left behind";
    EXPECT_EQ(FolderNames(again), expected);
    for (const DataFile& file : DataFiles) {
        std::vector<uint8_t> first = ReadWhole(*folder_ + "/" + file.name);
        std::vector<uint8_t> second = ReadWhole(again + "/" + file.name);
        EXPECT_FALSE(first.empty()) << file.name;
        EXPECT_EQ(Fnv1a(first), Fnv1a(second)) << file.name;
    }

    ToolRun inspect = RunTool(Inspector, {*folder_});
    EXPECT_EQ(inspect.status, 0) << inspect.out;
    // The inspector's own summary of the set is a second completeness check.
    EXPECT_NE(inspect.out.find("all 13 files complete"), std::string::npos) << inspect.out;
    std::filesystem::remove_all(again);
}

TEST_F(SampleSet, ReadersFillEveryRecordWithUnitNormals) {
    // A record the file reached has a unit normal; an unfilled one stays zero.
    auto unit = [](double x, double y, double z) {
        // A zero-filled record has length 0 and fails, as does any normal whose length is off by
        // 1e-4 or more.
        return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0) < 1e-4;
    };
    // ASSERT stops at the first bad record instead of reporting thousands.
    for (int k = 0; k < ArmRecordCount; ++k)
        ASSERT_TRUE(unit(ArmMesh.nx[k], ArmMesh.ny[k], ArmMesh.nz[k])) << "arm record " << k;
    for (int k = 0; k < TerrainRecordCount; ++k)
        ASSERT_TRUE(unit(TerrainMesh.nx[k], TerrainMesh.ny[k], TerrainMesh.nz[k]))
            << "terrain record " << k;
    for (auto [a, f] : Frames()) {
        for (int i = 0; i < PartCount; ++i) {
            for (int v = 0; v < 3 * PartTriangleCount[i]; ++v) {
                const Vec3& n = CharacterNormals[a][f][i][v];
                ASSERT_TRUE(unit(n.x, n.y, n.z))
                    << "animation " << a << " frame " << f << " part " << i << " vertex " << v;
            }
        }
    }
}

TEST_F(SampleSet, ImagesOpenAsTgaAndTheViewerSeesThemUnshifted) {
    // One glTexImage2D call per entry of TextureLoads, in the same order, which the indexing below
    // relies on.
    ASSERT_EQ(textures_->size(), 8u);
    // The texture name each image must be bound under, in TextureLoads order; the test only checks
    // that each was bound at some point.
    const uint32_t names[8] = {31, 32, 33, 0, 22, 23, 24, 25};
    std::vector<double> bound;
    // The second argument of glBindTexture is the texture name.
    for (const GlCall& call : *binds_) bound.push_back(call.args.at(1));
    for (int i = 0; i < 8; ++i) {
        const GlCall& image = (*textures_)[size_t(i)];
        ASSERT_EQ(image.data.size(), size_t(TextureBytes));
        std::string path = *folder_ + "/" + TextureLoads[i].file_name;
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr) << path;
        // The type is forced because a TGA file carries no signature to detect it by; the 1 closes
        // the stream along with the load.
        SDL_Surface* loaded = IMG_LoadTyped_RW(stream, 1, "TGA");
        ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        // Converted so both sides hold three bytes per texel and can be compared byte by byte.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->w, TextureSide);
        EXPECT_EQ(rgb->h, TextureSide);
        // The texel at flat index m (row 0 first) is the image's pixel m - 6 in storing order
        // (bottom row first); the first six texels are the header.
        int mismatches = 0;
        double brightness = 0;
        // m = 6 gives k = 0, row_from_top = TextureSide - 1, column 0: the file's bottom-left
        // pixel becomes texel 6, because the 18 header bytes fill texels 0 to 5.
        for (int m = 6; m < TextureSide * TextureSide; ++m) {
            int k = m - 6;
            int row_from_top = TextureSide - 1 - k / TextureSide, column = k % TextureSide;
            const uint8_t* pixel =
                static_cast<const uint8_t*>(rgb->pixels) + row_from_top * rgb->pitch + column * 3;
            for (int c = 0; c < 3; ++c) {
                if (image.data[size_t(3 * m + c)] != pixel[c]) ++mismatches;
                brightness += image.data[size_t(3 * m + c)];
            }
        }
        SDL_FreeSurface(rgb);
        EXPECT_EQ(mismatches, 0) << TextureLoads[i].file_name;
        // The mean over every byte of the upload, header texels included, must exceed 40 of 255.
        EXPECT_GT(brightness / (3.0 * TextureSide * TextureSide), 40.0)
            << TextureLoads[i].file_name << " is not a dark image";
        EXPECT_NE(std::find(bound.begin(), bound.end(), double(names[i])), bound.end());
    }
}

TEST_F(SampleSet, ImagesRepeatWithoutSeams) {
    // Every pass repeats its images, so the step across the wrap (last column to first, last
    // row to first) must look like any step inside the picture. The first six texels (the
    // header) are left out.
    ASSERT_EQ(textures_->size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const std::vector<uint8_t>& data = (*textures_)[size_t(i)].data;
        // The modulo wraps x + 1 past the last column to column 0, and y + 1 past the last row to
        // row 0.
        auto texel = [&](int x, int y, int c) {
            return double(
                data[size_t(3 * ((y % TextureSide) * TextureSide + x % TextureSide) + c)]);
        };
        double inside = 0, seam = 0;
        int inside_count = 0, seam_count = 0;
        // Texels 0 to 5 of row 0 hold the header; a step is skipped when it starts or ends on one.
        auto header = [](int x, int y) { return y % TextureSide == 0 && x % TextureSide < 6; };
        for (int y = 0; y < TextureSide; ++y) {
            for (int x = 0; x < TextureSide; ++x) {
                if (header(x, y)) continue;
                for (int c = 0; c < 3; ++c) {
                    bool right_seam = x == TextureSide - 1, up_seam = y == TextureSide - 1;
                    if (!header(x + 1, y)) {
                        (right_seam ? seam : inside) +=
                            std::fabs(texel(x + 1, y, c) - texel(x, y, c));
                        (right_seam ? seam_count : inside_count) += 1;
                    }
                    if (!header(x, y + 1)) {
                        (up_seam ? seam : inside) += std::fabs(texel(x, y + 1, c) - texel(x, y, c));
                        (up_seam ? seam_count : inside_count) += 1;
                    }
                }
            }
        }
        // The seam's mean step must stay under twice the inner mean plus 1; an inner mean of 3
        // allows seam means below 7.
        EXPECT_LT(seam / seam_count, 2.0 * inside / inside_count + 1.0)
            << TextureLoads[i].file_name << " shows a seam where it repeats";
    }
}

TEST_F(SampleSet, HeaderTexelsBlendIntoAMarkOfTheImage) {
    // The viewer shows the 18 header bytes as texels 0 to 5 of row 0, three of them fixed and
    // dark. They must sit in a mark of like tone, not stand out from what surrounds them as a
    // dash at every repeat of the image.
    ASSERT_EQ(textures_->size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const std::vector<uint8_t>& data = (*textures_)[size_t(i)].data;
        // Rec. 601 weights, with 0.114 on the first byte of each texel.
        auto luma = [&](int x, int y) {
            size_t at = size_t(3 * (y * TextureSide + x));
            return 0.114 * data[at] + 0.587 * data[at + 1] + 0.299 * data[at + 2];
        };
        double header = 0, around = 0;
        for (int x = 0; x < 6; ++x) {
            // The header's mean against the mean of the six texels above it (row 1) and the six
            // below it once the image repeats (the last row).
            header += luma(x, 0) / 6.0;
            around += (luma(x, 1) + luma(x, TextureSide - 1)) / 12.0;
        }
        // At most 30 apart in luma.
        EXPECT_LT(std::fabs(header - around), 30.0)
            << TextureLoads[i].file_name << ": header texels " << header << ", around " << around;
    }
}

TEST_F(SampleSet, WaveIsCanonicalPcmAndLoadsIntoASoundBuffer) {
    std::vector<uint8_t> wave = ReadWhole(*folder_ + "/" + WaveFile);
    ASSERT_GT(wave.size(), 44u);
    // Little-endian readers for the header fields.
    auto u32 = [&](size_t at) {
        return uint32_t(wave[at]) | uint32_t(wave[at + 1]) << 8 | uint32_t(wave[at + 2]) << 16 |
               uint32_t(wave[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint32_t(wave[at]) | uint32_t(wave[at + 1]) << 8; };
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    // The RIFF size counts every byte after the first eight.
    EXPECT_EQ(u32(4), wave.size() - 8);
    EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u) << "PCM";
    EXPECT_EQ(u16(22), 1u) << "mono";
    // 11025 samples per second, 11025 bytes per second: one channel of one byte, consistent with
    // the block size of 1 and 8 bits below.
    EXPECT_EQ(u32(24), 11025u);
    EXPECT_EQ(u32(28), 11025u);
    EXPECT_EQ(u16(32), 1u);
    EXPECT_EQ(u16(34), 8u);
    EXPECT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
    uint32_t data_size = u32(40);
    // No chunk follows the data: the data fills the file after the 44-byte header.
    EXPECT_EQ(data_size, wave.size() - 44);
    EXPECT_GT(data_size, 2000u) << "long enough to hear";
    // One byte per sample puts the sound between 2000 / 11025 ≈ 0.18 s and 1 s.
    EXPECT_LT(data_size, 11025u) << "a short sound";
    int loud = 0;
    // 8-bit PCM is unsigned with silence at 128; this counts samples more than 40 from it.
    for (size_t i = 44; i < wave.size(); ++i) loud += std::abs(int(wave[i]) - 128) > 40;
    EXPECT_GT(loud, 100) << "not silence";

    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder_->c_str()), 0);
    // Uses the fake sound device. LoadWave gets only the file name, so the set must be the working
    // folder while it runs.
    fake_sound::Reset();
    fake_sound::HasDevice = true;
    ASSERT_EQ(PlatformSoundCreate(nullptr, &SoundDevice, nullptr), SoundOk);
    SoundBufferHandle buffer = nullptr;
    EXPECT_EQ(LoadWave(WaveFile, &buffer, 0), 1);
    ASSERT_EQ(chdir(here), 0);
    ASSERT_NE(buffer, nullptr);
    // The buffer must hold exactly the sample bytes, without the header.
    EXPECT_EQ(buffer->memory, std::vector<unsigned char>(wave.begin() + 44, wave.end()));
}

TEST_F(SampleSet, CursorIsAnIconWithAnOpaqueHandOnItsCentre) {
    // IMG_Load picks the format from the file's contents.
    SDL_Surface* loaded = IMG_Load((*folder_ + "/" + CursorFile).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 32);
    EXPECT_EQ(rgba->h, 32);
    auto alpha = [&](int x, int y) {
        // RGBA32 stores bytes in R, G, B, A order, so byte 3 of each pixel is alpha.
        return static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
    };
    int clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) clear += alpha(x, y) == 0;
    EXPECT_EQ(alpha(16, 16), 255) << "the hot spot (the centre) lies on the hand";
    // Of the 1024 pixels, more than 200 and fewer than 800 must be fully transparent.
    EXPECT_GT(clear, 200) << "the hand's surroundings are transparent";
    EXPECT_LT(clear, 800);
    SDL_FreeSurface(rgba);
}

// --- Geometry, from the readers' arrays -------------------------------------------------

// Every triangle has area; every directed edge of a closed solid meets its reverse exactly
// once; the solid encloses positive volume (faces counter-clockwise from outside); and every
// drawn normal points to the outer side of its face.
void ExpectClosedOutwardSolid(const Solid& solid, const std::string& what) {
    // Directed edges keyed by the exact file coordinates of their ends, counted over the whole
    // solid.
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
    double volume = 0;
    int inward_normals = 0, first_inward = -1;
    for (const DrawnTriangle& t : solid) {
        // The face vector is twice the area in size and points outwards for counter-clockwise
        // corners.
        P3 face = Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]));
        ASSERT_GT(Length(face), 1e-7) << what << ": a degenerate triangle";
        // Sum of signed tetrahedra from the origin, p0 · (p1 × p2) / 6; the triangle (1,0,0),
        // (0,1,0), (0,0,1) adds 1/6. The total is the enclosed volume only when the solid is
        // closed.
        volume += Dot(t.p[0], Cross(t.p[1], t.p[2])) / 6.0;
        for (int k = 0; k < 3; ++k) {
            // Counts every corner whose normal fails to point along the face and records the index
            // of the first triangle holding one.
            if (Dot(t.n[k], face) <= 0 && inward_normals++ == 0) first_inward = int(&t - &solid[0]);
            std::array<float, 3> a = {t.bits[3 * k], t.bits[3 * k + 1], t.bits[3 * k + 2]};
            // Edges follow the winding order, corner k to the next corner, so a neighbour that is
            // wound the same way meets the reverse edge.
            int j = (k + 1) % 3;
            std::array<float, 3> b = {t.bits[3 * j], t.bits[3 * j + 1], t.bits[3 * j + 2]};
            ++edges[{a, b}];
        }
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // An edge seen twice, or whose reverse is absent or seen twice, is a hole, a seam or a
        // flipped neighbour.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0) << what << ": edges without exactly one reverse (holes or seams)";
    EXPECT_GT(volume, 0.0) << what << ": faces turned inwards";
    EXPECT_EQ(inward_normals, 0) << what
                                 << ": normals pointing into the solid, the first in triangle "
                                 << first_inward;
}

TEST_F(SampleSet, CharacterPartsAreClosedOutwardSolidsInEveryFrame) {
    for (auto [a, f] : Frames())
        for (int i = 0; i < PartCount; ++i)
            ExpectClosedOutwardSolid(PartTriangles(a, f, i), "animation " + std::to_string(a) +
                                                                 " frame " + std::to_string(f) +
                                                                 " part " + std::to_string(i));
}

TEST_F(SampleSet, ArmAndTerrainObjectsAreClosedOutwardSolids) {
    ExpectClosedOutwardSolid(MeshTriangles(ArmMesh, 0, ArmRecordCount / 3, ArmPoint, ArmNormal),
                             "the arm");
    // Entry g + 1 of the table is group g's triangle count and entry 1 is the floor's, so group 1
    // starts at TerrainGroupTable[1]; if that is 100 and entry 2 is 50, group 1 covers triangles
    // 100 to 149 and group 2 starts at 150.
    int first = TerrainGroupTable[1];
    for (int g = 1; g < TerrainGroupCount; ++g) {
        ExpectClosedOutwardSolid(MeshTriangles(TerrainMesh, first, TerrainGroupTable[g + 1],
                                               TerrainPoint, TerrainNormal),
                                 "terrain group " + std::to_string(g));
        first += TerrainGroupTable[g + 1];
    }
}

TEST_F(SampleSet, FloorFacesUpAndLiesBelowTheEye) {
    // The floor is the terrain's first group.
    Solid floor = MeshTriangles(TerrainMesh, 0, TerrainGroupTable[1], TerrainPoint, TerrainNormal);
    for (const DrawnTriangle& t : floor) {
        P3 face = Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]));
        // A positive height component means the corners run counter-clockwise when seen from
        // above.
        ASSERT_GT(face.y, 1e-6) << "a floor triangle seen from below, or degenerate";
        for (int k = 0; k < 3; ++k) ASSERT_GT(Dot(t.n[k], face), 0.0);
    }
    // The undrawn rest is filled with real triangles too.
    Solid rest = MeshTriangles(TerrainMesh,
                               TerrainGroupTable[1] + TerrainGroupTable[2] + TerrainGroupTable[3],
                               TerrainRecordCount / 3 - 684, TerrainPoint, TerrainNormal);
    // These triangles are checked only for area, not for closure or orientation.
    for (const DrawnTriangle& t : rest)
        ASSERT_GT(Length(Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]))), 1e-6);
}

// The floor's height under a scene point, from the drawn floor triangles; NAN off the floor.
double FloorHeightAt(const Solid& floor, double x, double z) {
    // Solves for the weights u and v of corners 1 and 2 in the horizontal plane; at corner 1, u =
    // 1 and v = 0, giving that corner's height. The first triangle containing the point wins, with
    // 1e-9 of slack on its edges.
    for (const DrawnTriangle& t : floor) {
        double x0 = t.p[0].x, z0 = t.p[0].z;
        double ax = t.p[1].x - x0, az = t.p[1].z - z0, bx = t.p[2].x - x0, bz = t.p[2].z - z0;
        double det = ax * bz - az * bx;
        double u = ((x - x0) * bz - (z - z0) * bx) / det;
        double v = (ax * (z - z0) - az * (x - x0)) / det;
        if (u >= -1e-9 && v >= -1e-9 && u + v <= 1 + 1e-9)
            return t.p[0].y + u * (t.p[1].y - t.p[0].y) + v * (t.p[2].y - t.p[0].y);
    }
    return NAN;
}

TEST_F(SampleSet, FigureStandsOnTheFloorInEveryKeyFrame) {
    Solid floor = MeshTriangles(TerrainMesh, 0, TerrainGroupTable[1], TerrainPoint, TerrainNormal);
    auto check = [&](const std::vector<P3>& points, double touch, double sink,
                     const std::string& what) {
        // The gap between the lowest vertex and the floor under it; it must lie within (-sink,
        // touch).
        double lowest_gap = 1e9;
        for (const P3& p : points) {
            double ground = FloorHeightAt(floor, p.x, p.z);
            ASSERT_FALSE(std::isnan(ground)) << what << ": off the floor";
            lowest_gap = std::fmin(lowest_gap, p.y - ground);
        }
        EXPECT_GT(lowest_gap, -sink) << what << ": sinks into the floor";
        EXPECT_LT(lowest_gap, touch) << what << ": floats above the floor";
    };
    for (auto [a, f] : Frames()) {
        std::vector<P3> points;
        for (int i = 0; i < PartCount; ++i)
            for (int v = 0; v < 3 * PartTriangleCount[i]; ++v)
                points.push_back(CharacterPoint(CharacterPositions[a][f][i][v]));
        check(points, 0.02, 0.02,
              "frame " + std::to_string(f) + " of animation " + std::to_string(a));
    }
    // The drawn in-between frames blend positions linearly; the feet stay near the floor.
    for (int f = 0; f < 4; ++f) {
        std::vector<P3> points;
        for (int i = 0; i < PartCount; ++i) {
            for (int v = 0; v < 3 * PartTriangleCount[i]; ++v) {
                const Vec3& p = CharacterPositions[1][f][i][v];
                // The modulo pairs frame 3 with frame 0, treating the four frames as a loop.
                const Vec3& q = CharacterPositions[1][(f + 1) % 4][i][v];
                points.push_back(
                    CharacterPoint(Vec3{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2}));
            }
        }
        check(points, 1.0, 0.3, "half-way after frame " + std::to_string(f));
    }
}

TEST_F(SampleSet, FigureAndHandAreInTheStartingView) {
    // Every vertex of all four frames of animation 1 must be in the start view.
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < PartCount; ++i) {
            for (int v = 0; v < 3 * PartTriangleCount[i]; ++v) {
                P3 eye = StartEye(CharacterPoint(CharacterPositions[1][f][i][v]));
                ASSERT_TRUE(InFrustum(eye)) << "frame " << f << " part " << i << " vertex " << v;
            }
        }
    }
    // The hand (skin) and what it holds (pale) lie wholly in view, and part of the sleeve.
    int sleeve_in_view = 0;
    for (int k = 0; k < ArmRecordCount; ++k) {
        // ArmPoint already gives eye coordinates, so no StartEye is applied.
        bool in_view = InFrustum(ArmPoint(ArmMesh, k));
        // Records between the two bounds are only counted; more than 300 of them must be in view.
        if (k <= ArmSkinEndRecord + 2 || k > ArmSleeveEndRecord + 2)
            ASSERT_TRUE(in_view) << "arm record " << k;
        else
            sleeve_in_view += in_view;
    }
    EXPECT_GT(sleeve_in_view, 300);
}

// Whether the ray from `origin` along `direction` meets a triangle of the floor.
bool HitsFloor(const Solid& floor, P3 origin, P3 direction) {
    // Möller–Trumbore intersection: a near-zero determinant means the ray runs parallel to the
    // triangle, and along > 0 keeps only hits in front of the origin.
    for (const DrawnTriangle& t : floor) {
        P3 e1 = Sub(t.p[1], t.p[0]), e2 = Sub(t.p[2], t.p[0]);
        P3 h = Cross(direction, e2);
        double det = Dot(e1, h);
        if (std::fabs(det) < 1e-12) continue;
        P3 s = Sub(origin, t.p[0]);
        double u = Dot(s, h) / det;
        P3 q = Cross(s, e1);
        double v = Dot(direction, q) / det;
        double along = Dot(e2, q) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && along > 0) return true;
    }
    return false;
}

TEST_F(SampleSet, FloorFillsTheLowerPictureAtEveryHeading) {
    Solid floor = MeshTriangles(TerrainMesh, 0, TerrainGroupTable[1], TerrainPoint, TerrainNormal);
    EXPECT_LT(FloorHeightAt(floor, 0, 0), -1.0) << "the floor lies below the eye";
    // Level (pointer at y = 150) and looking down (pointer at y = 300); headings all round.
    for (double look_height : {0.0, -20.0}) {
        for (int degrees = 0; degrees < 360; degrees += 5) {
            // At look height -20 the forward vector drops 20 for every 10 across, about 63 degrees
            // below level.
            double yaw = degrees * M_PI / 180.0;
            P3 f{10 * std::cos(yaw), look_height, -10 * std::sin(yaw)};
            f = P3{f.x / Length(f), f.y / Length(f), f.z / Length(f)};
            // s is the right vector and u the up vector of the view, both unit length once f and s
            // are normalised.
            P3 s = Cross(f, P3{0, 1, 0});
            s = P3{s.x / Length(s), s.y / Length(s), s.z / Length(s)};
            P3 u = Cross(s, f);
            // The eye sits 12 to the left of the look-at origin (the scene's fixed offset).
            P3 origin{-12 * s.x, -12 * s.y, -12 * s.z};
            for (double ndc_x : {-0.95, 0.0, 0.95}) {
                // A ray near the bottom edge of the picture (0.9 of the half-height) at the left
                // edge, centre and right edge; each must meet the floor.
                double ex = ndc_x * 1.33, ey = -0.9;
                P3 direction{s.x * ex + u.x * ey + f.x, s.y * ex + u.y * ey + f.y,
                             s.z * ex + u.z * ey + f.z};
                EXPECT_TRUE(HitsFloor(floor, origin, direction))
                    << "heading " << degrees << " look height " << look_height << " x " << ndc_x;
            }
        }
    }
}

// --- The tool's failures ----------------------------------------------------------------

// (The usage errors are among the command-line cases of tests/cli.)
TEST(SampleDataTool, UnwritableFoldersFailWithOneLine) {
    std::string scratch = MakeTempFolder();
    std::string plain_file = scratch + "/plain";
    // An empty plain file, so a path through it or at it cannot become a folder.
    std::fclose(std::fopen(plain_file.c_str(), "w"));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{plain_file + "/set"}, 1, "cannot create folder"},
        {{plain_file}, 1, "cannot create folder"},
        {{"/proc/desert-set"}, 1, "cannot create folder"},
    };
    for (const Case& c : cases) {
        // Each path must fail with exit status 1, one line on standard error and nothing on
        // standard output.
        ToolRun run = RunTool(Tool, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(run.out, "");
    }
    std::filesystem::remove_all(scratch);
}

TEST(SampleDataTool, AWriteThatFailsPartWayLeavesNoSet) {
    std::string folder = MakeTempFolder();
    // A file size limit of 150 to 300 KB (the shell's unit) stops the first file, 549 KB.
    ToolRun run = RunTool(Tool, {folder}, "ulimit -f 300;");
    // The one error line must name the character file.
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("cannot write"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(CharacterFile), std::string::npos) << lines[0];
    // After the failure the folder holds nothing at all, and the inspector treats the empty folder
    // as a damaged set (status 1), not as unreadable (status 2).
    EXPECT_TRUE(FolderNames(folder).empty()) << "no temporary or partial files";
    EXPECT_EQ(RunTool(Inspector, {folder}).status, 1);

    // Over a complete set, a failed run leaves the complete set as it was.
    ASSERT_EQ(RunTool(Tool, {folder}).status, 0);
    std::vector<uint8_t> before = ReadWhole(folder + "/" + CharacterFile);
    // A failing run over a complete set keeps the file count and the character file's bytes
    // unchanged.
    EXPECT_EQ(RunTool(Tool, {folder}, "ulimit -f 300;").status, 1);
    EXPECT_EQ(FolderNames(folder).size(), size_t(DataFileCount));
    EXPECT_EQ(ReadWhole(folder + "/" + CharacterFile), before);
    std::filesystem::remove_all(folder);
}

}  // namespace
