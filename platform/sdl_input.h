// Pointer arithmetic of the SDL backend, kept apart from SDL so it can be checked alone.
#pragma once

#include <cstdint>

// The pointer-move message parameter: x in the low 16 bits, y in the next 16, each taken as
// an unsigned 16-bit value (so -1 becomes 0xFFFF).
intptr_t PackCoordinates(int x, int y);

// Scales a pointer position from window points to drawable pixels, each axis by its own
// ratio: x by pixels_w / points_w, y by pixels_h / points_h, rounding toward zero. An axis
// whose sizes are unknown (not positive) or equal is left as it is.
void PointerToPixels(int* x, int* y, int points_w, int points_h, int pixels_w, int pixels_h);
