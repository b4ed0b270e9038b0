// Scene set-up and the frame cycle; the camera and the controls.
#pragma once

#include <cstdint>

// The viewer: heading in radians, eye position and look-at target (scene units).
struct CameraRecord {
    double yaw;
    double eye[3];
    double target[3];
};
// Starts at yaw 0, eye (0, 0, 0), target (0, 0, 1). Written by PollControls, MouseLook and
// ApplyLookAt.
extern CameraRecord Camera;

// The colour the fog key sets: white, alpha 0.
extern const float FogColor[4];

// One-time GL set-up (SetUpSceneState), then the asset loaders and the sound bank, in that
// order; the sound bank only when there is a main window.
void InitScene();

// The scene's fixed GL state: light, material, culling, projection, the (12, 0, 0) modelview
// offset, clear colour and depth test. Leaves the matrix mode at GL_MODELVIEW.
void SetUpSceneState();

// One frame: clear, controls, the three drawing passes, flush, swap.
void RenderFrame();

// Polls the 23 keys once, in their fixed order; each held key acts.
void PollControls();

// Sets heading and look height from the pointer's client coordinates.
void MouseLook(uint16_t x, uint16_t y);

// Recomputes the target from the heading and multiplies the viewing transform onto the
// current modelview matrix (the caller pushes and pops).
void ApplyLookAt();
