#include "shapes/shapes.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The angle at which DrawTube stops: the float one unit in the last place above the float
// nearest 6.6, so that the strip runs a little past a full turn.
constexpr float TubeSweepEnd = 6.6000004f;

// Step of DrawHalfCylinder along x, and the width of its texture columns.
constexpr float HalfCylinderStep = 0.05f;
constexpr double HalfCylinderColumn = 0.05;

// Moves a float sweep variable on by step. Returns false, leaving it alone, when the rounded
// sum does not grow: a non-positive step, or one too small to change the value, would
// otherwise keep a loop going for ever.
bool Advance(float& value, float step) {
    const float next = value + step;
    if (!(next > value)) return false;
    value = next;
    return true;
}

// Depth at x offset p of the ellipse with semi-axes rx (x) and rz (z):
// sqrt(rx^2 - p^2) * (rz / rx), rounded to float. The sampled positions of the x-stepped
// tubes can land a hair past the semi-axis through float rounding; there, and everywhere on
// an ellipse with rx 0 (where the quotient has no value), the depth is 0, so that no NaN or
// infinity reaches GL.
float EllipseDepth(float rx, float rz, float p) {
    const float radicand = rx * rx - p * p;
    if (rx == 0.0f || !(radicand > 0.0f)) return 0.0f;
    const float depth = static_cast<float>(std::sqrt(double(radicand)) * (rz / rx));
    return std::isfinite(depth) ? depth : 0.0f;
}

// A point of an ellipse swept by x = rx sin(angle): its x offset and its (non-negative for
// rx > 0) depth.
struct EllipsePoint {
    float x, z;
};

