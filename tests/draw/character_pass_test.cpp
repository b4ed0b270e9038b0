// The character pass against the recording GL stand-in: key-frame playback, the blend, the
// axis mappings and the rest-pose texture mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "tests/draw/draw_fixture.h"
#include "tests/support/fake_window.h"

namespace {

constexpr double OneSeventh = 0.14285714285714285;  // nearest double to 1/7

int PartVertices(int part) {
    return 3 * PartTriangleCount[part];
}

// Key frame f of animation 1: far apart per key frame, so that every blend lands somewhere
// of its own, with fractional per-vertex detail so the float rounding is exercised.
Vec3 KeyPosition(int f, int part, int v) {
    static const float base[4][3] = {{0.0f, 0.0f, 0.0f},
                                     {100.0f, -200.0f, 60.0f},
                                     {300.0f, 500.0f, -40.0f},
                                     {700.0f, 50.0f, 20.0f}};
    return {base[f][0] + part * 3.0f + v * 0.37f, base[f][1] - part * 1.5f + v * 0.11f,
            base[f][2] + part * 0.7f - v * 0.23f};
}

Vec3 KeyNormal(int f, int part, int v) {
    return {f + 0.5f + v * 0.001f, -(f + 1) * 0.25f, part * 0.01f + f};
}

void FillKeyFrames() {
    for (int f = 0; f < 4; ++f)
        for (int part = 0; part < PartCount; ++part)
            for (int v = 0; v < PartVertices(part); ++v) {
                CharacterPositions[1][f][part][v] = KeyPosition(f, part, v);
                CharacterNormals[1][f][part][v] = KeyNormal(f, part, v);
            }
}

// The vertex the pass must issue when blending from key frame `from` toward `to` at step n:
// the step vector held in floats, the sum in floats, the scale by the double 1/7.
IssuedVertex ExpectedVertex(int part, int v, int from, int to, int n) {
    const Vec3 a = CharacterPositions[1][from][part][v];
    const Vec3 b = CharacterPositions[1][to][part][v];
    const Vec3 normal = CharacterNormals[1][from][part][v];
    const float dx = (b.x - a.x) / 2.0f;
    const float dy = (b.y - a.y) / 2.0f;
    const float dz = (b.z - a.z) / 2.0f;
    float x = a.x, y = a.y, z = a.z;
    if (n != 0) {
        const float mx = float(n) * dx, my = float(n) * dy, mz = float(n) * dz;
        x += mx;
        y += my;
        z += mz;
    }
    return {CurrentTexCoord.s,
            CurrentTexCoord.t,
            -normal.x,
            -normal.z,
            normal.y,
            Float32(x * OneSeventh),
            Float32(z * OneSeventh - 15.0),
            Float32(-y * OneSeventh)};
}

std::string Describe(const IssuedVertex& v) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "tex (%.9g, %.9g) normal (%.9g, %.9g, %.9g) vertex (%.9g, %.9g, %.9g)", v.s, v.t,
                  v.nx, v.ny, v.nz, v.x, v.y, v.z);
    return text;
}

bool Same(const IssuedVertex& a, const IssuedVertex& b) {
    return a.s == b.s && a.t == b.t && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz && a.x == b.x &&
           a.y == b.y && a.z == b.z;
}

std::string ExpectedOutline() {
    std::string text;
    for (int part = 0; part < PartCount; ++part) {
        if (part) text += ' ';
        text += "glPushMatrix gluLookAt glBindTexture(" + std::to_string(PartTexture[part]) +
                ") glBegin(4) v" + std::to_string(PartVertices(part)) + " glEnd glPopMatrix";
    }
    return text;
}

