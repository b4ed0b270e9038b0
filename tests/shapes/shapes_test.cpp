// The shape library against the recording GL stand-in: primitive structure, loop counts,
// exact vertices, texture coordinates and normals, and the front-face winding discipline.
#include "shapes/shapes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/gl_recorder.h"

namespace {

using Vec = std::array<double, 3>;

// One GL_QUADS primitive as DrawTubeFacet / DrawBoxFace issue it: a normal, then four
// texture-coordinate and vertex pairs.
struct Quad {
    Vec normal;
    std::array<std::array<double, 2>, 4> tex;
    std::array<Vec, 4> v;
};

Vec Args3(const GlCall& call) {
    return {call.args.at(0), call.args.at(1), call.args.at(2)};
}

// Every GL_QUADS primitive recorded, checked to have the facet layout.
std::vector<Quad> RecordedQuads() {
    std::vector<Quad> quads;
    const std::vector<GlCall>& calls = GlCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name != "glBegin" || calls[i].args[0] != GL_QUADS) continue;
        if (i + 10 >= calls.size()) {
            ADD_FAILURE() << "truncated quad at call " << i;
            break;
        }
        Quad q;
        EXPECT_EQ(calls[i + 1].name, "glNormal3f");
        q.normal = Args3(calls[i + 1]);
        for (int k = 0; k < 4; ++k) {
            const GlCall& tex = calls[i + 2 + 2 * k];
            const GlCall& vertex = calls[i + 3 + 2 * k];
            EXPECT_EQ(tex.name, "glTexCoord2d");
            EXPECT_EQ(vertex.name, "glVertex3f");
            q.tex[k] = {tex.args.at(0), tex.args.at(1)};
            q.v[k] = Args3(vertex);
        }
        EXPECT_EQ(calls[i + 10].name, "glEnd");
        quads.push_back(q);
    }
    return quads;
}

// Vertices issued inside GL_QUAD_STRIP primitives, each with the texture coordinates before
// it.
struct StripVertex {
    std::array<double, 2> tex;
    Vec v;
};
std::vector<StripVertex> RecordedStripVertices() {
    std::vector<StripVertex> out;
    bool inside = false;
    std::array<double, 2> tex{};
    for (const GlCall& call : GlCalls()) {
        if (call.name == "glBegin") inside = call.args[0] == GL_QUAD_STRIP;
        if (call.name == "glEnd") inside = false;
        if (!inside) continue;
        if (call.name == "glTexCoord2d") tex = {call.args[0], call.args[1]};
        if (call.name == "glVertex3f") out.push_back({tex, Args3(call)});
    }
    return out;
}

size_t CountBegins(GLenum mode) {
    size_t n = 0;
    for (const GlCall& call : GlCallsNamed("glBegin"))
        if (call.args[0] == mode) ++n;
    return n;
}

// glFrontFace arguments in order.
std::vector<double> Windings() {
    std::vector<double> out;
    for (const GlCall& call : GlCallsNamed("glFrontFace")) out.push_back(call.args[0]);
    return out;
}

// Every recorded argument is a finite number.
void ExpectAllFinite() {
    for (const GlCall& call : GlCalls())
        for (double value : call.args) ASSERT_TRUE(std::isfinite(value)) << DescribeGlCall(call);
}

Vec V(double x, double y, double z) {
    return {x, y, z};
}
Vec F(float x, float y, float z) {
    return {x, y, z};
}

class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearGlCalls();
    }
};

// ------------------------------------------------------------------------------------------
// Quad, triangle and box emitters.

TEST_F(ShapesTest, TubeFacetIssuesCornersInOrderWithDiagonalAsNormalY) {
    // Arguments grouped by coordinate: V0 = (0, 3, 0.5), V1 = (1, 3, 0.5), V2 = (4, 0, 0.5),
    // V3 = (-1, 0, 0.5). The facet lies in a z plane, yet the normal's y is |V0 - V2| = 5.
    DrawTubeFacet(0, 1, 4, -1, 3, 3, 0, 0, 0.5, 0.5, 0.5, 0.5, 0.75, 0.25, M_PI / 3);
    const std::vector<Quad> quads = RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0];
    EXPECT_EQ(q.normal, F(float(std::cos(M_PI / 3)), 5.0f, float(std::sin(M_PI / 3))));
    EXPECT_EQ(q.v[0], V(0, 3, 0.5));
    EXPECT_EQ(q.v[1], V(1, 3, 0.5));
    EXPECT_EQ(q.v[2], V(4, 0, 0.5));
    EXPECT_EQ(q.v[3], V(-1, 0, 0.5));
    const std::array<std::array<double, 2>, 4> tex = {{{0.5, 1}, {0.75, 1}, {0.75, 0}, {0.5, 0}}};
    EXPECT_EQ(q.tex, tex);
}

TEST_F(ShapesTest, TubeFacetEdgeCases) {
    // V0 and V2 coincide: the normal's y is 0. ds 0: every corner has the same s.
    DrawTubeFacet(1, 2, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 0.3, 0, 0);
    const std::vector<Quad> quads = RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].normal, V(1, 0, 0));
    for (const auto& tex : quads[0].tex) EXPECT_EQ(tex[0], 0.3);
}