EllipsePoint SweptPoint(float rx, float rz, float angle) {
    const float x = static_cast<float>(rx * std::sin(double(angle)));
    return {x, EllipseDepth(rx, rz, x)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Quad, triangle and box emitters.

void DrawTubeFacet(double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                   double y3, double z0, double z1, double z2, double z3, double s, double ds,
                   double a) {
    const double dx = x0 - x2, dy = y0 - y2, dz = z0 - z2;
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    glBegin(GL_QUADS);
    glNormal3f(static_cast<float>(std::cos(a)), static_cast<float>(diagonal),
               static_cast<float>(std::sin(a)));
    glTexCoord2d(s - ds, 1.0);
    glVertex3f(float(x0), float(y0), float(z0));
    glTexCoord2d(s, 1.0);
    glVertex3f(float(x1), float(y1), float(z1));
    glTexCoord2d(s, 0.0);
    glVertex3f(float(x2), float(y2), float(z2));
    glTexCoord2d(s - ds, 0.0);
    glVertex3f(float(x3), float(y3), float(z3));
    glEnd();
}

void DrawBoxFace(double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                 double y3, double z0, double z1, double z2, double z3, double sMax, double tMax,
                 double nx, double ny, double nz) {
    glBegin(GL_QUADS);
    glNormal3f(float(nx), float(ny), float(nz));
    glTexCoord2d(0.0, tMax);
    glVertex3f(float(x0), float(y0), float(z0));
    glTexCoord2d(sMax, tMax);
    glVertex3f(float(x1), float(y1), float(z1));
    glTexCoord2d(sMax, 0.0);
    glVertex3f(float(x2), float(y2), float(z2));
    glTexCoord2d(0.0, 0.0);
    glVertex3f(float(x3), float(y3), float(z3));
    glEnd();
}

void DrawFlatTriangle(double x0, double x1, double x2, double y0, double y1, double y2, double z0,
                      double z1, double z2) {
    glBegin(GL_TRIANGLES);
    glNormal3f(1.0f, 1.0f, 1.0f);
    glVertex3f(float(x0), float(y0), float(z0));
    glVertex3f(float(x1), float(y1), float(z1));
    glVertex3f(float(x2), float(y2), float(z2));
    glEnd();
}

void DrawBox(double ax0, double ax1, double ax2, double ax3, double ay0, double ay1, double ay2,
             double ay3, double az0, double az1, double az2, double az3, double bx0, double bx1,
             double bx2, double bx3, double by0, double by1, double by2, double by3, double bz0,
             double bz1, double bz2, double bz3, double sMax, double tMax) {
    // The normals are fixed per face, not derived from the corners.
    DrawBoxFace(ax0, ax1, ax2, ax3, ay0, ay1, ay2, ay3, az0, az1, az2, az3, sMax, tMax, 0.3, 0.0,
                1.0);
    DrawBoxFace(bx0, bx1, bx2, bx3, by0, by1, by2, by3, bz0, bz1, bz2, bz3, sMax, tMax, -0.3, 0.0,
                -1.0);
    DrawBoxFace(bx0, bx1, ax1, ax0, by0, by1, ay1, ay0, bz0, bz1, az1, az0, sMax, tMax, 1.0, 1.0,
                1.0);
    DrawBoxFace(bx3, bx2, ax2, ax3, by3, by2, ay2, ay3, bz3, bz2, az2, az3, sMax, tMax, -1.0, -1.0,
                -1.0);
    DrawBoxFace(bx0, ax0, ax3, bx3, by0, ay0, ay3, by3, bz0, az0, az3, bz3, sMax, tMax, -1.0, 0.0,
                -0.3);
    DrawBoxFace(ax1, bx1, bx2, ax2, ay1, by1, by2, ay2, az1, bz1, bz2, az2, sMax, tMax, 1.0, 0.0,
                0.3);
}

// ---------------------------------------------------------------------------------------------
// Circular tubes, discs and rings.

void DrawTube(float x, float y, float z, float h, float radiusTop, float radiusBottom, int segments,
              int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    if (segments >= 1) {
        const float step = static_cast<float>(3.0 / segments);
        const float top = y + h, bottom = y - h;
        glBegin(GL_QUAD_STRIP);
        for (float theta = 0.0f; theta < TubeSweepEnd;) {
            const double sine = std::sin(double(theta)), cosine = std::cos(double(theta));
            glTexCoord2d(0.0, 1.0);
            glVertex3f(x + static_cast<float>(radiusTop * sine), top,
                       z + static_cast<float>(radiusTop * cosine));
            glTexCoord2d(0.0, 0.0);
            glVertex3f(x + static_cast<float>(radiusBottom * sine), bottom,
                       z + static_cast<float>(radiusBottom * cosine));
            if (!Advance(theta, step)) break;
        }
        glEnd();
    }
    glFrontFace(GL_CCW);
}

void DrawDisc(float x, float y, float z, float radius) {
    DrawTube(x, y, z, 0.0f, radius, 0.0f, 20, 1);
}

void DrawCappedTube(float x, float y, float z, float h, float radiusTop, float radiusBottom,
                    int segments, int outside) {
    DrawTube(x, y, z, h, radiusTop, radiusBottom, segments, outside);
    DrawDisc(x, y + h, z, radiusTop);
    DrawDisc(x, y - h, z, radiusBottom);
}

void DrawTubeRing(float x, float y, float z, float radius, int segments, int outside) {
    for (int k = 0; k < 20; ++k) {
        glPushMatrix();
        glRotatef(18.0f * float(k), 0.0f, 0.0f, 1.0f);
        DrawTube(x, y, z, 0.4f, radius, radius, segments, outside);
        glPopMatrix();
    }
}

// ---------------------------------------------------------------------------------------------
// Elliptic tubes and solids swept by angle.

void DrawEllipticFrustum(float x, float y, float z, float h, float rxBottom, float rzBottom,
                         float rxTop, float rzTop, int segments, int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    if (segments >= 1) {
        const float step = static_cast<float>(3.0 / segments);
        const double ds = 1.0 / (2.0 * segments);
        // A little beyond a full turn, so that the last facets overlap the first.
        const double end = double(3.0f * step) + 6.0;
        const float top = y + h, bottom = y - h;
        double s = 0.0;
        for (float theta = 0.0f; theta < end;) {
            s += ds;
            const float next = theta + step;
            const double c0 = std::cos(double(theta)), s0 = std::sin(double(theta));
            const double c1 = std::cos(double(next)), s1 = std::sin(double(next));
            DrawTubeFacet(x + static_cast<float>(rxTop * c0), x + static_cast<float>(rxTop * c1),
                          x + static_cast<float>(rxBottom * c1),
                          x + static_cast<float>(rxBottom * c0), top, top, bottom, bottom,
                          z + static_cast<float>(rzTop * s0), z + static_cast<float>(rzTop * s1),
                          z + static_cast<float>(rzBottom * s1),
                          z + static_cast<float>(rzBottom * s0), s, ds, theta);
            if (!Advance(theta, step)) break;
        }
    }
    glFrontFace(GL_CCW);
}

void DrawCappedEllipticFrustum(float x, float y, float z, float h, float rxBottom, float rzBottom,
                               float rxTop, float rzTop, int segments, int outside) {
    DrawEllipticFrustum(x, y, z, h, rxBottom, rzBottom, rxTop, rzTop, segments, outside);
    DrawEllipticFrustum(x, y - h, z, 0.0f, rxBottom, rzBottom, 0.0f, 0.0f, segments, outside);
    DrawEllipticFrustum(x, y + h, z, 0.0f, 0.0f, 0.0f, rxTop, rzTop, segments, outside);
}

void DrawEllipsoid(double x, double y, double z, double slices, double rx, double ry, double rz) {
    // The bands' segment count is slices truncated to an int: below 1 there would be
    // nothing to draw (and 0 or less would step the profile by an infinite or negative
    // angle), and past the int range the truncation has no value.
    if (!(slices >= 1.0 && slices < 2147483648.0)) {
        glFrontFace(GL_CCW);
        return;
    }
    const double dh = 2.0 * ry / slices;
    const double dphi = 3.0 / slices;
    const int segments = static_cast<int>(slices);
    double offset = dh * 0.5 + ry;
    for (double phi = 0.0; phi < 3.0; phi += dphi) {
        const double lower = std::sin(phi + dphi), upper = std::sin(phi);
        offset -= dh;
        DrawEllipticFrustum(float(x), float(y + offset), float(z), float(dh), float(rx * lower),
                            float(rz * lower), float(rx * upper), float(rz * upper), segments, 0);
    }
}

void DrawSplitEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                           float rz2, int segments, int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    if (segments >= 1) {
        const float step = static_cast<float>(3.0 / segments);
        const double ds = 1.0 / segments;
        const float top = y + h, bottom = y - h;

        // Front half: ellipse 2 on the upper edge, ellipse 1 on the lower.
        double s = -ds;
        for (float theta = 0.0f; theta < 6.0;) {
            s += ds;
            const float next = theta + step;
            const EllipsePoint upper0 = SweptPoint(rx2, rz2, theta);
            const EllipsePoint upper1 = SweptPoint(rx2, rz2, next);
            const EllipsePoint lower1 = SweptPoint(rx1, rz1, next);
            const EllipsePoint lower0 = SweptPoint(rx1, rz1, theta);
            DrawTubeFacet(x + upper0.x, x + upper1.x, x + lower1.x, x + lower0.x, top, top, bottom,
                          bottom, z + upper0.z, z + upper1.z, z + lower1.z, z + lower0.z, s, ds, s);
            if (!Advance(theta, step)) break;
        }

        // Back half: ellipse 1 on the upper edge, mirrored in z and moved by 0.1 along +z.
        // No normal: the strip is lit with the last facet's.
        glBegin(GL_QUAD_STRIP);
        s = 0.0;
        for (float theta = 0.0f; theta < 6.0;) {
            s += ds;
            const EllipsePoint upper = SweptPoint(rx1, rz1, theta);
            const EllipsePoint lower = SweptPoint(rx2, rz2, theta);
            glTexCoord2d(s, 1.0);
            glVertex3f(x + upper.x, top, static_cast<float>(z + 0.1 - upper.z));
            glTexCoord2d(s, 0.0);
            glVertex3f(x + lower.x, bottom, static_cast<float>(z + 0.1 - lower.z));
            if (!Advance(theta, step)) break;
        }
        glEnd();
    }
    glFrontFace(GL_CCW);
}

// ---------------------------------------------------------------------------------------------
// Tubes sampled along x.

void DrawHalfCylinder(float x, float y, float z, float h, float, float, float, float, int,
                      int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    const float top = y + h, bottom = y - h;
    double s = 0.0;
    float u = -1.0f;  // lower edge; advanced before use, so it matches w bit for bit
    float w = -0.95f;
    while (w < 0.95f) {
        s += 0.025;
        u += HalfCylinderStep;
        const float w1 = w + HalfCylinderStep, u1 = u + HalfCylinderStep;
        DrawTubeFacet(x + w, x + w + HalfCylinderStep, x + u + HalfCylinderStep, x + u, top, top,
                      bottom, bottom, z + EllipseDepth(1.0f, 1.0f, w),
                      z + EllipseDepth(1.0f, 1.0f, w1), z + EllipseDepth(1.0f, 1.0f, u1),
                      z + EllipseDepth(1.0f, 1.0f, u), s, HalfCylinderColumn, s);
        w += HalfCylinderStep;
    }
    glFrontFace(GL_CCW);
}

void DrawSlicedEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                            float rz2, int segments, int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    if (segments >= 1) {
        const float dx1 = rx1 / segments, dx2 = rx2 / segments;
        const double margin = 0.25 * dx1;
        const double ds = 1.0 / (4.0 * segments);
        const float top = y + h, bottom = y - h;
        double s = 0.0;
        float u = -rx2;
        float w = -rx1 + dx1;
        while (w < rx1 - margin) {
            s += ds;
            u += dx2;
            const float w1 = w + dx1, u1 = u + dx2;
            const float zw = EllipseDepth(rx1, rz1, w), zw1 = EllipseDepth(rx1, rz1, w1);
            const float zu1 = EllipseDepth(rx2, rz2, u1), zu = EllipseDepth(rx2, rz2, u);
            const float xw = x + w, xw1 = x + w + dx1, xu1 = x + u + dx2, xu = x + u;
            DrawTubeFacet(xw, xw1, xu1, xu, top, top, bottom, bottom, z + zw, z + zw1, z + zu1,
                          z + zu, s, ds, s);
            DrawTubeFacet(xw, xw1, xu1, xu, top, top, bottom, bottom, z - zw, z - zw1, z - zu1,
                          z - zu, -s, ds, s);
            if (!Advance(w, dx1)) break;
        }
        // Shuts the -x end, where the first column starts one step in from the edge.
        const float wc = -rx1 + dx1, uc = rx2 - dx2;
        const float zw = EllipseDepth(rx1, rz1, wc), zu = EllipseDepth(rx2, rz2, uc);
        DrawTubeFacet(x + wc, x - uc, x - uc, x + wc, top, top, bottom, bottom, z + zw, z - zu,
                      z - zu, z + zw, -s, 2.0 * ds, s);
    }
    glFrontFace(GL_CCW);
}

