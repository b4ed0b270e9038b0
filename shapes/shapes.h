// The procedural shape library: free routines that draw textured quads, triangles, boxes,
// tubes, discs, rings and swept elliptic solids into the current GL context in immediate mode.
// Nothing in the scene calls them; they call only each other. Each routine opens and closes
// its own primitives, so the caller must not be inside a glBegin/glEnd pair. The bound
// texture and the current matrix are used as found; the only state a routine changes is the
// front-face winding (the tube and elliptic routines leave it at GL_CCW).
//
// Numbers: positions and normals are issued as 32-bit floats, texture coordinates as doubles.
// Where a routine takes floats, angle and position sums are rounded to float at every step,
// sines, cosines and square roots are taken in double precision and their products with a
// radius or semi-axis are rounded to float.
//
// Counts: a segment count below 1 draws nothing (the winding is still set and restored).
// A loop whose float sum stops growing (a step below half a unit in the last place, from an
// absurdly large count) ends there instead of spinning for ever.
#pragma once

// --- Quad, triangle and box emitters (64-bit arguments) ---

// One textured quad V0 V1 V2 V3, Vk = (xk, yk, zk), arguments grouped by coordinate. V0-V1 is
// the upper edge (t = 1) and V3-V2 the lower (t = 0); the texture column runs from s - ds
// (V0, V3) to s (V1, V2). The normal is (cos a, |V0 - V2|, sin a), not normalised: its y
// component is the length of the V0-V2 diagonal whatever the facet's orientation.
void DrawTubeFacet(double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                   double y3, double z0, double z1, double z2, double z3, double s, double ds,
                   double a);

// One textured quad with the given normal; texture (0, tMax), (sMax, tMax), (sMax, 0), (0, 0)
// at V0 to V3.
void DrawBoxFace(double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                 double y3, double z0, double z1, double z2, double z3, double sMax, double tMax,
                 double nx, double ny, double nz);

// One untextured triangle with the normal (1, 1, 1).
void DrawFlatTriangle(double x0, double x1, double x2, double y0, double y1, double y2, double z0,
                      double z1, double z2);

// A hexahedron from the quad A0..A3 and the opposite quad B0..B3: six DrawBoxFace calls in
// the order A, B, B0B1A1A0, B3B2A2A3, B0A0A3B3, A1B1B2A2, each with a fixed normal
// ((0.3, 0, 1), (-0.3, 0, -1), (1, 1, 1), (-1, -1, -1), (-1, 0, -0.3), (1, 0, 0.3)) that does
// not depend on the corners.
void DrawBox(double ax0, double ax1, double ax2, double ax3, double ay0, double ay1, double ay2,
             double ay3, double az0, double az1, double az2, double az3, double bx0, double bx1,
             double bx2, double bx3, double by0, double by1, double by2, double by3, double bz0,
             double bz1, double bz2, double bz3, double sMax, double tMax);

// --- Circular tubes, discs and rings around the y axis ---

// The side of a tube or frustum centred on (x, y, z), half-height h, upper ring radiusTop at
// y + h, lower ring radiusBottom at y - h, as one quad strip swept by angle from 0 while the
// angle is below 6.6000004 (a little more than a full turn; 44 vertex pairs for 20 segments).
// No normal and texture s 0 (t 1 on the upper ring, 0 on the lower). outside non-zero: the
// outer surface is the front (GL_CCW); zero: the inner one (GL_CW during the strip).
void DrawTube(float x, float y, float z, float h, float radiusTop, float radiusBottom, int segments,
              int outside);

// A flat disc of the given radius in the plane y, as DrawTube(x, y, z, 0, radius, 0, 20, 1);
// its front face looks down (-y).
void DrawDisc(float x, float y, float z, float radius);

// DrawTube, then the discs at y + h (radiusTop) and y - h (radiusBottom), both 20 segments.
void DrawCappedTube(float x, float y, float z, float h, float radiusTop, float radiusBottom,
                    int segments, int outside);

// 20 tubes of half-height 0.4 and the given radius, the k-th drawn with the current matrix
// rotated by 18k degrees about z inside a push/pop pair; the matrix is left as found.
void DrawTubeRing(float x, float y, float z, float radius, int segments, int outside);

// --- Elliptic tubes and solids swept by angle ---

// The side of an elliptic frustum: the lower ellipse (rxBottom, rzBottom) at y - h, the
// upper (rxTop, rzTop) at y + h, as DrawTubeFacet facets swept by angle from 0 while the
// angle is below 3 steps past 6.0 (19 facets for 8 segments); the texture advances by
// 1 / (2 segments) per facet and the facet normal angle is the sweep angle.
void DrawEllipticFrustum(float x, float y, float z, float h, float rxBottom, float rzBottom,
                         float rxTop, float rzTop, int segments, int outside);

// DrawEllipticFrustum for the side, then flat caps (h 0) from the lower ellipse to the centre
// at y - h and from the centre to the upper ellipse at y + h, same segments and outside.
void DrawCappedEllipticFrustum(float x, float y, float z, float h, float rxBottom, float rzBottom,
                               float rxTop, float rzTop, int segments, int outside);

// A stack of elliptic frustum bands of half-height 2 ry / slices following a sine profile
// from the top point (y + ry + dh / 2) down to about sin 3.0 of the full size; the lower end
// stays open. Each band has slices truncated toward zero segments and GL_CW front faces.
// Slices below 1, or too many for an int, draw nothing (winding left at GL_CCW).
void DrawEllipsoid(double x, double y, double z, double slices, double rx, double ry, double rz);

// An elliptic tube swept by x = rx sin(angle) from 0 while the angle is below 6.0: a front
// half of facets (ellipse 2 on the upper edge at y + h, ellipse 1 on the lower edge) and a
// back half as an unlit quad strip (ellipse 1 upper, ellipse 2 lower) mirrored in z and moved
// by 0.1 along +z. Depth rz |cos| comes from the ellipse equation; an ellipse with rx 0 has
// depth 0.
void DrawSplitEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                           float rz2, int segments, int outside);

// --- Tubes sampled along x ---

// The front (+z) half of a unit cylinder centred on (x, y, z), half-height h, as 38 facets
// 0.05 wide from x - 0.95 to x + 0.95. Reads only x, y, z, h and outside.
void DrawHalfCylinder(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                      float rz2, int segments, int outside);

// An elliptic tube stepped along x in segments steps per semi-axis: a front (+z) and a back
// (-z) facet per column (ellipse 1 on the upper edge at y + h, ellipse 2 on the lower), then
// a flat closing facet at the -x end. Depths beyond an ellipse's x extent, and every depth of
// an ellipse with rx 0, are 0.
void DrawSlicedEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                            float rz2, int segments, int outside);

// An elliptic tube stepped outward from x in segments steps per semi-axis, four mirrored
// facets (+x+z, +x-z, -x-z, -x+z) per column; the quadrants start their texture at 0, 1, 2
// and 3 / segments. Depths as in DrawSlicedEllipticTube.
void DrawQuadrantEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                              float rz2, int segments, int outside);