TEST_F(ShapesTest, TubeFacetRoundsToFloatOnlyWhenIssuing) {
    // Positions and normals go out as floats; texture coordinates keep double precision.
    const double third = 1.0 / 3.0;
    DrawTubeFacet(third, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, third, 0.1, 0);
    const std::vector<Quad> quads = RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0][0], double(float(third)));
    EXPECT_EQ(quads[0].normal[1], double(float(third)));
    EXPECT_EQ(quads[0].tex[1][0], third);
    EXPECT_EQ(quads[0].tex[0][0], third - 0.1);
}

TEST_F(ShapesTest, BoxFaceUsesGivenNormalAndTextureExtents) {
    DrawBoxFace(0, 1, 1, 0, 1, 1, 0, 0, 2, 2, 2, 2, 3, 4, 0.5, -1, 0.25);
    const std::vector<Quad> quads = RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].normal, V(0.5, -1, 0.25));
    const std::array<std::array<double, 2>, 4> tex = {{{0, 4}, {3, 4}, {3, 0}, {0, 0}}};
    EXPECT_EQ(quads[0].tex, tex);
    EXPECT_EQ(quads[0].v[1], V(1, 1, 2));
    EXPECT_EQ(quads[0].v[3], V(0, 0, 2));
}

TEST_F(ShapesTest, FlatTriangleHasUnitNormalsAndNoTexture) {
    DrawFlatTriangle(0, 1, 2, 3, 4, 5, 6, 7, 8);
    const std::vector<GlCall>& calls = GlCalls();
    ASSERT_EQ(calls.size(), 6u) << DescribeGlCalls(calls);
    EXPECT_EQ(calls[0].name, "glBegin");
    EXPECT_EQ(calls[0].args[0], GL_TRIANGLES);
    EXPECT_EQ(calls[1].name, "glNormal3f");
    EXPECT_EQ(Args3(calls[1]), V(1, 1, 1));
    EXPECT_EQ(Args3(calls[2]), V(0, 3, 6));
    EXPECT_EQ(Args3(calls[3]), V(1, 4, 7));
    EXPECT_EQ(Args3(calls[4]), V(2, 5, 8));
    EXPECT_EQ(calls[5].name, "glEnd");
}

TEST_F(ShapesTest, BoxDrawsSixFacesInOrderWithConstantNormals) {
    // A0..A3 on z = 1, B0..B3 on z = -1, every corner distinct.
    const Vec a[4] = {V(0, 1, 1), V(1, 1, 1), V(1, 0, 1), V(0, 0, 1)};
    const Vec b[4] = {V(0, 1, -1), V(1, 1, -1), V(1, 0, -1), V(0, 0, -1)};
    DrawBox(a[0][0], a[1][0], a[2][0], a[3][0], a[0][1], a[1][1], a[2][1], a[3][1], a[0][2],
            a[1][2], a[2][2], a[3][2], b[0][0], b[1][0], b[2][0], b[3][0], b[0][1], b[1][1],
            b[2][1], b[3][1], b[0][2], b[1][2], b[2][2], b[3][2], 2, 3);
    const std::vector<Quad> quads = RecordedQuads();
    ASSERT_EQ(quads.size(), 6u);
    struct Face {
        Vec corners[4];
        Vec normal;
    };
    const Face faces[6] = {
        {{a[0], a[1], a[2], a[3]}, F(0.3f, 0, 1)},   {{b[0], b[1], b[2], b[3]}, F(-0.3f, 0, -1)},
        {{b[0], b[1], a[1], a[0]}, F(1, 1, 1)},      {{b[3], b[2], a[2], a[3]}, F(-1, -1, -1)},
        {{b[0], a[0], a[3], b[3]}, F(-1, 0, -0.3f)}, {{a[1], b[1], b[2], a[2]}, F(1, 0, 0.3f)},
    };
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("face " + std::to_string(f + 1));
        EXPECT_EQ(quads[f].normal, faces[f].normal);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(quads[f].v[k], faces[f].corners[k]) << "corner " << k;
        EXPECT_EQ(quads[f].tex[1], (std::array<double, 2>{2, 3}));
    }
}

// ------------------------------------------------------------------------------------------
// Circular tubes, discs and rings.

TEST_F(ShapesTest, TubeVertexPairsBySegmentCount) {
    const std::pair<int, size_t> cases[] = {{8, 18},  {10, 22}, {12, 27}, {16, 36},
                                            {20, 44}, {24, 53}, {30, 67}};
    for (const auto& [segments, pairs] : cases) {
        ClearGlCalls();
        DrawTube(0, 0, 0, 1, 1, 1, segments, 1);
        EXPECT_EQ(GlCallsNamed("glVertex3f").size(), 2 * pairs) << segments << " segments";
        EXPECT_EQ(CountBegins(GL_QUAD_STRIP), 1u);
        EXPECT_EQ(GlCallsNamed("glNormal3f").size(), 0u);
    }
}

