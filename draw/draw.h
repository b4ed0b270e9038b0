// The three drawing passes of a frame: character, arm, terrain.
#pragma once

#include <cstdint>

// --- Character playback (all start values as in the definitions) ---
extern int32_t CurrentAnimation;        // animation drawn; 1 from the first draw and every pose key
extern int32_t CurrentKeyFrame;         // key frame blended from, 0..3
extern int32_t NextKeyFrame;            // key frame blended toward, 0..3
extern int32_t StepCounter;             // steps since the last key-frame advance
extern const int32_t StepsPerKeyFrame;  // drawn frames per key frame (2)

// Texture coordinates last issued by any pass; (0, 0) before any. Written per vertex by all
// three passes, so between frames it holds the last terrain vertex's pair.
struct TexCoordPair {
    float s, t;
};
extern TexCoordPair CurrentTexCoord;

// --- Arm ---
// Sway phase: 0 at start, plus 1 per arm pass, never reset. Its sine (as radians) is the sway
// angle in degrees. After 2,147,483,647 it wraps to -2,147,483,648 (well defined, no overflow).
extern int32_t ArmSwayCounter;
constexpr int ArmSkinEndRecord = 2778;    // triangles whose first record is above this bind 33
constexpr int ArmSleeveEndRecord = 6300;  // ... and above this, 33 then 32
constexpr int ArmDrawnRecords = 7020;     // records drawn per frame (2,340 triangles)

// --- Terrain ---
// {0, then the triangles of groups 0, 1, 2}; group g is bound to texture name g.
inline constexpr int32_t TerrainGroupTable[4] = {0, 660, 12, 12};
constexpr int TerrainGroupCount = 3;

// The planar texture mapping of the terrain and the arm: source values that map to 1 (max) and
// to 0 (min). Constant for the run.
struct TexMapBoundsRecord {
    float sMax, sMin, tMax, tMin;
};
extern const TexMapBoundsRecord TexMapBounds;

// Advances the key-frame player one step and draws the 16 parts, each under its own push,
// look-at and pop.
void DrawCharacter();
// Draws the swaying arm in front of the viewer (no look-at), advances the sway, then draws the
// marker triangle. Leaves the modelview matrix as it found it.
void DrawArm();
// Draws the terrain's three texture groups (records 0 to 2,051), each under its own push,
// look-at and pop.
void DrawTerrain();
