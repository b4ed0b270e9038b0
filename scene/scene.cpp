/*
 * Sets up fixed GL lighting, material and projection state, loads the assets and the sound bank,
 * then each frame clears, polls held keys through the platform's async key state, draws three
 * passes and swaps MainDC. The shared Camera record ties the parts together: PollControls and
 * MouseLook change yaw, eye and target height, and ApplyLookAt derives the horizontal target from
 * yaw and eye before calling gluLookAt. Several keys multiply rotations or translations onto
 * whatever matrix is current when RenderFrame runs.
 */
#include "scene/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "sound/sound.h"

CameraRecord Camera = {0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};

const float FogColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};

namespace {

const float GlobalAmbient[4] = {0.05f, 0.05f, 0.05f, 1.0f};
const float LightPosition[4] = {0.0f, 1.0f, 1.0f, 1.0f};
const float LightDiffuse[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const float MaterialSpecular[4] = {0.6f, 0.6f, 0.6f, 1.0f};
const GLint MaterialShininess = 4;

bool KeyHeld(int virtual_key) {
    return (PlatformGetAsyncKeyState(virtual_key) & KeyStateHeld) != 0;
}

// Each product is rounded to a float before it reaches the double coordinate.
void StepForward() {
    // Moves 20 units along (cos yaw, -sin yaw), the same direction ApplyLookAt aims the target; at
    // yaw 0 the eye's x grows by 20 and z is unchanged.
    Camera.eye[2] += static_cast<float>(std::sin(Camera.yaw) * -20.0);
    Camera.eye[0] += static_cast<float>(std::cos(Camera.yaw) * 20.0);
}

void StepBack() {
    Camera.eye[2] += static_cast<float>(std::sin(Camera.yaw) * 20.0);
    Camera.eye[0] += static_cast<float>(std::cos(Camera.yaw) * -20.0);
}

void SwitchFogOn() {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogfv(GL_FOG_COLOR, FogColor);
    glFogf(GL_FOG_DENSITY, 0.01f);
    // In GL_EXP mode only the density is used, so these start and end values have no effect.
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 5.0f);
}

// Every pose key picks animation 1; only the key frame differs.
void SelectPose(int32_t key_frame) {
    CurrentAnimation = 1;
    CurrentKeyFrame = key_frame;
}

}  // namespace

void SetUpSceneState() {
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, GlobalAmbient);
    glLightfv(GL_LIGHT0, GL_POSITION, LightPosition);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
    glMaterialiv(GL_FRONT, GL_SHININESS, &MaterialShininess);
    glEnable(GL_CULL_FACE);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_PROJECTION);
    // The 1.33 to 1 ratio matches a 4:3 view. With a near plane of 1 and a far plane this large,
    // most depth precision is spent close to the viewer.
    glFrustum(-1.33, 1.33, -1.0, 1.0, 1.0, 9999999999999.0);
    glMatrixMode(GL_MODELVIEW);
    // Issued after the switch to GL_MODELVIEW, so the offset lands on the modelview matrix rather
    // than the projection.
    glTranslatef(12.0f, 0.0f, 0.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
}

void InitScene() {
    SetUpSceneState();
    LoadArmMeshes();
    LoadTerrainMeshes();
    LoadCharacterFrames();
    // A folder with none of the data files is most likely not a data folder at all.
    if (AssetOpens > 0 && AssetOpensMissing == AssetOpens)
        std::fprintf(stderr,
                     "desert: no data files here; write a sample set with "
                     "\"desert-sample-data DIR\" and start \"desert DIR\"\n");
    // The device is tied to the main window: with none (its creation failed) the bank stays
    // silent, as with no device, and the run ends having drawn nothing.
    if (MainWindow != nullptr) InitSound(MainWindow);
}

void RenderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear above uses the colour set before it: on the first frame that is SetUpSceneState's
    // alpha 0, and on later frames this alpha 1.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Polled before drawing, so matrix changes made by held keys already apply to this frame's
    // passes.
    PollControls();
    DrawCharacter();
    DrawArm();
    DrawTerrain();
    glFlush();
    PlatformSwapBuffers(MainDC);
}

void PollControls() {
    if (KeyHeld(VirtualKeyLeft)) Camera.yaw += 0.3;
    if (KeyHeld(VirtualKeyRight)) Camera.yaw -= 0.3;
    if (KeyHeld(VirtualKeyDown)) StepBack();
    if (KeyHeld(VirtualKeyUp)) StepForward();
    // Each of these multiplies the current matrix once per frame while the key is held, so holding
    // a key keeps turning or moving the view.
    if (KeyHeld('A')) glRotatef(10.0f, 1.0f, 0.0f, 0.0f);
    if (KeyHeld('Q')) glRotatef(10.0f, 0.0f, 1.0f, 0.0f);
    if (KeyHeld('W')) glRotatef(10.0f, 0.0f, 0.0f, 1.0f);
    // Fog is re-enabled every frame Z is held, and no key here disables it.
    if (KeyHeld('Z')) SwitchFogOn();
    if (KeyHeld('I')) glTranslatef(4.0f, 0.0f, 0.0f);
    if (KeyHeld('O')) glTranslatef(0.0f, 4.0f, 0.0f);
    if (KeyHeld('P')) glTranslatef(0.0f, 0.0f, 4.0f);
    if (KeyHeld('K')) glTranslatef(-4.0f, 0.0f, 0.0f);
    if (KeyHeld('L')) glTranslatef(0.0f, -4.0f, 0.0f);
    if (KeyHeld('M')) glTranslatef(0.0f, 0.0f, -4.0f);
    if (KeyHeld('F')) StepForward();
    if (KeyHeld('V')) StepBack();
    if (KeyHeld('B')) PlaySoundType(sound_type(0));
    if (KeyHeld('C')) Camera.yaw += 0.5;
    if (KeyHeld('Y')) SelectPose(0);
    if (KeyHeld('T')) SelectPose(2);
    if (KeyHeld('R')) SelectPose(3);
    if (KeyHeld('J')) Camera.target[1] += 0.5;
    if (KeyHeld('N')) Camera.target[1] -= 0.5;
}

void MouseLook(uint16_t x, uint16_t y) {
    // Extended precision for the arithmetic, doubles for the camera; the 0.2 is a double.
    const long double px = x;
    const long double py = y;
    // For y = 0 the target height is 20, and for y = 150 it is 20 - 20 = 0; for x = 0 the yaw is
    // -4, and for x = 150 it is -8.
    Camera.target[1] = static_cast<double>(20.0L - py * 2.0L / 15.0L);
    Camera.yaw = static_cast<double>(-(px * 2.0L / 15.0L + 20.0L) * static_cast<long double>(0.2));
}

void ApplyLookAt() {
    // At yaw 0 the target sits 10 units along +x from the eye, with its z equal to the eye's.
    Camera.target[0] = std::cos(Camera.yaw) * 10.0 + Camera.eye[0];
    Camera.target[2] = Camera.eye[2] - std::sin(Camera.yaw) * 10.0;
    gluLookAt(Camera.eye[0], Camera.eye[1], Camera.eye[2], Camera.target[0], Camera.target[1],
              Camera.target[2], 0.0, 1.0, 0.0);
}