TEST_F(ShapesTest, TubeVerticesFollowTheSweep) {
    const float x = 1.5f, y = -2, z = 0.25f, h = 0.5f, top = 2, bottom = 0.75f;
    DrawTube(x, y, z, h, top, bottom, 8, 1);
    const std::vector<StripVertex> v = RecordedStripVertices();
    ASSERT_EQ(v.size(), 36u);
    // Angle 0: straight along +z from the centre; upper ring at t = 1, lower at t = 0.
    EXPECT_EQ(v[0].v, F(x, y + h, z + top));
    EXPECT_EQ(v[0].tex, (std::array<double, 2>{0, 1}));
    EXPECT_EQ(v[1].v, F(x, y - h, z + bottom));
    EXPECT_EQ(v[1].tex, (std::array<double, 2>{0, 0}));
    // Every pair: the angle is a float sum rounded at each step, sine and cosine are taken
    // in double, their products with the radius rounded to float before the float sum.
    const float step = float(3.0 / 8);
    float theta = 0;
    for (size_t i = 0; i < v.size(); i += 2, theta += step) {
        SCOPED_TRACE("pair " + std::to_string(i / 2));
        const double sine = std::sin(double(theta)), cosine = std::cos(double(theta));
        EXPECT_EQ(v[i].v, F(x + float(top * sine), y + h, z + float(top * cosine)));
        EXPECT_EQ(v[i + 1].v, F(x + float(bottom * sine), y - h, z + float(bottom * cosine)));
    }
    // The last pair is past a full turn, below 6.6000004.
    EXPECT_EQ(theta - step, 6.375f);
}

TEST_F(ShapesTest, ConeLowerVerticesMeetOnTheAxis) {
    DrawTube(1, 2, 3, 1, 1, 0, 12, 1);
    const std::vector<StripVertex> v = RecordedStripVertices();
    ASSERT_FALSE(v.empty());
    for (size_t i = 1; i < v.size(); i += 2) EXPECT_EQ(v[i].v, V(1, 1, 3)) << "vertex " << i;
}

TEST_F(ShapesTest, DiscIsAFlatTwentySegmentTube) {
    DrawTube(1, 2, 3, 0, 4, 0, 20, 1);
    const std::vector<GlCall> tube = GlCalls();
    ClearGlCalls();
    DrawDisc(1, 2, 3, 4);
    ASSERT_EQ(DescribeGlCalls(GlCalls()), DescribeGlCalls(tube));
    EXPECT_EQ(GlCallsNamed("glVertex3f").size(), 88u);
    EXPECT_EQ(Windings(), std::vector<double>{GL_CCW});
}

TEST_F(ShapesTest, CappedTubeIsTubeThenUpperThenLowerDisc) {
    DrawTube(0, 1, 0, 0.5f, 2, 3, 7, 0);
    DrawDisc(0, 1.5f, 0, 2);
    DrawDisc(0, 0.5f, 0, 3);
    const std::string expected = DescribeGlCalls(GlCalls());
    ClearGlCalls();
    DrawCappedTube(0, 1, 0, 0.5f, 2, 3, 7, 0);
    EXPECT_EQ(DescribeGlCalls(GlCalls()), expected);
    // The caps draw counter-clockwise whatever the tube's flag.
    EXPECT_EQ(Windings(), (std::vector<double>{GL_CW, GL_CCW, GL_CCW, GL_CCW}));
}

