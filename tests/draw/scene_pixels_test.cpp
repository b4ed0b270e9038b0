// A frame of a small fixture scene on a real GL context under Xvfb, read back and probed:
// the character, the terrain, the arm and the marker triangle appear where the scene's
// transforms put them, and turning the camera moves the scene but not the arm.
//
// Each thing is one triangle in a solid-colour texture of its own, placed by inverting the
// pass's own mapping from a chosen point in eye space (the camera at its start values looks
// along +x, so eye x = scene z + 12, eye y = scene y, distance = scene x). The probes sit at
// the triangles' centroids; the numbers below are worked out in the comments.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "tests/support/fake_window.h"
#include "tests/support/program_state.h"
#include "tests/support/real_gl.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

struct Rgb {
    int r, g, b;
};
constexpr Rgb Red = {255, 0, 0};       // texture 23: character part 0
constexpr Rgb Green = {0, 255, 0};     // texture 31: the arm's first range
constexpr Rgb Yellow = {255, 255, 0};  // texture 32: the arm's last range, left on for the marker
constexpr Rgb Blue = {0, 0, 255};      // texture 0: terrain group 0
constexpr Rgb Black = {0, 0, 0};

// A 2x2 texture of one colour, nearest filtering so it is complete without mipmaps.
void SolidTexture(GLuint name, Rgb colour) {
    unsigned char texels[12];
    for (int i = 0; i < 4; ++i) {
        texels[i * 3] = static_cast<unsigned char>(colour.r);
        texels[i * 3 + 1] = static_cast<unsigned char>(colour.g);
        texels[i * 3 + 2] = static_cast<unsigned char>(colour.b);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

struct EyePoint {
    float x, y, distance;
};

// Character part 0, first triangle, 30 units ahead and up-left: centroid (-15, 6.67, 30),
// at ndc (-15 / (1.33 * 30), 6.67 / 30) = (-0.376, 0.222), pixel (100, 147).
constexpr EyePoint CharacterTriangle[3] = {{-25, 0, 30}, {-5, 0, 30}, {-15, 20, 30}};
// Terrain group 0, first triangle, 100 ahead and down-left: centroid (-40, -46.7, 100), ndc
// (-0.301, -0.467), pixel (112, 64).
constexpr EyePoint TerrainTriangle[3] = {{-60, -60, 100}, {-20, -60, 100}, {-40, -20, 100}};
// Arm triangle 0, 20 ahead and down-right: centroid (10, -12.67, 20), ndc (0.376, -0.633),
// pixel (220, 44). The sway (at most a degree) moves it by well under a pixel there.
constexpr EyePoint ArmTriangle[3] = {{5, -15, 20}, {15, -15, 20}, {10, -8, 20}};
// The marker: (12, 1), (11, -1), (13, -1) at 40 after the (12, 0, 0) offset; centroid ndc
// (0.226, -0.008), pixel (196, 119).

struct Probe {
    const char* what;
    int x, y;
};
constexpr Probe CharacterProbe = {"character", 100, 147};
constexpr Probe TerrainProbe = {"terrain", 112, 64};
constexpr Probe ArmProbe = {"arm", 220, 44};
constexpr Probe MarkerProbe = {"marker", 196, 119};
constexpr Probe EmptyProbes[] = {{"top-left corner", 5, 235}, {"right edge", 315, 150}};

void ResetScene() {
    ResetAssetArrays();
    ResetPassState();
    fake_window::Reset();
}

// Inverts each pass's mapping for the start camera and the (12, 0, 0) offset.
void PlaceFixture() {
    for (int v = 0; v < 3; ++v) {
        const EyePoint c = CharacterTriangle[v];
        const Vec3 file = {7.0f * c.distance, 7.0f * (12.0f - c.x), 7.0f * (c.y + 15.0f)};
        for (int f = 0; f < 4; ++f) CharacterPositions[1][f][0][v] = file;

        const EyePoint t = TerrainTriangle[v];
        TerrainMesh.px[v] = t.distance - 100.0f;
        TerrainMesh.py[v] = 12.0f - t.x;
        TerrainMesh.pz[v] = t.y - 10.0f;

        const EyePoint a = ArmTriangle[v];
        ArmMesh.px[v] = 10.0f * (a.distance - 20.0f);
        ArmMesh.py[v] = 10.0f * (12.0f - a.x);
        ArmMesh.pz[v] = 10.0f * (a.y + 15.0f);
    }
}

// The program's scene set-up without the loaders (the fixture is in the arrays already) and
// with lighting switched off, so that each thing shows its texture's colour exactly.
void SetUpTransforms() {
    SetUpSceneState();
    glDisable(GL_LIGHTING);
    SolidTexture(23, Red);
    SolidTexture(31, Green);
    SolidTexture(32, Yellow);
    SolidTexture(0, Blue);
    glEnable(GL_TEXTURE_2D);
}

Rgb PixelAt(const std::vector<unsigned char>& pixels, Probe probe) {
    const size_t at = (size_t(probe.y) * Width + probe.x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

void ExpectColour(const std::vector<unsigned char>& pixels, Probe probe, Rgb want) {
    const Rgb got = PixelAt(pixels, probe);
    EXPECT_TRUE(std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 &&
                std::abs(got.b - want.b) <= 8)
        << probe.what << " at (" << probe.x << ", " << probe.y << "): got (" << got.r << ", "
        << got.g << ", " << got.b << "), want (" << want.r << ", " << want.g << ", " << want.b
        << ")";
}

class ScenePixels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeRealGlContext(Width, Height)) << "no GL context on a virtual display";
        ResetScene();
        PlaceFixture();
        SetUpTransforms();
    }
    void TearDown() override {
        DestroyRealGlContext();
    }
};

TEST_F(ScenePixels, FrameShowsEachThingWhereItsTransformsPutIt) {
    RenderFrame();
    const std::vector<unsigned char> pixels = ReadPixels(Width, Height);
    ExpectColour(pixels, CharacterProbe, Red);
    ExpectColour(pixels, TerrainProbe, Blue);
    ExpectColour(pixels, ArmProbe, Green);
    ExpectColour(pixels, MarkerProbe, Yellow);
    for (const Probe& probe : EmptyProbes) ExpectColour(pixels, probe, Black);
    // Every pass leaves the modelview matrix as it found it: the offset alone.
    const std::array<float, 16> m = ReadMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(m[12], 12.0f);
    EXPECT_EQ(m[0], 1.0f);
}

// A quarter turn to the right: the character and the terrain leave the view, the arm and the
// marker stay in front of the viewer.
TEST_F(ScenePixels, TurningMovesTheSceneButNotTheArm) {
    Camera.yaw = -1.5707963267948966;
    RenderFrame();
    const std::vector<unsigned char> pixels = ReadPixels(Width, Height);
    ExpectColour(pixels, CharacterProbe, Black);
    ExpectColour(pixels, TerrainProbe, Black);
    ExpectColour(pixels, ArmProbe, Green);
    ExpectColour(pixels, MarkerProbe, Yellow);
}

}  // namespace
