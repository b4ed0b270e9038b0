// The arm pass against the recording GL stand-in: the texture ranges and rebinding, the
// mappings, the sway and the marker triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "tests/draw/draw_fixture.h"

namespace {

constexpr int ArmTriangles = 2340;

std::string ExpectedArmOutline() {
    std::string text = "glPushMatrix glRotatef glRotatef glBindTexture(31)";
    for (int t = 0; t < ArmTriangles; ++t) {
        if (t >= 927) text += " glBindTexture(33)";
        if (t >= 2101) text += " glBindTexture(32)";
        text += " glBegin(4) v3 glEnd";
    }
    return text +
           " glPopMatrix glPushMatrix glRotatef glBegin(4) glVertex3f glVertex3f glVertex3f glEnd"
           " glPopMatrix";
}

// The texture bound when each triangle's glBegin is issued.
std::vector<double> TextureAtEachTriangle() {
    std::vector<double> out;
    double bound = -1;
    for (const GlCall& call : GlCalls()) {
        if (call.name == "glBindTexture") bound = call.args[1];
        if (call.name == "glBegin") out.push_back(bound);
    }
    return out;
}

TEST(ArmPass, IssuesTheFixedCallStreamWithRebindingPastEachThreshold) {
    ResetDrawState();
    DrawArm();
    EXPECT_EQ(Outline(GlCalls()), ExpectedArmOutline());
    EXPECT_TRUE(GlCallsNamed("gluLookAt").empty()) << "the arm moves with the viewer";

    const std::vector<double> textures = TextureAtEachTriangle();
    ASSERT_EQ(textures.size(), size_t(ArmTriangles + 1));  // the marker is last
    const struct {
        int triangle;
        double texture;
    } ranges[] = {{0, 31}, {926, 31}, {927, 33}, {2100, 33}, {2101, 32}, {2339, 32}, {2340, 32}};
    for (const auto& r : ranges) EXPECT_EQ(textures[r.triangle], r.texture) << r.triangle;
}

TEST(ArmPass, MapsPositionsNormalsAndTextureHalves) {
    struct Case {
        float first_nz;  // the third normal component of the triangle's first record
        double s;
    };
    // Positive first normal: left half; zero or below: right half.
    const Case cases[] = {{0.5f, 0.4375}, {0.0f, 0.9375}, {-1.0f, 0.9375}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_nz);
        ResetDrawState();
        // Triangle 1 (records 3..5): record 4 holds the position (1, 2, 3) and the normal
        // (1, 2, 3), but its half is chosen by record 3's normal.
        ArmMesh.nz[3] = c.first_nz;
        ArmMesh.px[4] = 1.0f;
        ArmMesh.py[4] = 2.0f;
        ArmMesh.pz[4] = 3.0f;
        ArmMesh.nx[4] = 1.0f;
        ArmMesh.ny[4] = 2.0f;
        ArmMesh.nz[4] = c.first_nz > 0.0f ? -3.0f : 3.0f;
        DrawArm();
        const IssuedVertex v = IssuedVertices(GlCalls()).at(4);
        EXPECT_EQ(v.s, c.s);
        EXPECT_EQ(v.t, 0.625);
        EXPECT_EQ(v.x, double(0.2f));
        EXPECT_EQ(v.y, double(-14.7f));
        EXPECT_EQ(v.z, double(20.1f));
        EXPECT_EQ(v.nx, -2.0);
        EXPECT_EQ(v.ny, -ArmMesh.nz[4]);
        EXPECT_EQ(v.nz, -1.0);
    }
}

