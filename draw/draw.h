// The three drawing passes of a frame: character, arm, terrain.
#pragma once

#include <cstdint>

// --- Character playback (all start values as in the definitions) ---
extern int32_t CurrentAnimation;  // animation drawn; 1 from the first draw and every pose key
extern int32_t CurrentKeyFrame;   // key frame blended from, 0..3
extern int32_t NextKeyFrame;      // key frame blended toward, 0..3
extern int32_t StepCounter;       // steps since the last key-frame advance
extern const int32_t StepsPerKeyFrame;  // drawn frames per key frame (2)

// Texture coordinates last issued by any pass; (0, 0) before any.
struct TexCoordPair {
    float s, t;
};
extern TexCoordPair CurrentTexCoord;

// Advances the key-frame player one step and draws the 16 parts.
void DrawCharacter();
// Draws the swaying arm in front of the viewer, then the marker triangle.
void DrawArm();
// Draws the terrain's three texture groups.
void DrawTerrain();