TEST_F(ShapesTest, TubeRingDrawsTwentyRotatedCopiesInsidePushPopPairs) {
    DrawTubeRing(2, 0, 0, 0.25f, 6, 1);
    std::vector<double> angles;
    int depth = 0;
    size_t strips_inside = 0;
    for (const GlCall& call : GlCalls()) {
        if (call.name == "glPushMatrix") ++depth;
        if (call.name == "glPopMatrix") --depth;
        ASSERT_GE(depth, 0);
        ASSERT_LE(depth, 1);
        if (call.name == "glRotatef") {
            EXPECT_EQ(depth, 1);
            EXPECT_EQ(V(call.args[1], call.args[2], call.args[3]), V(0, 0, 1));
            angles.push_back(call.args[0]);
        }
        if (call.name == "glBegin") {
            EXPECT_EQ(depth, 1);
            ++strips_inside;
        }
    }
    EXPECT_EQ(depth, 0);  // the matrix stack is left as found
    ASSERT_EQ(angles.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(angles[k], 18.0 * k);
    EXPECT_EQ(strips_inside, 20u);
    // Each copy is the tube of half-height 0.4 with the ring's radius at both ends.
    const std::vector<StripVertex> v = RecordedStripVertices();
    EXPECT_EQ(v[0].v, F(2, 0.4f, 0.25f));
    EXPECT_EQ(v[1].v, F(2, -0.4f, 0.25f));
}

// ------------------------------------------------------------------------------------------
// Elliptic tubes and solids swept by angle.

TEST_F(ShapesTest, EllipticFrustumFacetsBySegmentCount) {
    const std::pair<int, size_t> cases[] = {{8, 19},  {10, 23}, {12, 27}, {16, 35},
                                            {20, 43}, {24, 51}, {30, 64}};
    for (const auto& [segments, facets] : cases) {
        ClearGlCalls();
        DrawEllipticFrustum(0, 0, 0, 1, 1, 2, 1, 2, segments, 1);
        EXPECT_EQ(RecordedQuads().size(), facets) << segments << " segments";
    }
}

TEST_F(ShapesTest, EllipticFrustumFacetsSweepBothEllipses) {
    const float x = 1, y = 2, z = 3, h = 0.5f;
    const float rxb = 2, rzb = 1.5f, rxt = 0.75f, rzt = 1.25f;
    DrawEllipticFrustum(x, y, z, h, rxb, rzb, rxt, rzt, 8, 1);
    const std::vector<Quad> q = RecordedQuads();
    ASSERT_EQ(q.size(), 19u);
    const float step = float(3.0 / 8);
    const double ds = 1.0 / 16;
    // First facet: angle 0 to step; upper edge on the top ellipse, lower on the bottom one.
    EXPECT_EQ(q[0].v[0], F(x + rxt, y + h, z + 0.0f));
    EXPECT_EQ(q[0].v[3], F(x + rxb, y - h, z + 0.0f));
    // Every facet spans the float angles theta .. theta + step.
    float theta = 0;
    for (size_t k = 0; k < q.size(); ++k, theta += step) {
        SCOPED_TRACE("facet " + std::to_string(k));
        const float next = theta + step;
        const double c0 = std::cos(double(theta)), s0 = std::sin(double(theta));
        const double c1 = std::cos(double(next)), s1 = std::sin(double(next));
        EXPECT_EQ(q[k].v[0], F(x + float(rxt * c0), y + h, z + float(rzt * s0)));
        EXPECT_EQ(q[k].v[1], F(x + float(rxt * c1), y + h, z + float(rzt * s1)));
        EXPECT_EQ(q[k].v[2], F(x + float(rxb * c1), y - h, z + float(rzb * s1)));
        EXPECT_EQ(q[k].v[3], F(x + float(rxb * c0), y - h, z + float(rzb * s0)));
        EXPECT_EQ(q[k].normal[0], double(float(std::cos(double(theta)))));
    }
    // Normal angle is the sweep angle; the y component the V0-V2 diagonal.
    const double dx = q[0].v[0][0] - q[0].v[2][0], dz = q[0].v[0][2] - q[0].v[2][2];
    EXPECT_EQ(q[0].normal, F(1, float(std::sqrt(dx * dx + 1 + dz * dz)), 0));
    EXPECT_EQ(q[1].normal[2], double(float(std::sin(double(step)))));
    // Facet k maps the texture column k ds .. (k + 1) ds.
    double s = 0;
    for (size_t k = 0; k < q.size(); ++k) {
        s += ds;
        EXPECT_EQ(q[k].tex[0][0], s - ds) << "facet " << k;
        EXPECT_EQ(q[k].tex[1][0], s) << "facet " << k;
    }
}

TEST_F(ShapesTest, CappedEllipticFrustumAddsTwoFlatCaps) {
    DrawEllipticFrustum(0, 1, 0, 0.5f, 2, 1, 1, 0.5f, 6, 0);
    DrawEllipticFrustum(0, 0.5f, 0, 0, 2, 1, 0, 0, 6, 0);
    DrawEllipticFrustum(0, 1.5f, 0, 0, 0, 0, 1, 0.5f, 6, 0);
    const std::string expected = DescribeGlCalls(GlCalls());
    ClearGlCalls();
    DrawCappedEllipticFrustum(0, 1, 0, 0.5f, 2, 1, 1, 0.5f, 6, 0);
    EXPECT_EQ(DescribeGlCalls(GlCalls()), expected);
    // The lower cap runs from the lower ellipse (at y - h) to the centre point.
    const std::vector<Quad> q = RecordedQuads();
    const size_t side = q.size() / 3;
    EXPECT_EQ(q[side].v[0], V(0, 0.5, 0));
    EXPECT_EQ(q[side].v[3], V(2, 0.5, 0));
}

TEST_F(ShapesTest, EllipsoidBandsBySliceCount) {
    // Every band sets the clockwise winding once.
    const std::pair<double, size_t> cases[] = {{10, 11}, {20, 21}, {8, 8}, {12, 12}, {7.9, 8}};
    for (const auto& [slices, bands] : cases) {
        ClearGlCalls();
        DrawEllipsoid(0, 0, 0, slices, 1, 1, 1);
        const std::vector<double> w = Windings();
        ASSERT_EQ(w.size(), 2 * bands) << slices << " slices";
        for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i], i % 2 ? GL_CCW : GL_CW);
    }
}

TEST_F(ShapesTest, EllipsoidBandsStackDownFromTheTopPoint) {
    // 7.9 slices: dh and the angle step use 7.9, each band has 7 segments.
    const double x = 1, y = 2, z = 3, slices = 7.9, rx = 2, ry = 1.5, rz = 1;
    DrawEllipsoid(x, y, z, slices, rx, ry, rz);
    const std::vector<Quad> q = RecordedQuads();
    ClearGlCalls();
    DrawEllipticFrustum(0, 0, 0, 1, 1, 1, 1, 1, 7, 1);
    const size_t per_band = RecordedQuads().size();
    ASSERT_EQ(q.size(), 8 * per_band);
    const double dh = 2 * ry / slices, dphi = 3.0 / slices;
    // The first band's upper ellipse is the point at y + ry + dh / 2.
    EXPECT_EQ(q[0].v[0], F(float(x), float(y + (dh * 0.5 + ry - dh)) + float(dh), float(z)));
    EXPECT_NEAR(q[0].v[0][1], y + ry + dh / 2, 1e-6);
    // Its lower ellipse is scaled by sin(dphi), at y + ry - 3 dh / 2.
    EXPECT_NEAR(q[0].v[3][0], x + rx * std::sin(dphi), 1e-6);
    EXPECT_NEAR(q[0].v[3][1], y + ry - 1.5 * dh, 1e-6);
    // Band k is centred at y + ry - dh / 2 - k dh.
    const Quad& last = q[7 * per_band];
    EXPECT_NEAR((last.v[0][1] + last.v[3][1]) / 2, y + ry - dh / 2 - 7 * dh, 1e-6);
}