void DrawQuadrantEllipticTube(float x, float y, float z, float h, float rx1, float rz1, float rx2,
                              float rz2, int segments, int outside) {
    if (outside == 0) glFrontFace(GL_CW);
    if (segments >= 1) {
        const float dx1 = rx1 / segments, dx2 = rx2 / segments;
        const double ds = 1.0 / (4.0 * segments);
        const float top = y + h, bottom = y - h;
        double s1 = 0.0, s2 = 4.0 * ds, s3 = 8.0 * ds, s4 = 12.0 * ds;
        float u = 0.0f, w = 0.0f;
        while (w < rx1 - dx2) {
            s1 += ds;
            s2 += ds;
            s3 += ds;
            s4 += ds;
            u += dx2;
            // Upper edge w..w1 on ellipse 1, lower edge u..u1 on ellipse 2.
            const float w1 = w + dx1, u1 = u + dx2;
            const float zw = EllipseDepth(rx1, rz1, w), zw1 = EllipseDepth(rx1, rz1, w1);
            const float zu1 = EllipseDepth(rx2, rz2, u1), zu = EllipseDepth(rx2, rz2, u);
            DrawTubeFacet(x + w, x + w1, x + u1, x + u, top, top, bottom, bottom, z + zw, z + zw1,
                          z + zu1, z + zu, s1, ds, s1);
            DrawTubeFacet(x + w, x + w1, x + u1, x + u, top, top, bottom, bottom, z - zw, z - zw1,
                          z - zu1, z - zu, s2, ds, s1);
            DrawTubeFacet(x - w, x - w1, x - u1, x - u, top, top, bottom, bottom, z - zw, z - zw1,
                          z - zu1, z - zu, s3, ds, s1);
            DrawTubeFacet(x - w, x - w1, x - u1, x - u, top, top, bottom, bottom, z + zw, z + zw1,
                          z + zu1, z + zu, s4, ds, s1);
            if (!Advance(w, dx1)) break;
        }
    }
    glFrontFace(GL_CCW);
}
