// The shape library drawn by a real GL (Mesa on a virtual display) and probed pixel by pixel:
// a wrong front-face winding shows as the wrong wall of a solid, a wrong normal as the wrong
// shade.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shapes/shapes.h"
#include "tests/support/real_gl.h"

namespace {

constexpr int Size = 64;
using Rgb = std::array<int, 3>;

const Rgb Background = {0, 0, 255};
const Rgb Wall = {255, 0, 0};
const Rgb Marker = {0, 255, 0};

class ShapesRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeRealGlContext(Size, Size)) << "no GL context on a virtual display";
        // Looking down -z at the cube [-1, 1]^3 around the origin, larger z nearer.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -4, 4);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        DestroyRealGlContext();
    }

    static Rgb Pixel(int x, int y) {
        const std::vector<unsigned char> pixels = ReadPixels(Size, Size);
        const size_t at = (size_t(y) * Size + x) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

// A small counter-clockwise square at z = 0 around the origin, drawn after the shape: it
// shows only when the shape's near wall has been culled, and only if the shape put the
// winding back to counter-clockwise.
void DrawMarker() {
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    glVertex3f(-0.2f, -0.2f, 0);
    glVertex3f(0.2f, -0.2f, 0);
    glVertex3f(0.2f, 0.2f, 0);
    glVertex3f(-0.2f, 0.2f, 0);
    glEnd();
}

struct WindingCase {
    const char* name;
    std::function<void()> draw;
    Rgb centre;  // the wall's red where its near outer surface is the front
};

TEST_F(ShapesRenderTest, CulledSolidsShowTheWallTheWindingMakesFront) {
    // Back faces culled: with the outer surface as front, the near wall hides the marker
    // inside; with the inner surface as front, the near wall is culled and the far wall,
    // behind the marker, shows round it.
    const WindingCase cases[] = {
        {"tube outside", [] { DrawTube(0, 0, 0, 0.8f, 0.6f, 0.6f, 24, 1); }, Wall},
        {"tube inside", [] { DrawTube(0, 0, 0, 0.8f, 0.6f, 0.6f, 24, 0); }, Marker},
        {"frustum outside",
         [] { DrawEllipticFrustum(0, 0, 0, 0.8f, 0.7f, 0.5f, 0.6f, 0.4f, 16, 1); }, Wall},
        {"frustum inside",
         [] { DrawEllipticFrustum(0, 0, 0, 0.8f, 0.7f, 0.5f, 0.6f, 0.4f, 16, 0); }, Marker},
        // Every band of the ellipsoid has the inner surface as front.
        {"ellipsoid", [] { DrawEllipsoid(0, 0, 0, 12, 0.7, 0.8, 0.6); }, Marker},
    };
    for (const WindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glColor3f(1, 0, 0);
        c.draw();
        DrawMarker();
        EXPECT_EQ(Pixel(Size / 2, Size / 2), c.centre);
        // Beside the marker but inside the solid's outline: a wall either way.
        EXPECT_EQ(Pixel(Size / 2 + 12, Size / 2), Wall);
        EXPECT_EQ(Pixel(1, 1), Background);
    }
}

TEST_F(ShapesRenderTest, TubeRingLeavesTheMatrixAsFound) {
    glTranslatef(0.25f, -0.5f, 1);
    glRotatef(30, 1, 1, 0);
    const std::array<float, 16> before = ReadMatrix(GL_MODELVIEW_MATRIX);
    DrawTubeRing(0.5f, 0, 0, 0.1f, 8, 0);
    EXPECT_EQ(ReadMatrix(GL_MODELVIEW_MATRIX), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint winding = 0;
    glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_EQ(winding, GL_CCW);
}

struct ShadeCase {
    const char* name;
    std::function<void()> draw;
    int grey;  // expected channel value with the light along +z
};

TEST_F(ShapesRenderTest, LitFacesShadeByTheirIssuedNormals) {
    // White directional light along +z, white diffuse material, no ambient, normals
    // normalised by GL: a face's grey is the z component of its normalised normal.
    const GLfloat light_position[] = {0, 0, 1, 0};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat black[] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);

    // A unit square facing the viewer: its V0-V2 diagonal is sqrt 2, which the facet puts
    // into the normal's y, so the normal (cos a, sqrt 2, sin a) tilts well away from +z.
    auto facet = [](double a) {
        return
            [a] { DrawTubeFacet(0.5, -0.5, -0.5, 0.5, 0.5, 0.5, -0.5, -0.5, 0, 0, 0, 0, 1, 1, a); };
    };
    const ShadeCase cases[] = {
        {"facet a = pi/2", facet(M_PI / 2), int(std::lround(255 / std::sqrt(3.0)))},
        {"facet a = pi/4", facet(M_PI / 4),
         int(std::lround(255 * std::sqrt(0.5) / std::sqrt(3.0)))},
        {"facet a = 0", facet(0), 0},
        // A unit cube with A at z = 0.5: face 1 faces the viewer with normal (0.3, 0, 1).
        {"box front face",
         [] {
             DrawBox(-0.5, 0.5, 0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 0.5, -0.5, 0.5, 0.5,
                     -0.5, 0.5, 0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 1);
         },
         int(std::lround(255 / std::sqrt(1.09)))},
    };
    for (const ShadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        c.draw();
        const Rgb centre = Pixel(Size / 2, Size / 2);
        for (int channel : centre) EXPECT_NEAR(channel, c.grey, 2);
    }
}

}  // namespace
