// A whole frame against the recording GL stand-in: the passes' order, the matrix discipline
// and the texture coordinates handed from pass to pass and from frame to frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "tests/draw/draw_fixture.h"
#include "tests/support/fake_window.h"

namespace {

std::vector<double> BoundTextures() {
    std::vector<double> out;
    for (const GlCall& call : GlCallsNamed("glBindTexture")) out.push_back(call.args[1]);
    return out;
}

TEST(DrawFrame, RunsCharacterArmTerrainInsideBalancedPushes) {
    ResetDrawState();
    RenderFrame();
    const std::vector<GlCall>& calls = GlCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "glClear");
    EXPECT_EQ(calls.back().name, "glFlush");

    const std::vector<double> binds = BoundTextures();
    ASSERT_EQ(binds.size(), 16u + 1u + 1413u + 239u + 3u);
    for (int part = 0; part < PartCount; ++part) EXPECT_EQ(binds[part], PartTexture[part]);
    EXPECT_EQ(binds[16], 31);
    EXPECT_EQ(binds[binds.size() - 4], 32);
    EXPECT_EQ(std::vector<double>(binds.end() - 3, binds.end()), (std::vector<double>{0, 1, 2}));

    // Never deeper than one push, back to the start at the end, and a look-at right after
    // each character and terrain push.
    int depth = 0;
    int looks = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "glPushMatrix") ++depth;
        if (calls[i].name == "glPopMatrix") --depth;
        ASSERT_GE(depth, 0);
        ASSERT_LE(depth, 1);
        if (calls[i].name == "gluLookAt") {
            ++looks;
            EXPECT_EQ(calls.at(i - 1).name, "glPushMatrix");
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(looks, 16 + 3);
    EXPECT_EQ(fake_window::CallsNamed("PlatformSwapBuffers").size(), 1u);
}

// Character parts with flat boxes show the last pair issued before them: (0, 0) in the first
// frame, then the last terrain record's pair in every later frame.
TEST(DrawFrame, HandsTheLastTerrainPairToTheNextFramesCharacter) {
    ResetDrawState();
    TerrainMesh.px[2051] = 1.0f;
    TerrainMesh.py[2051] = 2.0f;
    ArmMesh.px[7019] = 4.0f;  // the arm's own last pair must not survive the frame
    const double want[3][2] = {{0.0, 0.0}, {0.625, 0.75}, {0.625, 0.75}};
    for (int frame = 0; frame < 3; ++frame) {
        ClearGlCalls();
        RenderFrame();
        const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
        ASSERT_EQ(issued.size(), size_t(CharacterVerticesPerKeyFrame + 7020 + 2052));
        for (int v = 0; v < CharacterVerticesPerKeyFrame; ++v) {
            ASSERT_EQ(issued[v].s, want[frame][0]) << "frame " << frame << " vertex " << v;
            ASSERT_EQ(issued[v].t, want[frame][1]) << "frame " << frame << " vertex " << v;
        }
        EXPECT_EQ(CurrentTexCoord.s, 0.625f);
        EXPECT_EQ(CurrentTexCoord.t, 0.75f);
    }
}

}  // namespace