TEST_F(ShapesTest, SplitEllipticTubeIterationsPerHalf) {
    const std::pair<int, size_t> cases[] = {{8, 16},  {10, 20}, {12, 24}, {16, 32},
                                            {20, 40}, {24, 48}, {30, 61}};
    for (const auto& [segments, iterations] : cases) {
        ClearGlCalls();
        DrawSplitEllipticTube(0, 0, 0, 1, 1, 1, 2, 1, segments, 1);
        EXPECT_EQ(RecordedQuads().size(), iterations) << segments << " segments";
        EXPECT_EQ(RecordedStripVertices().size(), 2 * iterations) << segments << " segments";
    }
}

TEST_F(ShapesTest, SplitEllipticTubeHalvesUseOppositeEllipsesAndColumns) {
    const float x = 1, y = 0, z = -1, h = 0.5f, rx1 = 2, rz1 = 1, rx2 = 4, rz2 = 3;
    DrawSplitEllipticTube(x, y, z, h, rx1, rz1, rx2, rz2, 10, 1);
    const std::vector<Quad> q = RecordedQuads();
    const std::vector<StripVertex> strip = RecordedStripVertices();
    ASSERT_EQ(q.size(), 20u);
    ASSERT_EQ(strip.size(), 40u);
    const double ds = 0.1;
    // Front half: ellipse 2 above, ellipse 1 below, starting in the middle (x offset 0) at
    // full depth rz; column -ds..0 with normal angle 0 first.
    EXPECT_EQ(q[0].v[0], F(x, y + h, z + rz2));
    EXPECT_EQ(q[0].v[3], F(x, y - h, z + rz1));
    EXPECT_EQ(q[0].tex[0][0], -ds);
    EXPECT_EQ(q[0].tex[1][0], 0.0);
    EXPECT_EQ(q[0].normal[0], 1.0);
    EXPECT_EQ(q[0].normal[2], 0.0);
    // The normal angle is the texture position, not the sweep angle.
    EXPECT_EQ(q[3].normal[0], double(float(std::cos(q[3].tex[1][0]))));
    const float theta = float(0.3) + float(0.3);
    const float px = float(rx2 * std::sin(double(theta)));
    const float pz = float(std::sqrt(double(rx2 * rx2 - px * px)) * (rz2 / rx2));
    EXPECT_EQ(q[1].v[1], F(x + px, y + h, z + pz));
    // Back half: ellipse 1 above, mirrored in z and moved by 0.1; s from ds.
    EXPECT_EQ(strip[0].v, F(x, y + h, float(z + 0.1 - rz1)));
    EXPECT_EQ(strip[1].v, F(x, y - h, float(z + 0.1 - rz2)));
    EXPECT_EQ(strip[0].tex, (std::array<double, 2>{ds, 1}));
    EXPECT_EQ(strip[1].tex, (std::array<double, 2>{ds, 0}));
    EXPECT_EQ(strip[2].tex[0], ds + ds);
    // The strip issues no normal of its own.
    EXPECT_EQ(GlCallsNamed("glNormal3f").size(), 20u);
}

// ------------------------------------------------------------------------------------------
// Tubes sampled along x.

TEST_F(ShapesTest, HalfCylinderDrawsThirtyEightFacetsOverTheFrontHalf) {
    DrawHalfCylinder(1, 2, 3, 0.5f, 9, 9, 9, 9, 9, 1);
    const std::vector<Quad> q = RecordedQuads();
    ASSERT_EQ(q.size(), 38u);
    EXPECT_EQ(q[0].v[0], F(1 + -0.95f, 2.5f, 3 + float(std::sqrt(double(1 - 0.95f * 0.95f)))));
    double s = 0;
    for (size_t k = 0; k < q.size(); ++k) {
        SCOPED_TRACE("facet " + std::to_string(k));
        s += 0.025;
        // Lower positions equal the upper ones bit for bit: vertical facets.
        EXPECT_EQ(q[k].v[3][0], q[k].v[0][0]);
        EXPECT_EQ(q[k].v[2][0], q[k].v[1][0]);
        EXPECT_EQ(q[k].v[3][2], q[k].v[0][2]);
        EXPECT_GT(q[k].v[0][2], 3.0);  // the +z half
        // Columns 0.05 wide advancing by 0.025; normal angle s.
        EXPECT_EQ(q[k].tex[1][0], s);
        EXPECT_EQ(q[k].tex[0][0], s - 0.05);
        EXPECT_EQ(q[k].normal[0], double(float(std::cos(s))));
    }
    EXPECT_NEAR(q.back().v[1][0], 1.95, 1e-6);
}

