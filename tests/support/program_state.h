// Puts the program-wide state back to its start values between test cases that run in one
// process.
#pragma once

#include <cstring>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "sound/sound.h"

// Zeroes every array the asset readers fill, as at program start.
inline void ResetAssetArrays() {
    std::memset(&ArmMesh, 0, sizeof ArmMesh);
    std::memset(&TerrainMesh, 0, sizeof TerrainMesh);
    std::memset(CharacterPositions, 0, sizeof CharacterPositions);
    std::memset(CharacterNormals, 0, sizeof CharacterNormals);
    std::memset(PartBoundsMax, 0, sizeof PartBoundsMax);
    std::memset(PartBoundsMin, 0, sizeof PartBoundsMin);
    AssetOpens = 0;
    AssetOpensMissing = 0;
}

// The playback state, the shared texture coordinates, the sway counter and the camera.
inline void ResetPassState() {
    CurrentAnimation = 0;
    CurrentKeyFrame = 0;
    NextKeyFrame = 1;
    StepCounter = 0;
    CurrentTexCoord = {0.0f, 0.0f};
    ArmSwayCounter = 0;
    Camera = {0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
}

// The sound bank as before its start-up: no device, no buffers, not ready.
inline void ResetSoundBank() {
    SoundDevice = nullptr;
    PrimaryBuffer = nullptr;
    SoundReady = 0;
    for (SoundSlot& slot : SoundTable) slot.first_buffer = slot.second_buffer = nullptr;
}
