// Placeholder: the drawing passes land with the scene work.
#include "draw/draw.h"

int32_t CurrentAnimation = 0;
int32_t CurrentKeyFrame = 0;
int32_t NextKeyFrame = 1;
int32_t StepCounter = 0;
const int32_t StepsPerKeyFrame = 2;
TexCoordPair CurrentTexCoord = {0.0f, 0.0f};

void DrawCharacter() {}
void DrawArm() {}
void DrawTerrain() {}