// Coordinates are computed in double from the tenth and rounded once to float.
TEST(ArmPass, RoundsEachCoordinateOnceFromDouble) {
    ResetDrawState();
    // Thousands of distinct values, so that arithmetic in float (or with a float tenth) would
    // round some of them differently.
    for (int k = 0; k < 7020; ++k) {
        ArmMesh.px[k] = 0.0173f * float(k) - 61.0f;
        ArmMesh.py[k] = 0.0291f * float(7019 - k) - 97.0f;
        ArmMesh.pz[k] = 0.0137f * float(k) - 43.0f;
        ArmMesh.nz[k] = float(k % 3) - 1.0f;
    }
    DrawArm();
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    ASSERT_EQ(issued.size(), size_t(7020));
    for (int k = 0; k < 7020; ++k) {
        const int first = k - k % 3;
        const double half = ArmMesh.nz[first] > 0.0f ? 0.0 : 0.5;
        const double s = Float32((double(ArmMesh.pz[k]) + 4.0) / 16.0 + half);
        const double t = Float32((double(ArmMesh.px[k]) + 4.0) / 8.0);
        ASSERT_EQ(issued[k].s, s) << k;
        ASSERT_EQ(issued[k].t, t) << k;
        ASSERT_EQ(issued[k].x, Float32(0.1 * ArmMesh.py[k])) << k;
        ASSERT_EQ(issued[k].y, Float32(0.1 * ArmMesh.pz[k] - 15.0)) << k;
        ASSERT_EQ(issued[k].z, Float32(0.1 * ArmMesh.px[k] + 20.0)) << k;
    }
    // The arm leaves the last record's pair behind for the terrain pass to overwrite.
    EXPECT_EQ(CurrentTexCoord.s, float(issued.back().s));
    EXPECT_EQ(CurrentTexCoord.t, float(issued.back().t));
}

TEST(ArmPass, SwaysBySineOfTheCounterInDegrees) {
    ResetDrawState();
    const double approx[5] = {0.0, 0.8415, 0.9093, 0.1411, -0.7568};
    for (int n = 0; n < 5; ++n) {
        ClearGlCalls();
        DrawArm();
        const std::vector<GlCall> rotations = GlCallsNamed("glRotatef");
        ASSERT_EQ(rotations.size(), 3u);
        EXPECT_EQ(rotations[0].args, (std::vector<double>{Float32(std::sin(double(n))), 0, 1, 0}));
        EXPECT_NEAR(rotations[0].args[0], approx[n], 1e-4);
        EXPECT_EQ(rotations[1].args, (std::vector<double>{180, 0, 1, 0}));
        EXPECT_EQ(rotations[2].args, (std::vector<double>{180, 0, 1, 0}));
        EXPECT_EQ(ArmSwayCounter, n + 1);
    }
}

// Past the largest 32-bit value the counter wraps to the smallest (no signed overflow; the
// sanitizer build checks that) and the sway goes on from there.
TEST(ArmPass, CounterWrapsInsteadOfOverflowing) {
    ResetDrawState();
    ArmSwayCounter = std::numeric_limits<int32_t>::max();
    DrawArm();
    EXPECT_EQ(ArmSwayCounter, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(GlCallsNamed("glRotatef").at(0).args[0], Float32(std::sin(2147483647.0)));
    ClearGlCalls();
    DrawArm();
    EXPECT_EQ(ArmSwayCounter, std::numeric_limits<int32_t>::min() + 1);
    EXPECT_EQ(GlCallsNamed("glRotatef").at(0).args[0], Float32(std::sin(-2147483648.0)));
}

TEST(ArmPass, MarkerHasOnlyPositions) {
    ResetDrawState();
    DrawArm();
    const std::vector<GlCall>& calls = GlCalls();
    ASSERT_GE(calls.size(), 8u);
    const std::vector<GlCall> marker(calls.end() - 8, calls.end());
    EXPECT_EQ(Outline(marker),
              "glPushMatrix glRotatef glBegin(4) glVertex3f glVertex3f glVertex3f glEnd "
              "glPopMatrix");
    EXPECT_EQ(marker[3].args, (std::vector<double>{0, 1, 40}));
    EXPECT_EQ(marker[4].args, (std::vector<double>{1, -1, 40}));
    EXPECT_EQ(marker[5].args, (std::vector<double>{-1, -1, 40}));
}

TEST(ArmPass, DrawsZerosBeforeSetUpAndStillAdvances) {
    ResetDrawState();
    DrawArm();
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    ASSERT_EQ(issued.size(), size_t(7020));
    for (const IssuedVertex& v : issued) {
        ASSERT_EQ(v.x, 0.0);
        ASSERT_EQ(v.y, -15.0);
        ASSERT_EQ(v.z, 20.0);
        ASSERT_EQ(v.nx, 0.0);
        ASSERT_EQ(v.ny, 0.0);
        ASSERT_EQ(v.nz, 0.0);
        ASSERT_EQ(v.s, 0.75);
        ASSERT_EQ(v.t, 0.5);
    }
    EXPECT_EQ(ArmSwayCounter, 1);
}

}  // namespace
