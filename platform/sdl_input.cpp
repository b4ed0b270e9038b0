/*
 * Two pure helpers: one packs pointer coordinates into a message parameter, the other scales
 * pointer coordinates from window points to pixels.
 */
#include "platform/sdl_input.h"

intptr_t PackCoordinates(int x, int y) {
    return intptr_t((uint32_t(x) & 0xFFFFu) | ((uint32_t(y) & 0xFFFFu) << 16));
}

void PointerToPixels(int* x, int* y, int points_w, int points_h, int pixels_w, int pixels_h) {
    // Multiplies before dividing, so 50 points at 100 to 200 pixels gives 100.
    if (points_w > 0 && pixels_w > 0 && points_w != pixels_w) *x = *x * pixels_w / points_w;
    if (points_h > 0 && pixels_h > 0 && points_h != pixels_h) *y = *y * pixels_h / points_h;
}
