// The drawing passes. Everything is immediate mode and recomputed per vertex on every frame:
// nothing derived from the meshes is kept between frames.
#include "draw/draw.h"

#include <GL/gl.h>

#include <cmath>

#include "assets/assets.h"
#include "scene/scene.h"

int32_t CurrentAnimation = 0;
int32_t CurrentKeyFrame = 0;
int32_t NextKeyFrame = 1;
int32_t StepCounter = 0;
const int32_t StepsPerKeyFrame = 2;
TexCoordPair CurrentTexCoord = {0.0f, 0.0f};

int32_t ArmSwayCounter = 0;

const TexMapBoundsRecord TexMapBounds = {4.0f, -4.0f, 4.0f, -4.0f};

namespace {

// Character positions are scaled by 1/7 (a double) and lowered by 15 scene units.
constexpr double CharacterScale = 1.0 / 7.0;
constexpr double CharacterDrop = 15.0;

// The arm: scaled by a tenth (a double), lowered by 15 and pushed 20 along the pass's z.
constexpr double ArmScale = 0.1;
constexpr double ArmDrop = 15.0;
constexpr double ArmReach = 20.0;
constexpr GLuint ArmSkinTexture = 31;
constexpr GLuint ArmCuffTexture = 32;
constexpr GLuint ArmSleeveTexture = 33;

// The terrain's file axes land shifted by 100 along x and lifted by 10.
constexpr float TerrainShiftX = 100.0f;
constexpr float TerrainLift = 10.0f;
constexpr float TerrainNormalLift = 0.5f;

// One step of the key-frame player: each key frame is held for StepsPerKeyFrame draws, the
// first exactly and the rest blended toward the following one.
void AdvancePlayer() {
    CurrentAnimation = 1;
    StepCounter += 1;
    if (StepCounter > StepsPerKeyFrame - 1) {
        if (CurrentKeyFrame > 2) CurrentKeyFrame = -1;
        StepCounter = 0;
        CurrentKeyFrame += 1;
        NextKeyFrame = (CurrentKeyFrame + 1) % KeyFrameCapacity;
    }
}

void DrawCharacterPart(int part) {
    const Vec3 max = PartBoundsMax[part];
    const Vec3 min = PartBoundsMin[part];
    // A rest-pose box without extent in x or z maps nothing: its vertices keep the last pair.
    const bool mapped = max.x != min.x && max.z != min.z;
    const float width = max.x - min.x;
    const float depth = max.z - min.z;

    const Vec3* rest = CharacterPositions[0][0][part];
    const Vec3* from = CharacterPositions[CurrentAnimation][CurrentKeyFrame][part];
    const Vec3* to = CharacterPositions[CurrentAnimation][NextKeyFrame][part];
    const Vec3* normal = CharacterNormals[CurrentAnimation][CurrentKeyFrame][part];
    const float steps = static_cast<float>(StepsPerKeyFrame);
    const float n = static_cast<float>(StepCounter);
    const bool blending = StepCounter != 0;
    const int vertices = 3 * PartTriangleCount[part];

    for (int v = 0; v < vertices; ++v) {
        if (mapped) {
            const float ds = rest[v].x - min.x;
            const float dt = rest[v].z - min.z;
            CurrentTexCoord.s = -(ds / width);
            CurrentTexCoord.t = -(dt / depth);
        }
        glTexCoord2f(CurrentTexCoord.s, CurrentTexCoord.t);

        // The step vector is held in floats; separate statements keep every product and sum
        // rounded to float, never fused.
        const float dx = (to[v].x - from[v].x) / steps;
        const float dy = (to[v].y - from[v].y) / steps;
        const float dz = (to[v].z - from[v].z) / steps;
        glNormal3f(-normal[v].x, -normal[v].z, normal[v].y);

        // On a key frame's own step the vertex is that key frame's position, even where the
        // step vector overflowed (0 times infinity would give NaN).
        float x = from[v].x;
        float y = from[v].y;
        float z = from[v].z;
        if (blending) {
            const float mx = n * dx;
            const float my = n * dy;
            const float mz = n * dz;
            x += mx;
            y += my;
            z += mz;
        }
        glVertex3f(static_cast<float>(x * CharacterScale),
                   static_cast<float>(z * CharacterScale - CharacterDrop),
                   static_cast<float>(-y * CharacterScale));
    }
}

// Wraps from the largest 32-bit value to the smallest instead of overflowing.
int32_t NextSwayPhase(int32_t counter) {
    return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
}

void DrawArmTriangle(int first) {
    const StaticMesh& arm = ArmMesh;
    // Triangles whose first normal does not point up along the file's z take the image's
    // right half.
    const double half = arm.nz[first] > 0.0f ? 0.0 : 0.5;
    const double s_min = TexMapBounds.sMin;
    const double s_span = 2.0 * (static_cast<double>(TexMapBounds.sMax) - s_min);
    const double t_min = TexMapBounds.tMin;
    const double t_span = static_cast<double>(TexMapBounds.tMax) - t_min;

    glBegin(GL_TRIANGLES);
    for (int k = first; k < first + 3; ++k) {
        CurrentTexCoord.s = static_cast<float>((arm.pz[k] - s_min) / s_span + half);
        CurrentTexCoord.t = static_cast<float>((arm.px[k] - t_min) / t_span);
        glTexCoord2f(CurrentTexCoord.s, CurrentTexCoord.t);
        glNormal3f(-arm.ny[k], -arm.nz[k], -arm.nx[k]);
        glVertex3f(static_cast<float>(ArmScale * arm.py[k]),
                   static_cast<float>(ArmScale * arm.pz[k] - ArmDrop),
                   static_cast<float>(ArmScale * arm.px[k] + ArmReach));
    }
    glEnd();
}

// A small triangle 40 units ahead of the viewer, facing it. It issues no normal and no
// texture coordinates, so it takes whatever the arm left current.
void DrawMarker() {
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    glVertex3f(0.0f, 1.0f, 40.0f);
    glVertex3f(1.0f, -1.0f, 40.0f);
    glVertex3f(-1.0f, -1.0f, 40.0f);
    glEnd();
    glPopMatrix();
}

void DrawTerrainRecords(int first, int end) {
    const StaticMesh& terrain = TerrainMesh;
    const double s_min = TexMapBounds.sMin;
    const double s_span = static_cast<double>(TexMapBounds.sMax) - s_min;
    const double t_min = TexMapBounds.tMin;
    const double t_span = static_cast<double>(TexMapBounds.tMax) - t_min;
    for (int k = first; k < end; ++k) {
        CurrentTexCoord.s = static_cast<float>((terrain.px[k] - s_min) / s_span);
        CurrentTexCoord.t = static_cast<float>((terrain.py[k] - t_min) / t_span);
        glTexCoord2f(CurrentTexCoord.s, CurrentTexCoord.t);
        glNormal3f(-terrain.nx[k], TerrainNormalLift - terrain.nz[k], terrain.ny[k]);
        glVertex3f(terrain.px[k] + TerrainShiftX, terrain.pz[k] + TerrainLift, -terrain.py[k]);
    }
}

}  // namespace