TEST_F(ShapesTest, HalfCylinderIgnoresTheOtherFiveParameters) {
    DrawHalfCylinder(1, 2, 3, 0.5f, 0, 0, 0, 0, 0, 0);
    const std::string first = DescribeGlCalls(GlCalls());
    ClearGlCalls();
    DrawHalfCylinder(1, 2, 3, 0.5f, 7, -2, 0.1f, 40, 30, 0);
    EXPECT_EQ(DescribeGlCalls(GlCalls()), first);
    EXPECT_EQ(RecordedQuads().size(), 38u);
}

TEST_F(ShapesTest, SlicedEllipticTubeColumnsBySegmentCount) {
    // Equal ellipses: 2 segments - 1 columns of a front and a back facet, then the closing one.
    const std::pair<float, int> cases[] = {{1, 2}, {1, 4}, {2.5f, 7}, {3, 10}, {1, 20}};
    for (const auto& [rx, segments] : cases) {
        ClearGlCalls();
        DrawSlicedEllipticTube(0, 0, 0, 1, rx, 1, rx, 1, segments, 1);
        EXPECT_EQ(RecordedQuads().size(), size_t(2 * (2 * segments - 1) + 1))
            << rx << " / " << segments;
        ExpectAllFinite();
    }
}

TEST_F(ShapesTest, SlicedEllipticTubeOneSegment) {
    const float x = 1, y = 2, z = 3, h = 0.5f, rx1 = 2, rz1 = 1.5f, rx2 = 4, rz2 = 0.75f;
    DrawSlicedEllipticTube(x, y, z, h, rx1, rz1, rx2, rz2, 1, 1);
    const std::vector<Quad> q = RecordedQuads();
    ASSERT_EQ(q.size(), 3u);
    // Front column from x to x + rx: full depth at x, depth 0 at the end of the semi-axis.
    EXPECT_EQ(q[0].v[0], F(x, y + h, z + rz1));
    EXPECT_EQ(q[0].v[1], F(x + rx1, y + h, z));
    EXPECT_EQ(q[0].v[2], F(x + rx2, y - h, z));
    EXPECT_EQ(q[0].v[3], F(x, y - h, z + rz2));
    EXPECT_EQ(q[0].tex[0][0], 0.0);
    EXPECT_EQ(q[0].tex[1][0], 0.25);
    // Back column: depths subtracted, texture argument -s, normal angle +s.
    EXPECT_EQ(q[1].v[0], F(x, y + h, z - rz1));
    EXPECT_EQ(q[1].v[3], F(x, y - h, z - rz2));
    EXPECT_EQ(q[1].tex[0][0], -0.5);
    EXPECT_EQ(q[1].tex[1][0], -0.25);
    EXPECT_EQ(q[1].normal[0], double(float(std::cos(0.25))));
    // Closing facet at x: front depth of ellipse 1 to back depth of ellipse 2, 2 ds wide.
    EXPECT_EQ(q[2].v[0], F(x, y + h, z + rz1));
    EXPECT_EQ(q[2].v[1], F(x, y + h, z - rz2));
    EXPECT_EQ(q[2].v[2], F(x, y - h, z - rz2));
    EXPECT_EQ(q[2].v[3], F(x, y - h, z + rz1));
    EXPECT_EQ(q[2].tex[0][0], -0.75);
    EXPECT_EQ(q[2].tex[1][0], -0.25);
    EXPECT_EQ(q[2].normal[2], double(float(std::sin(0.25))));
}

TEST_F(ShapesTest, QuadrantEllipticTubeColumnsBySegmentCount) {
    // Equal ellipses: usually segments - 1 columns; float rounding lets a tenth in for a
    // semi-axis of 3 with 10 segments. One segment draws nothing.
    // The bound is ellipse 1's semi-axis less ellipse 2's step.
    struct Case {
        float rx1, rx2;
        int segments;
        size_t columns;
    };
    const Case cases[] = {{1, 1, 4, 3},   {1, 1, 10, 9}, {1, 1, 20, 19},
                          {3, 3, 10, 10}, {2, 2, 1, 0},  {2, 4, 4, 2}};
    for (const Case& c : cases) {
        ClearGlCalls();
        DrawQuadrantEllipticTube(0, 0, 0, 1, c.rx1, 1, c.rx2, 1, c.segments, 0);
        EXPECT_EQ(RecordedQuads().size(), 4 * c.columns)
            << c.rx1 << ", " << c.rx2 << " / " << c.segments;
        EXPECT_EQ(Windings(), (std::vector<double>{GL_CW, GL_CCW}));
        ExpectAllFinite();
    }
}