// Checks the recorded pass, all 4,686 vertices, against the blend from `from` toward `to` at
// step n. Texture coordinates are those current in CurrentTexCoord (the fixtures here have a
// flat rest pose).
void ExpectFrame(int from, int to, int n, const std::string& label) {
    SCOPED_TRACE(label + ": expected blend from " + std::to_string(from) + " toward " +
                 std::to_string(to) + " at step " + std::to_string(n));
    ASSERT_EQ(Outline(GlCalls()), ExpectedOutline());
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    size_t index = 0;
    int mismatches = 0;
    std::string first;
    for (int part = 0; part < PartCount; ++part)
        for (int v = 0; v < PartVertices(part); ++v, ++index) {
            const IssuedVertex want = ExpectedVertex(part, v, from, to, n);
            if (!Same(issued[index], want) && mismatches++ == 0)
                first = "part " + std::to_string(part) + " vertex " + std::to_string(v) + ": got " +
                        Describe(issued[index]) + ", want " + Describe(want);
        }
    EXPECT_EQ(mismatches, 0) << first;
}

struct Blend {
    int from, to, step;
};

TEST(CharacterPass, PlaysEightFrameCycleFromStartValues) {
    ResetDrawState();
    FillKeyFrames();
    const Blend cycle[8] = {{0, 1, 1}, {1, 2, 0}, {1, 2, 1}, {2, 3, 0},
                            {2, 3, 1}, {3, 0, 0}, {3, 0, 1}, {0, 1, 0}};
    for (int frame = 0; frame < 24; ++frame) {
        ClearGlCalls();
        DrawCharacter();
        const Blend& b = cycle[frame % 8];
        ExpectFrame(b.from, b.to, b.step, "frame " + std::to_string(frame));
        EXPECT_EQ(CurrentAnimation, 1);
        EXPECT_EQ(CurrentKeyFrame, b.from);
        EXPECT_EQ(NextKeyFrame, b.to);
        EXPECT_EQ(StepCounter, b.step);
    }
}

// A pose key held from a state with StepCounter 0 (after two draws: key frame 1 toward 2).
TEST(CharacterPass, HeldPoseKeysAlternateAroundTheirKeyFrame) {
    struct Case {
        int key;
        Blend frames[5];
    };
    const Case cases[] = {
        // T selects 2: first toward the old NextKeyFrame (2 itself), then 3 and back.
        {'T', {{2, 2, 1}, {3, 0, 0}, {2, 0, 1}, {3, 0, 0}, {2, 0, 1}}},
        {'Y', {{0, 2, 1}, {1, 2, 0}, {0, 2, 1}, {1, 2, 0}, {0, 2, 1}}},
        {'R', {{3, 2, 1}, {0, 1, 0}, {3, 1, 1}, {0, 1, 0}, {3, 1, 1}}},
    };
    for (const Case& c : cases) {
        ResetDrawState();
        FillKeyFrames();
        DrawCharacter();
        DrawCharacter();
        ASSERT_EQ(StepCounter, 0);
        fake_window::KeyState[c.key] = KeyStateHeld;
        for (int frame = 0; frame < 5; ++frame) {
            PollControls();
            ClearGlCalls();
            DrawCharacter();
            const Blend& b = c.frames[frame];
            ExpectFrame(b.from, b.to, b.step,
                        std::string("key ") + char(c.key) + " frame " + std::to_string(frame));
        }
    }
}

