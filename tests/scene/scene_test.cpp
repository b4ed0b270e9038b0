// Scene set-up and the frame as exact call streams (recording GL stand-in), and the key
// polling against the scripted key state.
#include "scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "shell/shell.h"
#include "tests/support/fake_window.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/polled_keys.h"
#include "tests/support/scratch_folder.h"

namespace {

// Renders at most `count` recorded calls as text. It stops early when fewer were recorded, so a
// short stream gives a shorter vector that fails the comparison instead of reading past the end.
std::vector<std::string> Describe(const std::vector<GlCall>& calls, size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count && i < calls.size(); ++i) out.push_back(DescribeGlCall(calls[i]));
    return out;
}

// Each test starts from a known state: no fake-window history, no recorded GL calls, and a camera
// at yaw 0 with its eye at the origin and its target one unit along +z.
class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        fake_window::Reset();
        ClearGlCalls();
        Camera = CameraRecord{0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
        // Set-up reads its files from the working directory: an empty one here.
        ASSERT_TRUE(EnterScratchFolder("desert-scene", &folder));
    }
    // EXPECT rather than ASSERT, so a failure to leave the folder is reported without hiding the
    // test's own result.
    void TearDown() override {
        EXPECT_TRUE(LeaveScratchFolder(&folder));
    }
    // Filled by EnterScratchFolder and handed back to LeaveScratchFolder, so the two must run as a
    // pair.
    ScratchFolder folder;
};

TEST_F(Scene, SetUpIssuesTheFixedStateInOrderThenLoadsTheAssets) {
    InitScene();
    const std::vector<std::string> expected = {
        "glLightModelfv(2899, 0.0500000007, 0.0500000007, 0.0500000007, 1)",
        "glLightfv(16384, 4611, 0, 1, 1, 1)",
        "glLightfv(16384, 4609, 0.899999976, 0.899999976, 0.899999976, 1)",
        "glEnable(16384)",
        "glEnable(2896)",
        "glMaterialfv(1028, 4610, 0.600000024, 0.600000024, 0.600000024, 1)",
        "glMaterialiv(1028, 5633, 4)",
        "glEnable(2884)",
        "glColorMaterial(1028, 5634)",
        "glEnable(2903)",
        "glMatrixMode(5889)",
        "glFrustum(-1.33, 1.33, -1, 1, 1, 1e+13)",  // 1e13 - 1, checked exactly below
        "glMatrixMode(5888)",
        "glTranslatef(12, 0, 0)",
        "glClearColor(0, 0, 0, 0)",
        "glEnable(2929)",
    };
    // Only the leading calls are compared; the asset loaders' calls follow them in the same
    // stream.
    EXPECT_EQ(Describe(GlCalls(), expected.size()), expected);
    // Call 11 is glFrustum and argument 5 its far plane. The text form rounds 9999999999999 to
    // 1e+13, so only this numeric comparison can tell it apart from 1e13.
    EXPECT_EQ(GlCalls()[11].args[5], 9999999999999.0);  // the far plane exactly
    // Then the three loaders, in order: their textures are bound arm, terrain, character.
    std::vector<double> names;
    // Argument 1 of glBindTexture is the texture name, so this collects every bound name in issue
    // order.
    for (const GlCall& call : GlCallsNamed("glBindTexture")) names.push_back(call.args[1]);
    EXPECT_EQ(names, (std::vector<double>{31, 32, 33, 0, 22, 23, 24, 25}));
    // No matrix is ever loaded and no viewport set.
    EXPECT_TRUE(GlCallsNamed("glLoadIdentity").empty());
    EXPECT_TRUE(GlCallsNamed("glViewport").empty());
}