TEST_F(ShapesTest, QuadrantEllipticTubeMirrorsFourFacetsPerColumn) {
    const float x = 1, y = 0, z = 2, h = 1, rx1 = 2, rz1 = 1, rx2 = 4, rz2 = 3;
    DrawQuadrantEllipticTube(x, y, z, h, rx1, rz1, rx2, rz2, 4, 1);
    const std::vector<Quad> q = RecordedQuads();
    ASSERT_EQ(q.size(), 8u);
    const double ds = 1.0 / 16;
    // First column: upper edge 0..dx1 on ellipse 1, lower edge dx2..2 dx2 on ellipse 2.
    const float dx1 = 0.5f, dx2 = 1;
    const float d1w = rz1, d1w1 = float(std::sqrt(double(4 - 0.25f)) * 0.5f);
    const float d2u = float(std::sqrt(double(16 - 1)) * 0.75f);
    const float d2u1 = float(std::sqrt(double(16 - 4)) * 0.75f);
    // Per corner: x offset and depth of the +x +z quadrant.
    const float offset[4] = {0, dx1, 2 * dx2, dx2};
    const float depth[4] = {d1w, d1w1, d2u1, d2u};
    const float sign_x[4] = {1, 1, -1, -1}, sign_z[4] = {1, -1, -1, 1};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("quadrant " + std::to_string(f + 1));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(q[f].v[k],
                      F(x + sign_x[f] * offset[k], k < 2 ? y + h : y - h, z + sign_z[f] * depth[k]))
                << "corner " << k;
        // Quadrants start their texture at 0, 4 ds, 8 ds, 12 ds; all share normal angle s1.
        EXPECT_EQ(q[f].tex[0][0], 4 * f * ds);
        EXPECT_EQ(q[f].tex[1][0], (4 * f + 1) * ds);
        EXPECT_EQ(q[f].normal[0], double(float(std::cos(ds))));
    }
}

// Depth of an ellipse at x offset p as the sampled tubes take it: a float radicand, its
// square root in double times the float quotient rz / rx, rounded to float.
float Depth(float rx, float rz, float p) {
    const float radicand = rx * rx - p * p;
    return radicand > 0 ? float(std::sqrt(double(radicand)) * (rz / rx)) : 0.0f;
}

TEST_F(ShapesTest, SampledTubesRoundEverySumToFloat) {
    // Chosen so that (x + w) + dx and x + (w + dx) differ in several columns: the sliced tube
    // adds left to right, the quadrant tube adds the edge's far end first.
    {
        const float x = 1, z = 0.5f, rx1 = 1, rz1 = 0.5f, rx2 = 1.25f, rz2 = 0.75f;
        DrawSlicedEllipticTube(x, 0, z, 1, rx1, rz1, rx2, rz2, 10, 1);
        const std::vector<Quad> q = RecordedQuads();
        ASSERT_EQ(q.size(), 39u);
        const float dx1 = rx1 / 10, dx2 = rx2 / 10;
        float w = -rx1 + dx1, u = -rx2;
        for (size_t k = 0; k + 1 < q.size(); k += 2, w += dx1) {
            SCOPED_TRACE("sliced column " + std::to_string(k / 2));
            u += dx2;
            EXPECT_EQ(q[k].v[0], F(x + w, 1, z + Depth(rx1, rz1, w)));
            EXPECT_EQ(q[k].v[1], F(x + w + dx1, 1, z + Depth(rx1, rz1, w + dx1)));
            EXPECT_EQ(q[k].v[2], F(x + u + dx2, -1, z + Depth(rx2, rz2, u + dx2)));
            EXPECT_EQ(q[k].v[3], F(x + u, -1, z + Depth(rx2, rz2, u)));
            EXPECT_EQ(q[k + 1].v[1], F(x + w + dx1, 1, z - Depth(rx1, rz1, w + dx1)));
        }
    }
    ClearGlCalls();
    {
        const float x = 0.3f, z = 0.5f, rx = 0.7f, rz = 0.4f;
        DrawQuadrantEllipticTube(x, 0, z, 1, rx, rz, rx, rz, 10, 1);
        const std::vector<Quad> q = RecordedQuads();
        ASSERT_EQ(q.size(), 36u);
        const float dx = rx / 10;
        float w = 0, u = 0;
        for (size_t k = 0; k < q.size(); k += 4, w += dx) {
            SCOPED_TRACE("quadrant column " + std::to_string(k / 4));
            u += dx;
            EXPECT_EQ(q[k].v[1], F(x + (w + dx), 1, z + Depth(rx, rz, w + dx)));
            EXPECT_EQ(q[k].v[2], F(x + (u + dx), -1, z + Depth(rx, rz, u + dx)));
            EXPECT_EQ(q[k + 2].v[1], F(x - (w + dx), 1, z - Depth(rx, rz, w + dx)));
        }
    }
}

TEST_F(ShapesTest, SampledDepthPastTheSemiAxisIsZero) {
    // Semi-axis 3 with 10 steps: the last column's outer edges land past x = 3 by float
    // rounding; their depth is 0 rather than the square root of a negative number.
    DrawQuadrantEllipticTube(0, 0, 0, 1, 3, 2, 3, 2, 10, 1);
    const std::vector<Quad> q = RecordedQuads();
    ASSERT_EQ(q.size(), 40u);
    ExpectAllFinite();
    const Quad& outer = q[36];
    EXPECT_GT(outer.v[2][0], 3.0);
    EXPECT_EQ(outer.v[2][2], 0.0);
}

// ------------------------------------------------------------------------------------------
// Front-face winding and degenerate input.

struct FlaggedRoutine {
    const char* name;
    std::function<void(int outside)> draw;
};

