// Placeholder: the asset readers land with the asset files work.
#include "assets/assets.h"

StaticMesh ArmMesh;
StaticMesh TerrainMesh;
Vec3 CharacterPositions[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
Vec3 CharacterNormals[AnimationCount][KeyFrameCapacity][PartCount][PartVertexCapacity];
Vec3 PartBoundsMax[PartCount];
Vec3 PartBoundsMin[PartCount];

void LoadTexture(const char*, uint32_t) {}
void LoadArmMeshes() {}
void LoadTerrainMeshes() {}
void LoadCharacterFrames() {}
