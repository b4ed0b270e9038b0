// The controls and the scene set-up on a real GL context (Mesa on a virtual display): what
// each key does to the camera, the modelview matrix, fog, the pose and the sound bank, the
// key combinations, mouse look, and the matrices scene set-up leaves.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "tests/support/fake_sound.h"
#include "tests/support/fake_window.h"
#include "tests/support/real_gl.h"
#include "tests/support/scratch_folder.h"

namespace {

using Matrix = std::array<float, 16>;  // column major, as GL keeps it

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Translation(float x, float y, float z) {
    Matrix m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Rotation by `degrees` about a coordinate axis (0 x, 1 y, 2 z).
Matrix Rotation(double degrees, int axis) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    Matrix m = Identity();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane turned, a toward b
    m[a * 4 + a] = c;
    m[a * 4 + b] = s;
    m[b * 4 + a] = -s;
    m[b * 4 + b] = c;
    return m;
}

void ExpectNear(const Matrix& actual, const Matrix& expected, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", element " << i;
}

// An 8-bit mono wave file of a few samples, so the sound bank can start on the fake device.
void WriteWave(const char* name) {
    unsigned char header[44] = {'R', 'I', 'F',  'F',  44,  0,   0,    0,    'W', 'A', 'V',
                                'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                1,   0,   0x11, 0x2B, 0,   0,   0x11, 0x2B, 0,   0,   1,
                                0,   8,   0,    'd',  'a', 't', 'a',  8,    0,   0,   0};
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(header, 1, sizeof header, f);
    const unsigned char samples[8] = {128, 200, 255, 200, 128, 60, 0, 60};
    std::fwrite(samples, 1, sizeof samples, f);
    std::fclose(f);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeRealGlContext(64, 64)) << "no GL context on the virtual display";
        fake_window::Reset();
        fake_sound::Reset();
        Camera = CameraRecord{0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
        glMatrixMode(GL_MODELVIEW);
        ASSERT_TRUE(EnterScratchFolder("desert-controls", &folder));
    }
    void TearDown() override {
        DestroyRealGlContext();
        EXPECT_TRUE(LeaveScratchFolder(&folder));
    }
    void Hold(std::initializer_list<int> keys) {
        for (int& k : held) k = 0;
        for (int k : keys) held[k] = 1;
        for (int i = 0; i < 256; ++i) fake_window::KeyState[i] = held[i] ? KeyStateHeld : 0;
    }
    ScratchFolder folder;
    int held[256] = {};
};

struct KeyCase {
    const char* name;
    int key;
    double yaw, eye_x, eye_z, look_height;  // changes to the camera
    Matrix matrix;                          // the modelview matrix after the frame
    bool fog;
    int key_frame;  // the pose selected, -1 for none
    int plays;      // sound plays of slot 0
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// The camera starts turned, so the walking steps have both components.
constexpr double StartYaw = 0.7;
const double ForwardX = float(std::cos(StartYaw) * 20.0);
const double ForwardZ = float(std::sin(StartYaw) * -20.0);
const double BackX = float(std::cos(StartYaw) * -20.0);
const double BackZ = float(std::sin(StartYaw) * 20.0);

const KeyCase KeyCases[] = {
    {"Left", 0x25, 0.3, 0, 0, 0, Identity(), false, -1, 0},
    {"Right", 0x27, -0.3, 0, 0, 0, Identity(), false, -1, 0},
    {"Down", 0x28, 0, BackX, BackZ, 0, Identity(), false, -1, 0},
    {"Up", 0x26, 0, ForwardX, ForwardZ, 0, Identity(), false, -1, 0},
    {"A", 'A', 0, 0, 0, 0, Rotation(10, 0), false, -1, 0},
    {"Q", 'Q', 0, 0, 0, 0, Rotation(10, 1), false, -1, 0},
    {"W", 'W', 0, 0, 0, 0, Rotation(10, 2), false, -1, 0},
    {"Z", 'Z', 0, 0, 0, 0, Identity(), true, -1, 0},
    {"I", 'I', 0, 0, 0, 0, Translation(4, 0, 0), false, -1, 0},
    {"O", 'O', 0, 0, 0, 0, Translation(0, 4, 0), false, -1, 0},
    {"P", 'P', 0, 0, 0, 0, Translation(0, 0, 4), false, -1, 0},
    {"K", 'K', 0, 0, 0, 0, Translation(-4, 0, 0), false, -1, 0},
    {"L", 'L', 0, 0, 0, 0, Translation(0, -4, 0), false, -1, 0},
    {"M", 'M', 0, 0, 0, 0, Translation(0, 0, -4), false, -1, 0},
    {"F", 'F', 0, ForwardX, ForwardZ, 0, Identity(), false, -1, 0},
    {"V", 'V', 0, BackX, BackZ, 0, Identity(), false, -1, 0},
    {"B", 'B', 0, 0, 0, 0, Identity(), false, -1, 1},
    {"C", 'C', 0.5, 0, 0, 0, Identity(), false, -1, 0},
    {"Y", 'Y', 0, 0, 0, 0, Identity(), false, 0, 0},
    {"T", 'T', 0, 0, 0, 0, Identity(), false, 2, 0},
    {"R", 'R', 0, 0, 0, 0, Identity(), false, 3, 0},
    {"J", 'J', 0, 0, 0, 0.5, Identity(), false, -1, 0},
    {"N", 'N', 0, 0, 0, -0.5, Identity(), false, -1, 0},
};

class EachKey : public Controls, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EachKey, HeldAloneForOneFrame) {
    const KeyCase& c = GetParam();
    // A ready sound bank on the scripted device, so a play shows as a call.
    WriteWave("attack1.wav");
    fake_sound::HasDevice = true;
    ASSERT_EQ(InitSound(reinterpret_cast<WindowHandle>(0x10)), 1);
    const int plays_before = SoundTable[0].first_buffer->plays;
    CurrentAnimation = 0;
    CurrentKeyFrame = 1;
    NextKeyFrame = 2;
    StepCounter = 1;
    Camera.yaw = StartYaw;
    Camera.target[1] = 1.5;

