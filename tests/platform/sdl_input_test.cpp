// The SDL backend's pointer arithmetic: positions in window points become drawable pixels
// axis by axis, and the message parameter packs them as unsigned 16-bit halves.
#include "platform/sdl_input.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlInput, PointerScalesEachAxisByItsOwnRatio) {
    struct Case {
        int x, y;                // in window points
        int points_w, points_h;  // window size in points
        int pixels_w, pixels_h;  // drawable size in pixels
        int want_x, want_y;
    };
    const Case cases[] = {
        {300, 45, 640, 480, 640, 480, 300, 45},     // no scaling
        {300, 45, 640, 480, 1280, 1440, 600, 135},  // x doubled, y tripled
        {300, 45, 640, 480, 1920, 960, 900, 90},    // x tripled, y doubled
        {100, 100, 400, 300, 400, 600, 100, 200},   // only y scaled
        {100, 100, 400, 300, 800, 300, 200, 100},   // only x scaled
        {7, 5, 4, 4, 6, 10, 10, 12},                // fractions round toward zero
        {300, 45, 0, 0, 1280, 960, 300, 45},        // unknown window size
        {300, 45, 640, 480, 0, 0, 300, 45},         // unknown drawable size
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        PointerToPixels(&x, &y, c.points_w, c.points_h, c.pixels_w, c.pixels_h);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y << " in " << c.points_w << "x" << c.points_h
                               << " -> " << c.pixels_w << "x" << c.pixels_h;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y << " in " << c.points_w << "x" << c.points_h
                               << " -> " << c.pixels_w << "x" << c.pixels_h;
    }
}

TEST(SdlInput, CoordinatesPackAsUnsigned16BitHalves) {
    struct Case {
        int x, y;
        intptr_t want;
    };
    const Case cases[] = {
        {300, 45, (45 << 16) | 300},           {0, 0, 0},
        {65535, 65535, intptr_t(0xFFFFFFFFu)}, {-1, 2, (2 << 16) | 0xFFFF},  // left of the window
        {3, -2, intptr_t(0xFFFE0003u)},                                      // above it
        {65536 + 9, 65536 + 4, (4 << 16) | 9},
    };
    for (const Case& c : cases) EXPECT_EQ(PackCoordinates(c.x, c.y), c.want) << c.x << "," << c.y;
}

}  // namespace