TEST(CharacterPass, MapsAxesScalesAndLowers) {
    ResetDrawState();
    CharacterPositions[1][1][0][0] = {7.0f, 14.0f, 21.0f};
    CharacterPositions[1][2][0][0] = {21.0f, 0.0f, 35.0f};
    CharacterNormals[1][1][0][0] = {1.0f, 2.0f, 3.0f};
    CharacterNormals[1][2][0][0] = {9.0f, 9.0f, 9.0f};
    CharacterPositions[1][3][0][0] = {70.0f, 70.0f, 70.0f};
    DrawCharacter();  // half-way 0 -> 1: not looked at
    struct Want {
        double x, y, z;
    };
    // Key frame 1 exactly, then half-way toward key frame 2, then key frame 2 exactly.
    const Want wants[3] = {{1, -12, -2}, {2, -11, -1}, {3, -10, -0.0}};
    for (const Want& want : wants) {
        ClearGlCalls();
        DrawCharacter();
        const IssuedVertex v = IssuedVertices(GlCalls()).at(0);
        EXPECT_EQ(v.x, want.x);
        EXPECT_EQ(v.y, want.y);
        EXPECT_EQ(v.z, want.z);
    }
    // The normal is the current key frame's, mapped (-x, -z, y): (1, 2, 3) gives (-1, -3, 2)
    // on both draws from key frame 1.
    ResetDrawState();
    CharacterNormals[1][1][0][0] = {1.0f, 2.0f, 3.0f};
    CharacterNormals[1][2][0][0] = {9.0f, 9.0f, 9.0f};
    DrawCharacter();
    for (int i = 0; i < 2; ++i) {
        ClearGlCalls();
        DrawCharacter();
        const IssuedVertex v = IssuedVertices(GlCalls()).at(0);
        EXPECT_EQ(v.nx, -1.0);
        EXPECT_EQ(v.ny, -3.0);
        EXPECT_EQ(v.nz, 2.0);
    }
}

// At step 0 every vertex is its key frame's position scaled, whatever the next key frame
// holds, even when the difference to it overflows a float.
TEST(CharacterPass, StepZeroLiesExactlyOnTheKeyFrame) {
    ResetDrawState();
    FillKeyFrames();
    const float huge = std::numeric_limits<float>::max();
    CharacterPositions[1][1][0][0] = {-huge, huge, -huge};
    CharacterPositions[1][2][0][0] = {huge, -huge, huge};
    DrawCharacter();
    ClearGlCalls();
    DrawCharacter();  // key frame 1, step 0
    ASSERT_EQ(StepCounter, 0);
    ExpectFrame(1, 2, 0, "step 0");
    const IssuedVertex v = IssuedVertices(GlCalls()).at(0);
    EXPECT_EQ(v.x, Float32(-huge * OneSeventh));
    EXPECT_EQ(v.z, Float32(-huge * OneSeventh));
}

// The step vector is rounded to float before it is added: half-way from 1 toward 33554436
// the difference 33554435 rounds to 33554436, the step to 16777218, and the sum to 16777220
// (where exact arithmetic would give 16777218.5).
TEST(CharacterPass, RoundsTheStepVectorToFloat) {
    ResetDrawState();
    CharacterPositions[1][1][0][0] = {1.0f, 1.0f, 1.0f};
    CharacterPositions[1][2][0][0] = {33554436.0f, 33554436.0f, 33554436.0f};
    DrawCharacter();
    DrawCharacter();
    ClearGlCalls();
    DrawCharacter();  // half-way from key frame 1 toward 2
    ASSERT_EQ(StepCounter, 1);
    const IssuedVertex v = IssuedVertices(GlCalls()).at(0);
    EXPECT_EQ(v.x, Float32(16777220.0 * OneSeventh));
    EXPECT_EQ(v.y, Float32(16777220.0 * OneSeventh - 15.0));
    EXPECT_EQ(v.z, Float32(-16777220.0 * OneSeventh));
    EXPECT_NE(v.x, Float32(16777218.5 * OneSeventh));
}

// Rest pose of part 0: a box from (-2, _, 1) to (6, _, 5); the vertices name the corners
// and points a quarter and half-way in.
void FillRestPose(int part) {
    const Vec3 corners[3] = {{-2.0f, 9.0f, 1.0f}, {6.0f, -9.0f, 5.0f}, {0.0f, 0.0f, 2.0f}};
    for (int v = 0; v < PartVertices(part); ++v)
        CharacterPositions[0][0][part][v] = v < 3 ? corners[v] : Vec3{2.0f, 0.0f, 3.0f};
    PartBoundsMin[part] = {-2.0f, -9.0f, 1.0f};
    PartBoundsMax[part] = {6.0f, 9.0f, 5.0f};
}