void DrawCharacter() {
    AdvancePlayer();
    for (int part = 0; part < PartCount; ++part) {
        glPushMatrix();
        ApplyLookAt();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(PartTexture[part]));
        glBegin(GL_TRIANGLES);
        DrawCharacterPart(part);
        glEnd();
        glPopMatrix();
    }
}

void DrawArm() {
    glPushMatrix();
    // The sine of the phase taken as radians, rounded to float, is the angle in degrees.
    const float sway = static_cast<float>(std::sin(static_cast<double>(ArmSwayCounter)));
    glRotatef(sway, 0.0f, 1.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, ArmSkinTexture);
    for (int first = 0; first < ArmDrawnRecords; first += 3) {
        // Rebinding before every triangle past a threshold is what the frame has always
        // issued; the resulting ranges are skin, sleeve, cuff.
        if (first > ArmSkinEndRecord) glBindTexture(GL_TEXTURE_2D, ArmSleeveTexture);
        if (first > ArmSleeveEndRecord) glBindTexture(GL_TEXTURE_2D, ArmCuffTexture);
        DrawArmTriangle(first);
    }
    ArmSwayCounter = NextSwayPhase(ArmSwayCounter);
    glPopMatrix();
    DrawMarker();
}

void DrawTerrain() {
    int first = 0;
    int end = 0;
    for (int group = 0; group < TerrainGroupCount; ++group) {
        first += 3 * TerrainGroupTable[group];
        end += 3 * TerrainGroupTable[group + 1];
        glPushMatrix();
        ApplyLookAt();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(group));
        glBegin(GL_TRIANGLES);
        DrawTerrainRecords(first, end);
        glEnd();
        glPopMatrix();
    }
}