const FlaggedRoutine FlaggedRoutines[] = {
    {"DrawTube", [](int o) { DrawTube(0, 0, 0, 1, 1, 1, 8, o); }},
    {"DrawEllipticFrustum", [](int o) { DrawEllipticFrustum(0, 0, 0, 1, 1, 1, 2, 2, 8, o); }},
    {"DrawSplitEllipticTube", [](int o) { DrawSplitEllipticTube(0, 0, 0, 1, 1, 1, 2, 2, 8, o); }},
    {"DrawHalfCylinder", [](int o) { DrawHalfCylinder(0, 0, 0, 1, 1, 1, 1, 1, 1, o); }},
    {"DrawSlicedEllipticTube", [](int o) { DrawSlicedEllipticTube(0, 0, 0, 1, 1, 1, 2, 2, 8, o); }},
    {"DrawQuadrantEllipticTube",
     [](int o) { DrawQuadrantEllipticTube(0, 0, 0, 1, 1, 1, 2, 2, 8, o); }},
};

TEST_F(ShapesTest, WindingIsClockwiseOnlyForInsideAndLeftCounterClockwise) {
    for (const FlaggedRoutine& routine : FlaggedRoutines) {
        for (int outside : {0, 1, -5}) {
            SCOPED_TRACE(std::string(routine.name) + " outside " + std::to_string(outside));
            ClearGlCalls();
            routine.draw(outside);
            const std::vector<GlCall>& calls = GlCalls();
            ASSERT_GE(calls.size(), 2u);
            if (outside == 0) {
                EXPECT_EQ(DescribeGlCall(calls.front()), "glFrontFace(2304)");  // GL_CW
                EXPECT_EQ(Windings(), (std::vector<double>{GL_CW, GL_CCW}));
            } else {
                EXPECT_EQ(Windings(), std::vector<double>{GL_CCW});
            }
            EXPECT_EQ(DescribeGlCall(calls.back()), "glFrontFace(2305)");  // GL_CCW
            EXPECT_GT(CountBegins(GL_QUADS) + CountBegins(GL_QUAD_STRIP), 0u);
            EXPECT_EQ(GlCallsNamed("glBegin").size(), GlCallsNamed("glEnd").size());
        }
    }
}

TEST_F(ShapesTest, CountsBelowOneDrawNothingButKeepTheWinding) {
    for (int segments : {0, -3}) {
        SCOPED_TRACE(std::to_string(segments) + " segments");
        ClearGlCalls();
        DrawTube(0, 0, 0, 1, 1, 1, segments, 0);
        DrawEllipticFrustum(0, 0, 0, 1, 1, 1, 1, 1, segments, 0);
        DrawSplitEllipticTube(0, 0, 0, 1, 1, 1, 1, 1, segments, 0);
        DrawSlicedEllipticTube(0, 0, 0, 1, 1, 1, 1, 1, segments, 0);
        DrawQuadrantEllipticTube(0, 0, 0, 1, 1, 1, 1, 1, segments, 0);
        EXPECT_EQ(GlCallsNamed("glBegin").size(), 0u);
        EXPECT_EQ(Windings().size(), 10u);
        EXPECT_EQ(Windings().back(), GL_CCW);
    }
    for (double slices : {0.0, 0.5, -2.0, std::nan(""), 1e12}) {
        SCOPED_TRACE(std::to_string(slices) + " slices");
        ClearGlCalls();
        DrawEllipsoid(0, 0, 0, slices, 1, 1, 1);
        EXPECT_EQ(GlCallsNamed("glBegin").size(), 0u);
        EXPECT_EQ(Windings(), std::vector<double>{GL_CCW});
    }
}

TEST_F(ShapesTest, ZeroXSemiAxisGivesDepthZeroNotNaN) {
    // The depth divides by the x semi-axis; an ellipse without x extent has depth 0.
    DrawSplitEllipticTube(0, 0, 1, 1, 0, 2, 0, 3, 8, 1);
    ExpectAllFinite();
    for (const StripVertex& v : RecordedStripVertices()) EXPECT_EQ(v.v, F(0, v.v[1], 1.1f));
    ClearGlCalls();
    DrawSlicedEllipticTube(0, 0, 1, 1, 0, 2, 1, 1, 4, 1);  // closing facet only
    ExpectAllFinite();
    ASSERT_EQ(RecordedQuads().size(), 1u);
    EXPECT_EQ(RecordedQuads()[0].v[0], V(0, 1, 1));
    ClearGlCalls();
    DrawSlicedEllipticTube(0, 0, 1, 1, 1, 1, 0, 2, 4, 1);  // ellipse 2 on the lower edge
    ExpectAllFinite();
    for (const Quad& q : RecordedQuads()) EXPECT_EQ(q.v[2][2], 1.0);
    ClearGlCalls();
    DrawQuadrantEllipticTube(0, 0, 1, 1, 1, 1, 0, 2, 4, 1);
    ExpectAllFinite();
    EXPECT_GT(RecordedQuads().size(), 0u);
}

TEST_F(ShapesTest, SweepsThatCannotAdvanceStop) {
    // No x step at all (semi-axis 0 with a bound made positive by a negative ellipse 2), and
    // a step too small to move a float of 1e9: both would loop for ever.
    DrawQuadrantEllipticTube(0, 0, 0, 1, 0, 1, -1, 1, 1, 1);
    EXPECT_EQ(RecordedQuads().size(), 4u);
    ClearGlCalls();
    DrawSlicedEllipticTube(0, 0, 0, 1, 1e9f, 1, 1e9f, 1, 1000000000, 1);
    EXPECT_EQ(RecordedQuads().size(), 3u);
    ExpectAllFinite();
    EXPECT_EQ(Windings().back(), GL_CCW);
}

}  // namespace