    Hold({c.key});
    PollControls();

    EXPECT_EQ(Camera.yaw, StartYaw + c.yaw);
    EXPECT_EQ(Camera.eye[0], c.eye_x);
    EXPECT_EQ(Camera.eye[1], 0.0);
    EXPECT_EQ(Camera.eye[2], c.eye_z);
    EXPECT_EQ(Camera.target[1], 1.5 + c.look_height);
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), c.matrix, 1e-6f, "modelview");
    EXPECT_EQ(glIsEnabled(GL_FOG), c.fog ? GL_TRUE : GL_FALSE);
    if (c.fog) {
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(mode, GL_EXP);
        GLfloat colour[4], density, start, end;
        glGetFloatv(GL_FOG_COLOR, colour);
        glGetFloatv(GL_FOG_DENSITY, &density);
        glGetFloatv(GL_FOG_START, &start);
        glGetFloatv(GL_FOG_END, &end);
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 1, 1, 0}));
        EXPECT_FLOAT_EQ(density, 0.01f);
        EXPECT_EQ(start, 1.0f);
        EXPECT_EQ(end, 5.0f);
    }
    if (c.key_frame >= 0) {
        EXPECT_EQ(CurrentAnimation, 1);
        EXPECT_EQ(CurrentKeyFrame, c.key_frame);
    } else {
        EXPECT_EQ(CurrentAnimation, 0);
        EXPECT_EQ(CurrentKeyFrame, 1);
    }
    EXPECT_EQ(NextKeyFrame, 2) << "pose keys leave the blend target alone";
    EXPECT_EQ(StepCounter, 1);
    EXPECT_EQ(SoundTable[0].first_buffer->plays - plays_before, c.plays);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Keys, EachKey, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Controls, OpposedKeysCancel) {
    Camera.yaw = StartYaw;
    Hold({0x25, 0x27});
    PollControls();
    EXPECT_NEAR(Camera.yaw, StartYaw, 1e-15);

    Hold({0x26, 0x28});
    PollControls();
    EXPECT_NEAR(Camera.eye[0], 0.0, 1e-5);
    EXPECT_NEAR(Camera.eye[2], 0.0, 1e-5);

    Hold({'F', 'V'});
    PollControls();
    EXPECT_NEAR(Camera.eye[0], 0.0, 1e-5);
    EXPECT_NEAR(Camera.eye[2], 0.0, 1e-5);

    Hold({'I', 'K'});
    PollControls();
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), Identity(), 1e-6f, "I and K");
}

TEST_F(Controls, UpAndFWalkFortyUnitsAFrame) {
    Hold({0x26, 'F'});
    PollControls();
    EXPECT_EQ(Camera.eye[0], 40.0);
    EXPECT_EQ(Camera.eye[2], 0.0);
    PollControls();
    EXPECT_EQ(Camera.eye[0], 80.0);
}

TEST_F(Controls, LastPoseKeyWins) {
    CurrentKeyFrame = 1;
    Hold({'Y', 'T', 'R'});
    PollControls();
    EXPECT_EQ(CurrentAnimation, 1);
    EXPECT_EQ(CurrentKeyFrame, 3);
}

TEST_F(Controls, KeyTransformsStayAfterRelease) {
    Hold({'A'});
    for (int frame = 0; frame < 3; ++frame) PollControls();
    Hold({});
    PollControls();
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), Rotation(30, 0), 1e-5f, "after release");
    // 36 frames of 10 degrees make a full turn.
    Hold({'A'});
    for (int frame = 0; frame < 33; ++frame) PollControls();
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), Identity(), 1e-4f, "full turn");
}

TEST_F(Controls, FogStaysOnAfterRelease) {
    Hold({'Z'});
    for (int frame = 0; frame < 4; ++frame) PollControls();
    Hold({});
    PollControls();
    PollControls();
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_TRUE);
}

TEST_F(Controls, HoldingBPlaysEveryFrame) {
    WriteWave("attack1.wav");
    fake_sound::HasDevice = true;
    ASSERT_EQ(InitSound(reinterpret_cast<WindowHandle>(0x10)), 1);
    Hold({'B'});
    for (int frame = 0; frame < 5; ++frame) PollControls();
    EXPECT_EQ(SoundTable[0].first_buffer->plays, 5);
}