TEST(CharacterPass, TexturesFromTheRestPoseBox) {
    ResetDrawState();
    FillKeyFrames();  // the animated positions must not move the texture
    FillRestPose(0);
    DrawCharacter();
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    const double want[4][2] = {{-0.0, -0.0}, {-1.0, -1.0}, {-0.25, -0.25}, {-0.5, -0.5}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(issued[v].s, want[v][0]) << "vertex " << v;
        EXPECT_EQ(issued[v].t, want[v][1]) << "vertex " << v;
    }
    // Parts 1 to 15 have flat (all-zero) boxes: they keep the last pair of part 0.
    for (size_t v = 4; v < issued.size(); ++v) {
        ASSERT_EQ(issued[v].s, -0.5) << "vertex " << v;
        ASSERT_EQ(issued[v].t, -0.5) << "vertex " << v;
    }
    EXPECT_EQ(CurrentTexCoord.s, -0.5f);
    EXPECT_EQ(CurrentTexCoord.t, -0.5f);
}

// A box flat in x or in z maps nothing: the pair last issued (here by a previous pass) stays.
TEST(CharacterPass, FlatBoxKeepsTheLastIssuedPair) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"flat in x", {3.0f, -1.0f, 0.0f}, {3.0f, 1.0f, 4.0f}},
        {"flat in z", {0.0f, -1.0f, 2.0f}, {4.0f, 1.0f, 2.0f}},
        {"a point", {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDrawState();
        for (int part = 0; part < PartCount; ++part) {
            PartBoundsMin[part] = c.min;
            PartBoundsMax[part] = c.max;
            for (int v = 0; v < PartVertices(part); ++v)
                CharacterPositions[0][0][part][v] = {1.0f + v, 0.5f, 2.0f + v};
        }
        CurrentTexCoord = {0.625f, 0.75f};
        DrawCharacter();
        const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
        ASSERT_EQ(issued.size(), size_t(CharacterVerticesPerKeyFrame));
        for (const IssuedVertex& v : issued) {
            ASSERT_EQ(v.s, 0.625);
            ASSERT_EQ(v.t, 0.75);
        }
    }
}

TEST(CharacterPass, DrawsZerosBeforeSetUpAndStillAdvances) {
    ResetDrawState();
    CurrentTexCoord = {0.25f, 0.5f};
    DrawCharacter();
    EXPECT_EQ(Outline(GlCalls()), ExpectedOutline());
    for (const IssuedVertex& v : IssuedVertices(GlCalls())) {
        ASSERT_EQ(v.x, 0.0);
        ASSERT_EQ(v.y, -15.0);
        ASSERT_EQ(v.z, 0.0);
        ASSERT_EQ(v.nx, 0.0);
        ASSERT_EQ(v.ny, 0.0);
        ASSERT_EQ(v.nz, 0.0);
        ASSERT_EQ(v.s, 0.25);
        ASSERT_EQ(v.t, 0.5);
    }
    EXPECT_EQ(CurrentAnimation, 1);
    EXPECT_EQ(StepCounter, 1);
    DrawCharacter();
    EXPECT_EQ(CurrentKeyFrame, 1);
    EXPECT_EQ(NextKeyFrame, 2);
}

TEST(CharacterPass, LooksThroughTheCameraForEveryPart) {
    ResetDrawState();
    Camera.yaw = 0.5;
    Camera.eye[0] = 3.0;
    Camera.target[1] = 7.0;
    DrawCharacter();
    const std::vector<GlCall> looks = GlCallsNamed("gluLookAt");
    ASSERT_EQ(looks.size(), size_t(PartCount));
    for (const GlCall& look : looks) EXPECT_EQ(look.args, looks[0].args);
    EXPECT_EQ(looks[0].args[3], std::cos(0.5) * 10.0 + 3.0);
    EXPECT_EQ(looks[0].args[4], 7.0);
}

}  // namespace
