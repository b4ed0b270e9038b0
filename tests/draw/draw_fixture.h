// Shared helpers for the drawing-pass tests: resetting the program-wide state the passes use,
// and reading the recorded GL stream back as outlines and vertices.
#pragma once

#include <string>
#include <vector>

#include "tests/support/gl_recorder.h"

// Zeroes every mesh, key-frame and bounds array, puts the playback state, the sway counter,
// the shared texture coordinates and the camera back to their start values, resets the fake
// window system and clears the recorded GL calls.
void ResetDrawState();

// The value rounded to a 32-bit float, widened back. The rounding goes through memory: GCC 12
// at -O2 drops a pair of float roundings that its vectoriser packs together, which would make
// an expected value silently double precision.
double Float32(double value);

// One vertex as issued: texture coordinates, normal, position.
struct IssuedVertex {
    double s, t;
    double nx, ny, nz;
    double x, y, z;
};

// The calls as a compact line: each run of complete vertices (glTexCoord2f, glNormal3f,
// glVertex3f, in that order) becomes "vN"; glBindTexture and glBegin show their arguments;
// every other call shows its name alone.
std::string Outline(const std::vector<GlCall>& calls);

// Every complete vertex (texture coordinates, normal, position) in the calls, in order.
std::vector<IssuedVertex> IssuedVertices(const std::vector<GlCall>& calls);