TEST_F(Scene, FrameClearsPollsDrawsFlushesAndSwaps) {
    // An arbitrary handle, used only to confirm it reaches the swap unchanged.
    MainDC = reinterpret_cast<DeviceContextHandle>(0x1234);
    RenderFrame();
    RenderFrame();
    // Two frames, each framed the same way.
    std::vector<size_t> clears, flushes;
    for (size_t i = 0; i < GlCalls().size(); ++i) {
        if (GlCalls()[i].name == "glClear") clears.push_back(i);
        if (GlCalls()[i].name == "glFlush") flushes.push_back(i);
    }
    ASSERT_EQ(clears.size(), 2u);
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_EQ(clears[0], 0u);
    EXPECT_EQ(DescribeGlCall(GlCalls()[0]), "glClear(16640)");
    EXPECT_EQ(DescribeGlCall(GlCalls()[1]), "glClearColor(0, 0, 0, 1)");
    // A flush immediately followed by the next clear means each frame's GL work lies wholly
    // between its clear and its flush; the swap goes to the fake window, not the GL stream.
    EXPECT_EQ(flushes[0] + 1, clears[1]);
    EXPECT_EQ(flushes[1], GlCalls().size() - 1);
    auto swaps = fake_window::CallsNamed("PlatformSwapBuffers");
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_EQ(swaps[0].args[0], 0x1234);
    // The 23 keys are polled once per frame, in their fixed order, before any drawing.
    const std::vector<int> order(std::begin(PolledKeys), std::end(PolledKeys));
    std::vector<int> twice = order;
    twice.insert(twice.end(), order.begin(), order.end());
    // The fake window logs every key code queried. Exactly two copies of the order means one full
    // pass per frame, with no extra or skipped queries.
    EXPECT_EQ(fake_window::KeyQueries, twice);
}

TEST_F(Scene, FogKeyIssuesTheFogSettingsInOrder) {
    fake_window::KeyState[int('Z')] = KeyStateHeld;
    PollControls();
    // Asking for 99 calls returns all of them, so the equality also proves that nothing else was
    // issued.
    EXPECT_EQ(Describe(GlCalls(), 99), (std::vector<std::string>{
                                           "glEnable(2912)",
                                           "glFogi(2917, 2048)",
                                           "glFogfv(2918, 1, 1, 1, 0)",
                                           "glFogf(2914, 0.00999999978)",
                                           "glFogf(2915, 1)",
                                           "glFogf(2916, 5)",
                                       }));
}

TEST_F(Scene, KeyTransformsUseTheirFixedArguments) {
    // The keys are held together, and the expected stream follows the polling order, not the order
    // they are set here.
    for (int key : {'A', 'Q', 'W', 'I', 'O', 'P', 'K', 'L', 'M'})
        fake_window::KeyState[key] = KeyStateHeld;
    PollControls();
    EXPECT_EQ(Describe(GlCalls(), 99), (std::vector<std::string>{
                                           "glRotatef(10, 1, 0, 0)",
                                           "glRotatef(10, 0, 1, 0)",
                                           "glRotatef(10, 0, 0, 1)",
                                           "glTranslatef(4, 0, 0)",
                                           "glTranslatef(0, 4, 0)",
                                           "glTranslatef(0, 0, 4)",
                                           "glTranslatef(-4, 0, 0)",
                                           "glTranslatef(0, -4, 0)",
                                           "glTranslatef(0, 0, -4)",
                                       }));
}

TEST_F(Scene, OnlyTheHeldBitCounts) {
    fake_window::KeyState[int('C')] = KeyStatePressedSince;  // pressed and released since last time
    // Neither the pressed-since state nor a key holding every other bit may act. Then 0x8001, the
    // held bit plus the low bit, is enough to count.
    fake_window::KeyState[0x25] = int16_t(0x7FFF);           // every bit but the held one
    PollControls();
    EXPECT_EQ(Camera.yaw, 0.0);
    fake_window::KeyState[int('C')] = int16_t(0x8001);
    PollControls();
    // One poll with the key held moves yaw from 0 by exactly 0.5.
    EXPECT_EQ(Camera.yaw, 0.5);
}

TEST_F(Scene, LookAtRecomputesTheTargetAndPassesTheCamera) {
    Camera.yaw = 0.5;
    Camera.eye[0] = 1.0;
    Camera.eye[2] = 2.0;
    Camera.target[1] = 3.0;
    ApplyLookAt();
    // The target lies 10 units from the eye along the yaw, with z negated. For yaw 0.5: tx ≈
    // 0.8776·10 + 1 = 9.776 and tz ≈ 2 − 0.4794·10 = −2.794. Target y stays 3, and up is +y.
    const double tx = std::cos(0.5) * 10.0 + 1.0;
    const double tz = 2.0 - std::sin(0.5) * 10.0;
    EXPECT_EQ(Camera.target[0], tx);
    EXPECT_EQ(Camera.target[2], tz);
    auto look = GlCallsNamed("gluLookAt");
    ASSERT_EQ(look.size(), 1u);
    EXPECT_EQ(look[0].args, (std::vector<double>{1.0, 0.0, 2.0, tx, 3.0, tz, 0.0, 1.0, 0.0}));
    // A lone gluLookAt shows that ApplyLookAt issues no push, pop or identity load, so its caller
    // owns the matrix state.
    EXPECT_EQ(GlCalls().size(), 1u) << "no push or pop of its own";
}

}  // namespace