TEST_F(Controls, MouseLookSetsHeadingAndLookHeightOutright) {
    MouseLook(0, 0);
    EXPECT_DOUBLE_EQ(Camera.yaw, -4.0);
    EXPECT_DOUBLE_EQ(Camera.target[1], 20.0);
    MouseLook(150, 150);
    EXPECT_DOUBLE_EQ(Camera.yaw, -8.0);
    EXPECT_DOUBLE_EQ(Camera.target[1], 0.0);

    // A keyboard turn and a look-height step last only until the pointer moves.
    Hold({0x25, 'J'});
    PollControls();
    EXPECT_DOUBLE_EQ(Camera.yaw, -7.7);
    EXPECT_DOUBLE_EQ(Camera.target[1], 0.5);
    MouseLook(150, 150);
    EXPECT_DOUBLE_EQ(Camera.yaw, -8.0);
    EXPECT_DOUBLE_EQ(Camera.target[1], 0.0);

    // Coordinates are unsigned 16-bit: 40000 and 65535 are far right and far down.
    MouseLook(40000, 65535);
    EXPECT_DOUBLE_EQ(Camera.yaw, -4.0 - 40000.0 * 2.0 / 75.0);
    EXPECT_DOUBLE_EQ(Camera.target[1], 20.0 - 65535.0 * 2.0 / 15.0);
    // Neither is wrapped nor clamped.
    EXPECT_LT(Camera.yaw, -1000.0);
}

// The heading and look height to the last bit: computed in extended precision with the 0.2
// taken as the double nearest it, then rounded once to double. The expected values were
// worked out in exact rational arithmetic, rounding at each of those steps; any other
// rounding of the 0.2 or of the sums misses some of them by an ulp.
TEST_F(Controls, MouseLookGivesExactlyRoundedResults) {
    struct Case {
        uint16_t pixel;
        double yaw;     // with the pointer at x = pixel
        double height;  // with the pointer at y = pixel
    };
    const Case cases[] = {
        {0, -0x1.0000000000000p+2, 0x1.4000000000000p+4},
        {1, -0x1.01b4e81b4e81cp+2, 0x1.3dddddddddddep+4},
        {7, -0x1.0bf258bf258bfp+2, 0x1.3111111111111p+4},
        {150, -0x1.0000000000000p+3, 0.0},
        {256, -0x1.5a740da740da8p+3, -0x1.c444444444444p+3},
        {65535, -0x1.b5e6666666667p+10, -0x1.1070000000000p+13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        MouseLook(c.pixel, c.pixel);
        EXPECT_EQ(Camera.yaw, c.yaw);
        EXPECT_EQ(Camera.target[1], c.height);
    }
}

TEST_F(Controls, LookAtMultipliesWhatGluLookAtGives) {
    Camera.yaw = -2.2;
    Camera.eye[0] = 35.0;
    Camera.eye[2] = -12.5;
    Camera.target[1] = 7.0;
    glTranslatef(12.0f, 0.0f, 0.0f);  // something already on the matrix
    glPushMatrix();
    ApplyLookAt();
    Matrix ours = ReadMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    glPushMatrix();
    gluLookAt(35.0, 0.0, -12.5, std::cos(-2.2) * 10.0 + 35.0, 7.0, -12.5 - std::sin(-2.2) * 10.0,
              0.0, 1.0, 0.0);
    Matrix reference = ReadMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(Camera.target[0], std::cos(-2.2) * 10.0 + 35.0);
    EXPECT_EQ(Camera.target[2], -12.5 - std::sin(-2.2) * 10.0);
}

TEST_F(Controls, SceneSetUpLeavesTheFrustumAndTheOffset) {
    InitScene();
    // glFrustum(-1.33, 1.33, -1, 1, 1, 1e13 - 1), computed by hand.
    const double l = -1.33, r = 1.33, b = -1.0, t = 1.0, n = 1.0, f = 9999999999999.0;
    Matrix frustum = {float(2 * n / (r - l)),
                      0,
                      0,
                      0,
                      0,
                      float(2 * n / (t - b)),
                      0,
                      0,
                      float((r + l) / (r - l)),
                      float((t + b) / (t - b)),
                      float(-(f + n) / (f - n)),
                      -1,
                      0,
                      0,
                      float(-2 * f * n / (f - n)),
                      0};
    ExpectNear(ReadMatrix(GL_PROJECTION_MATRIX), frustum, 1e-6f, "projection");
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), Translation(12, 0, 0), 0.0f, "modelview");
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_CULL_FACE, GL_COLOR_MATERIAL, GL_DEPTH_TEST})
        EXPECT_EQ(glIsEnabled(cap), GL_TRUE) << cap;
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_FALSE);
    GLfloat light[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);  // eye coordinates: set under the identity
    EXPECT_EQ(std::vector<float>(light, light + 4), (std::vector<float>{0, 1, 1, 1}));
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 4.0f);
}

}  // namespace
