// The sample data set. Each model is built in the frame its drawing pass ends up in (the
// scene for the character and the terrain, the eye for the arm), with outward normals and
// counter-clockwise faces seen from outside, and then mapped back into its file's axes. Every
// file stores the inward normal, because every pass negates the normal it reads.
#include "tools/sample_data/sample_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "assets/assets.h"
#include "draw/draw.h"
#include "tools/inspect/inspect.h"

namespace {

// --- Numbers --------------------------------------------------------------------------------

constexpr double Pi = 3.14159265358979323846;

// sin(x) from a Taylor series after reduction to [-pi/2, pi/2]: only +, -, * and / of
// doubles, so every machine with IEEE arithmetic gets the same bits (libm's sine may differ
// in the last bit between libraries).
double Sine(double x) {
    double r = x - std::floor(x / (2.0 * Pi) + 0.5) * (2.0 * Pi);
    if (r > Pi / 2) r = Pi - r;
    if (r < -Pi / 2) r = -Pi - r;
    double r2 = r * r, term = r, sum = r;
    for (int n = 1; n <= 9; ++n) {
        term *= -r2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double Cosine(double x) {
    return Sine(x + Pi / 2);
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "desert-sample-data: internal error: %s\n", what);
    std::exit(3);
}

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
V3 Normalize(V3 a) {
    double length = Length(a);
    if (!(length > 0)) Fail("zero-length vector");
    return a * (1.0 / length);
}

// A right-handed frame: u x v = w.
struct Frame {
    V3 origin, u, v, w;
};

V3 At(const Frame& f, double a, double b, double h) {
    return f.origin + f.u * a + f.v * b + f.w * h;
}

// A frame whose w runs along `axis` and whose u is the part of `side` across it.
Frame AxisFrame(V3 origin, V3 axis, V3 side) {
    V3 w = Normalize(axis);
    V3 u = Normalize(side - w * Dot(side, w));
    return {origin, u, Cross(w, u), w};
}

// The coordinate axis least aligned with `direction`, as a side hint for AxisFrame.
V3 AnySide(V3 d) {
    double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax <= ay && ax <= az) return {1, 0, 0};
    if (ay <= az) return {0, 1, 0};
    return {0, 0, 1};
}

// --- Meshes ---------------------------------------------------------------------------------

// One triangle: corners counter-clockwise seen from outside, outward unit normals.
struct Tri {
    V3 p[3];
    V3 n[3];
};
using Mesh = std::vector<Tri>;
using Face = std::array<int, 3>;

// Emits the faces over shared corner points with smooth normals (area-weighted averages of
// the faces around each point). Shared points keep solids watertight bit for bit.
void EmitSmooth(Mesh* mesh, const std::vector<V3>& points, const std::vector<Face>& faces) {
    std::vector<V3> normals(points.size(), V3{0, 0, 0});
    for (const Face& f : faces) {
        V3 n = Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]);
        for (int k : f) normals[k] = normals[k] + n;
    }
    for (const Face& f : faces) {
        Tri t;
        V3 face = Normalize(Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]));
        for (int k = 0; k < 3; ++k) {
            t.p[k] = points[f[k]];
            t.n[k] = Normalize(normals[f[k]]);
            // At a sharp crease the average can turn away from a face: that corner is flat.
            if (Dot(t.n[k], face) < 0.05) t.n[k] = face;
        }
        mesh->push_back(t);
    }
}

struct Ring {
    double h, a, b;  // height along w; half-widths along u and v
};

// A closed solid of revolution about the frame's w axis: a pole at height `low`, elliptic
// rings, a pole at `high`; 2 x sides x rings triangles, emitted from the low pole upwards
// (the fan, then each band, then the top fan).
void AddLathe(Mesh* mesh, const Frame& f, int sides, double low, const std::vector<Ring>& rings,
              double high) {
    const int count = int(rings.size());
    std::vector<V3> points;
    points.push_back(At(f, 0, 0, low));
    for (const Ring& ring : rings) {
        for (int j = 0; j < sides; ++j) {
            double angle = 2.0 * Pi * j / sides;
            points.push_back(At(f, ring.a * Cosine(angle), ring.b * Sine(angle), ring.h));
        }
    }
    points.push_back(At(f, 0, 0, high));
    const int top = int(points.size()) - 1;
    auto id = [&](int row, int j) {
        if (row == 0) return 0;
        if (row == count + 1) return top;
        return 1 + (row - 1) * sides + j % sides;
    };
    std::vector<Face> faces;
    for (int row = 0; row <= count; ++row) {
        for (int j = 0; j < sides; ++j) {
            int a = id(row, j), b = id(row, j + 1), c = id(row + 1, j + 1), d = id(row + 1, j);
            if (row > 0) faces.push_back({a, b, c});
            if (row < count) faces.push_back({a, c, d});
        }
    }
    EmitSmooth(mesh, points, faces);
}

// A rod from p0 (radius r0) to p1 (radius r1): evenly spaced rings from one point to the
// other and a blunt cap over `overhang` beyond each end.
void AddRod(Mesh* mesh, V3 p0, V3 p1, double r0, double r1, double overhang, int sides,
            int ring_count) {
    double length = Length(p1 - p0);
    Frame f = AxisFrame(p0, p1 - p0, AnySide(p1 - p0));
    std::vector<Ring> rings;
    for (int k = 0; k < ring_count; ++k) {
        double t = double(k) / (ring_count - 1);
        double r = r0 + (r1 - r0) * t;
        rings.push_back({length * t, r, r});
    }
    AddLathe(mesh, f, sides, -overhang, rings, length + overhang);
}

// A convex solid with flat faces: each face is turned to face away from the centre of the
// points and drawn with its own normal.
void AddFlatSolid(Mesh* mesh, const std::vector<V3>& points, const std::vector<Face>& faces) {
    V3 centre{0, 0, 0};
    for (const V3& p : points) centre = centre + p;
    centre = centre * (1.0 / double(points.size()));
    for (const Face& f : faces) {
        V3 a = points[f[0]], b = points[f[1]], c = points[f[2]];
        V3 n = Cross(b - a, c - a);
        if (Dot(n, (a + b + c) * (1.0 / 3.0) - centre) < 0) {
            std::swap(b, c);
            n = n * -1.0;
        }
        n = Normalize(n);
        mesh->push_back(Tri{{a, b, c}, {n, n, n}});
    }
}

// The twelve faces of a hexahedron whose corner k has bit 0, 1, 2 set for the far side
// along its first, second and third direction.
std::vector<Face> HexahedronFaces() {
    std::vector<Face> faces;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            int corner[4], n = 0;
            for (int k = 0; k < 8; ++k)
                if (((k >> axis) & 1) == side) corner[n++] = k;
            // corner[] runs 0, 1, 2, 3 over the face's other two bits; 0-1-3-2 goes round.
            faces.push_back({corner[0], corner[1], corner[3]});
            faces.push_back({corner[0], corner[3], corner[2]});
        }
    }
    return faces;
}

void CheckCount(const Mesh& mesh, size_t expected, const char* what) {
    if (mesh.size() != expected) {
        std::fprintf(stderr, "desert-sample-data: internal error: %s has %zu triangles, not %zu\n",
                     what, mesh.size(), expected);
        std::exit(3);
    }
}

// --- Little-endian output -------------------------------------------------------------------

void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(value >> shift));
}
void PutU16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}
void PutFloat(std::vector<uint8_t>* out, double value) {
    float f = float(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}
void PutVec(std::vector<uint8_t>* out, V3 v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}

// --- The character --------------------------------------------------------------------------

// The scene point (x, y, z) is drawn from the file point (7x, -7z, 7(y + 15)); the drawn
// normal is (-nx, -nz, ny) of the file's.
V3 CharacterFilePosition(V3 p) {
    return {7.0 * p.x, -7.0 * p.z, 7.0 * (p.y + 15.0)};
}
V3 CharacterFileNormal(V3 n) {
    return {-n.x, n.z, -n.y};
}

enum BodyPart {
    LeftThigh,
    LeftBoot,
    LeftShin,
    RightThigh,
    RightBoot,
    RightShin,
    Scarf,
    Head,
    Torso,
    LeftUpperArm,
    LeftForearm,
    Pelvis,
    RightUpperArm,
    RightForearm,
    Tunic,
    Hat,
};

// Joint angles in radians; index 0 is the left side, 1 the right.
struct Pose {
    double hip[2];       // thigh swung forward
    double knee[2];      // shin bent back from the thigh
    double foot[2];      // toe raised
    double shoulder[2];  // upper arm swung forward
    double elbow[2];     // forearm bent forward from the upper arm
    double lean;         // torso leaned forward
};

// Where the figure stands in the scene and which way it faces: on the floor (height -15),
// 27 ahead of the eye's start, a little left of the picture's centre, turned towards the
// viewer and to the viewer's left.
constexpr V3 FigureOrigin = {27.0, -15.0, -13.0};
constexpr V3 FigureFacing = {-1.0, 0.0, -0.8};

// The 16 parts in body axes (x to the figure's left, y up, z forward; floor at y = 0 after
// the lift below), then lifted so the lowest boot point touches the floor and set into the
// scene.
std::array<Mesh, PartCount> BuildFigure(const Pose& pose) {
    std::array<Mesh, PartCount> parts;
    const V3 side{1, 0, 0};
    const double hip_height = 8.7;
    const V3 waist{0, hip_height + 0.2, 0};
    const V3 up{0, Cosine(pose.lean), Sine(pose.lean)};
    const Frame trunk = AxisFrame(waist, up, side);

    for (int s = 0; s < 2; ++s) {
        double sign = s == 0 ? 1.0 : -1.0;
        V3 hip{sign * 0.95, hip_height - 0.15, 0};
        double a = pose.hip[s];
        V3 knee = hip + V3{0, -Cosine(a), Sine(a)} * 4.2;
        double b = a - pose.knee[s];
        V3 ankle = knee + V3{0, -Cosine(b), Sine(b)} * 4.0;
        AddRod(&parts[s == 0 ? LeftThigh : RightThigh], hip, knee, 0.85, 0.6, 0.5, 12, 3);
        AddRod(&parts[s == 0 ? LeftShin : RightShin], knee, ankle, 0.6, 0.42, 0.4, 12, 3);
        double f = pose.foot[s];
        Frame boot = AxisFrame(ankle + V3{0, -0.35, 0}, V3{0, Sine(f), Cosine(f)}, side);
        AddLathe(&parts[s == 0 ? LeftBoot : RightBoot], boot, 12, -0.75,
                 {{-0.5, 0.46, 0.5}, {0.45, 0.52, 0.5}, {1.35, 0.47, 0.36}}, 1.95);

        V3 shoulder = waist + up * 4.7 + side * (sign * 1.95);
        double spread = 0.13, swing = pose.shoulder[s];
        V3 elbow = shoulder + Normalize(V3{sign * Sine(spread), -Cosine(swing), Sine(swing)}) * 3.4;
        double bend = swing + pose.elbow[s];
        V3 hand = elbow + Normalize(V3{sign * Sine(spread) * 0.5, -Cosine(bend), Sine(bend)}) * 3.9;
        AddRod(&parts[s == 0 ? LeftUpperArm : RightUpperArm], shoulder, elbow, 0.62, 0.5, 0.45, 19,
               6);
        AddRod(&parts[s == 0 ? LeftForearm : RightForearm], elbow, hand, 0.5, 0.38, 0.3, 12, 3);
    }
    AddLathe(&parts[Torso], trunk, 16, 0.0,
             {{0.35, 1.45, 0.95},
              {1.3, 1.5, 1.0},
              {2.5, 1.7, 1.1},
              {3.7, 1.9, 1.15},
              {4.6, 1.85, 1.05},
              {5.1, 1.3, 0.8}},
             5.45);
    AddLathe(&parts[Tunic], trunk, 12, -1.1,
             {{-1.05, 1.95, 1.4},
              {-0.7, 1.9, 1.35},
              {-0.2, 1.75, 1.2},
              {0.4, 1.6, 1.1},
              {0.9, 1.5, 1.0}},
             1.1);
    AddLathe(&parts[Pelvis], AxisFrame(V3{0, hip_height, 0}, V3{0, 1, 0}, side), 12, -1.0,
             {{-0.7, 1.3, 0.85}, {0.0, 1.45, 0.95}, {0.6, 1.4, 0.9}}, 0.9);
    AddLathe(&parts[Scarf], trunk, 12, 4.9, {{5.1, 1.05, 0.9}, {5.5, 0.85, 0.75}, {5.9, 0.6, 0.55}},
             6.1);
    AddLathe(&parts[Head], trunk, 8, 5.6, {{6.1, 0.72, 0.85}, {7.0, 0.72, 0.85}}, 7.5);
    AddLathe(&parts[Hat], trunk, 21, 7.15, {{7.25, 2.1, 2.1}}, 8.4);

    double lowest = 1e30;
    for (int part : {LeftBoot, RightBoot})
        for (const Tri& t : parts[part])
            for (const V3& p : t.p) lowest = std::fmin(lowest, p.y);

    const V3 forward = Normalize(FigureFacing);
    const V3 left{forward.z, 0, -forward.x};
    const V3 vertical{0, 1, 0};
    for (int i = 0; i < PartCount; ++i) {
        CheckCount(parts[i], size_t(PartTriangleCount[i]), "a body part");
        for (Tri& t : parts[i]) {
            for (int k = 0; k < 3; ++k) {
                V3 p = t.p[k], n = t.n[k];
                t.p[k] = FigureOrigin + left * p.x + vertical * (p.y - lowest) + forward * p.z;
                t.n[k] = left * n.x + vertical * n.y + forward * n.z;
            }
        }
    }
    return parts;
}

// A walk in place: left heel strike, passing over the left foot, right heel strike, passing
// over the right foot. The rest pose stands with the arms hanging.
Pose RestPose() {
    return Pose{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0.1, 0.1}, 0};
}
Pose WalkPose(int key_frame) {
    Pose contact{{0.42, -0.35}, {0.08, 0.3}, {0.22, -0.3}, {-0.35, 0.35}, {0.25, 0.5}, 0.05};
    Pose passing{{0.0, 0.3}, {0.05, 0.9}, {0.0, -0.15}, {0.05, -0.05}, {0.3, 0.3}, 0.03};
    Pose pose = key_frame % 2 == 0 ? contact : passing;
    if (key_frame >= 2) {
        auto mirror = [](double* pair) { std::swap(pair[0], pair[1]); };
        mirror(pose.hip);
        mirror(pose.knee);
        mirror(pose.foot);
        mirror(pose.shoulder);
        mirror(pose.elbow);
    }
    return pose;
}

std::vector<uint8_t> CharacterBytes() {
    std::vector<uint8_t> out;
    out.reserve(size_t(CharacterFileBytes));
    for (int a = 0; a < AnimationCount; ++a) {
        for (int f = 0; f < KeyFramesPerAnimation[a]; ++f) {
            std::array<Mesh, PartCount> parts = BuildFigure(a == 0 ? RestPose() : WalkPose(f));
            for (const Mesh& part : parts) {
                for (const Tri& t : part) {
                    for (int k = 0; k < 3; ++k) {
                        PutVec(&out, CharacterFileNormal(t.n[k]));
                        PutVec(&out, CharacterFilePosition(t.p[k]));
                    }
                }
            }
        }
    }
    if (long(out.size()) != CharacterFileBytes) Fail("character file size");
    return out;
}

// --- The arm --------------------------------------------------------------------------------

// The eye-space point (x, y, z), after the scene's fixed offset and before the sway (at most
// a degree) and any key transforms, is drawn from the file point
// (-10(z + 20), 10(12 - x), 10(y + 15)); the drawn normal is (ny, -nz, nx) of the file's.
V3 ArmFilePosition(V3 p) {
    return {-10.0 * (p.z + 20.0), 10.0 * (12.0 - p.x), 10.0 * (p.y + 15.0)};
}
V3 ArmFileNormal(V3 n) {
    return {n.z, n.x, -n.y};
}

// A right fist in the lower right of the picture, about 6 ahead of the eye, holding a short
// sword that points forward and up past the figure; the sleeved forearm leaves the picture
// at its lower right corner. In triangle order: the fingers, thumb and palm; the forearm
// (its wrist is skin, the rest sleeve); a cuff and the sleeve's upper part; the sword (its
// grip wound with the sleeve's cloth, the blade pale); the cross-guard and the pommel.
Mesh BuildArm() {
    const int skin_triangles = ArmSkinEndRecord / 3 + 1;
    const int sleeve_end_triangle = ArmSleeveEndRecord / 3 + 1;
    const int all_triangles = ArmRecordCount / 3;

    const V3 fist{2.6, -2.2, -6.0};
    const V3 grip = Normalize(V3{-0.1, 0.6, -1.0});
    const V3 wrist = fist + V3{0.35, -0.45, 1.0};
    const V3 elbow = wrist + V3{1.8, -2.6, 3.6};
    const V3 to_wrist = Normalize(wrist - fist);
    const V3 back = Normalize(to_wrist - grip * Dot(to_wrist, grip));  // from grip to palm
    const V3 across = Cross(grip, back);

    Mesh mesh;
    // Four fingers curled round the grip, three joints each; the thumb over them.
    const double curl[4] = {50, 150, 230, 290};
    for (int finger = 0; finger < 4; ++finger) {
        double along = -0.39 + 0.26 * finger;
        for (int joint = 0; joint < 3; ++joint) {
            auto at = [&](double degrees) {
                double angle = degrees * Pi / 180.0;
                return fist + grip * along + back * (0.3 * Cosine(angle)) +
                       across * (0.3 * Sine(angle));
            };
            AddRod(&mesh, at(curl[joint]), at(curl[joint + 1]), 0.135 - 0.01 * joint,
                   0.125 - 0.01 * joint, 0.09, 8, 3);
        }
    }
    V3 thumb0 = fist + grip * 0.1 + back * 0.5 + across * -0.42;
    V3 thumb1 = fist + grip * 0.42 + back * 0.12 + across * -0.5;
    V3 thumb2 = fist + grip * 0.5 + back * -0.22 + across * -0.36;
    AddRod(&mesh, thumb0, thumb1, 0.16, 0.14, 0.1, 8, 3);
    AddRod(&mesh, thumb1, thumb2, 0.14, 0.12, 0.1, 8, 3);
    {
        Frame palm{fist + back * 0.5, back, across, grip};
        std::vector<Ring> rings;
        for (int k = 1; k <= 5; ++k) {
            double angle = Pi * k / 6.0;
            rings.push_back({-0.62 * Cosine(angle), 0.3 * Sine(angle), 0.5 * Sine(angle)});
        }
        AddLathe(&mesh, palm, 18, -0.62, rings, 0.62);
    }
    // The forearm: three skin rings at the wrist, then the sleeve out to past the elbow.
    V3 start = fist + back * 0.35;
    Frame forearm = AxisFrame(start, elbow - start, across);
    double length = Length(elbow - start);
    std::vector<Ring> rings = {{0.5, 0.38, 0.3}, {0.95, 0.36, 0.3}, {1.35, 0.38, 0.32}};
    for (int k = 0; k <= 11; ++k) {
        double t = k / 11.0;
        double r = 0.62 + 0.2 * t;
        rings.push_back({1.4 + (length + 0.3 - 1.4) * t, r, r * 0.9});
    }
    AddLathe(&mesh, forearm, 15, 0.0, rings, length + 0.6);
    CheckCount(mesh, size_t(skin_triangles + 375), "the hand and forearm");
    AddLathe(&mesh, forearm, 16, 1.3,
             {{1.32, 0.7, 0.62},
              {1.45, 0.75, 0.67},
              {1.6, 0.77, 0.69},
              {1.75, 0.75, 0.67},
              {1.9, 0.7, 0.63},
              {1.97, 0.62, 0.56}},
             2.0);
    {
        std::vector<Ring> folds;
        for (int k = 0; k < 17; ++k) {
            double t = k / 16.0;
            double r = 0.78 + 0.12 * t + (k % 2 == 0 ? 0.05 : 0.0);
            folds.push_back({length * 0.45 + (length * 0.55 + 0.4) * t, r, r * 0.92});
        }
        AddLathe(&mesh, forearm, 16, length * 0.45 - 0.1, folds, length + 0.7);
    }
    // The sword: grip (sleeve cloth) then blade (pale) in one closed solid.
    V3 flat = Normalize(Cross(grip, V3{0, 0, 1}));
    Frame sword = AxisFrame(fist, grip, flat);
    AddLathe(&mesh, sword, 9, -1.3,
             {{-1.2, 0.15, 0.13},
              {-0.4, 0.16, 0.14},
              {0.4, 0.16, 0.14},
              {0.8, 0.15, 0.13},
              {1.0, 0.26, 0.09},
              {2.6, 0.25, 0.05},
              {4.6, 0.22, 0.045},
              {6.6, 0.17, 0.04},
              {7.7, 0.1, 0.03}},
             8.5);
    CheckCount(mesh, size_t(sleeve_end_triangle + 99), "the arm up to the blade");
    {
        std::vector<V3> corners;
        for (int k = 0; k < 8; ++k) {
            corners.push_back(fist + grip * 0.92 + sword.u * ((k & 1) ? 0.85 : -0.85) +
                              grip * ((k & 2) ? 0.07 : -0.07) + sword.v * ((k & 4) ? 0.12 : -0.12));
        }
        AddFlatSolid(&mesh, corners, HexahedronFaces());
    }
    {
        Frame pommel = AxisFrame(fist - grip * 1.38, grip, flat);
        std::vector<Ring> ball;
        for (int k = 1; k <= 8; ++k) {
            double angle = Pi * k / 9.0;
            ball.push_back({-0.24 * Cosine(angle), 0.24 * Sine(angle), 0.24 * Sine(angle)});
        }
        AddLathe(&mesh, pommel, 8, -0.24, ball, 0.24);
    }
    CheckCount(mesh, size_t(all_triangles), "the arm");
    return mesh;
}

// --- The terrain ----------------------------------------------------------------------------

// The scene point (x, y, z) is drawn from the file point (x - 100, -z, y - 10); the drawn
// normal is (-nx, 0.5 - nz, ny) of the file's.
V3 TerrainFilePosition(V3 p) {
    return {p.x - 100.0, -p.z, p.y - 10.0};
}
V3 TerrainFileNormal(V3 n) {
    return {-n.x, n.z, -n.y};
}

constexpr double FloorHeight = -15.0;  // the figure's feet and the eye's floor
constexpr double FlatRadius = 92.0;    // the floor is level this far round the eye's start
constexpr double RimRadius = 900.0;

constexpr double RidgeStart = 520.0;   // where the distant ridge starts to rise
constexpr double RidgeHeight = 300.0;  // its mean height above the dunes at the rim

// Height of the dunes that rise from the level floor towards the rim, higher in some
// directions than in others, and of the ridge beyond them that closes the view all round:
// seen from the start, its crest stands about a fifth of the picture's height above the
// level line, so the sky fills well under a third of the starting view.
double DuneHeight(double radius, double cos_angle, double sin_angle) {
    if (radius <= FlatRadius) return FloorHeight;
    double t = (radius - FlatRadius) / (RimRadius - FlatRadius);
    double s3 = 3 * sin_angle - 4 * sin_angle * sin_angle * sin_angle;  // sin 3a
    double c3 = 4 * cos_angle * cos_angle * cos_angle - 3 * cos_angle;  // cos 3a
    double wobble = 1.0 + 0.4 * s3 + 0.25 * c3 * (2 * cos_angle * cos_angle - 1.0);
    double height = FloorHeight + 62.0 * t * std::sqrt(t) * wobble;
    if (radius > RidgeStart) {
        double u = (radius - RidgeStart) / (RimRadius - RidgeStart);
        double rise = u * u * (3.0 - 2.0 * u);  // smooth at the foot and flat at the crest
        double s2 = sin_angle * sin_angle;
        double s5 = sin_angle * (16 * s2 * s2 - 20 * s2 + 5);  // sin 5a
        double c2 = 2 * cos_angle * cos_angle - 1.0;           // cos 2a
        height += RidgeHeight * rise * (1.0 + 0.18 * s5 + 0.12 * c2);
    }
    return height;
}

// Orients every face to look up and emits them with smooth normals.
void AddGround(Mesh* mesh, const std::vector<V3>& points, std::vector<Face> faces) {
    for (Face& f : faces) {
        V3 n = Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]);
        if (n.y < 0) std::swap(f[1], f[2]);
    }
    EmitSmooth(mesh, points, faces);
}

// The drawn floor: a disc of 20 sectors round the eye's start, a fan and rings out to the
// rim, level near the middle and rising into dunes.
void AddFloor(Mesh* mesh, int triangles) {
    const int sectors = 20;
    const int rings = (triangles / sectors + 1) / 2;
    if (sectors + 2 * sectors * (rings - 1) != triangles) Fail("floor triangle count");
    const double radius[17] = {5,   12,  20,  30,  42,  56,  72,  92,       118,
                               150, 190, 240, 310, 400, 520, 680, RimRadius};
    if (rings != 17) Fail("floor ring count");
    std::vector<V3> points = {{0, FloorHeight, 0}};
    for (int r = 0; r < rings; ++r) {
        for (int j = 0; j < sectors; ++j) {
            double angle = 2.0 * Pi * j / sectors + (r % 2) * Pi / sectors;
            double c = Cosine(angle), s = Sine(angle);
            points.push_back({radius[r] * c, DuneHeight(radius[r], c, s), radius[r] * s});
        }
    }
    auto id = [&](int r, int j) { return 1 + r * sectors + j % sectors; };
    std::vector<Face> faces;
    for (int j = 0; j < sectors; ++j) faces.push_back({0, id(0, j), id(0, j + 1)});
    for (int r = 0; r + 1 < rings; ++r) {
        for (int j = 0; j < sectors; ++j) {
            // Alternate rings are turned by half a sector, so each band is a strip of
            // triangles pointing in and out.
            if (r % 2 == 0) {
                faces.push_back({id(r, j), id(r + 1, j), id(r, j + 1)});
                faces.push_back({id(r, j + 1), id(r + 1, j), id(r + 1, j + 1)});
            } else {
                faces.push_back({id(r, j), id(r + 1, j), id(r + 1, j + 1)});
                faces.push_back({id(r, j), id(r + 1, j + 1), id(r, j + 1)});
            }
        }
    }
    AddGround(mesh, points, faces);
}

// A squat boulder right of the figure: an irregular double pyramid on six sides, sunk a
// little into the floor.
void AddBoulder(Mesh* mesh) {
    const V3 centre{24.0, FloorHeight + 0.25, -6.5};
    const double radius[6] = {2.1, 1.6, 1.9, 1.4, 1.8, 1.5};
    const double lift[6] = {0.1, 0.35, -0.05, 0.3, 0.15, -0.1};
    std::vector<V3> points;
    for (int k = 0; k < 6; ++k) {
        double angle = 0.3 + 2.0 * Pi * k / 6.0;
        points.push_back(centre +
                         V3{radius[k] * Cosine(angle), lift[k], radius[k] * 0.8 * Sine(angle)});
    }
    points.push_back(centre + V3{0.3, 1.0, -0.2});
    points.push_back(centre + V3{0.0, -0.9, 0.0});
    std::vector<Face> faces;
    for (int k = 0; k < 6; ++k) {
        faces.push_back({6, k, (k + 1) % 6});
        faces.push_back({7, (k + 1) % 6, k});
    }
    AddFlatSolid(mesh, points, faces);
}

// A tapered stone post standing left of the figure.
void AddPost(Mesh* mesh) {
    const V3 foot{36.0, FloorHeight - 0.5, -25.0};
    const double turn = 0.5;
    const V3 a{Cosine(turn), 0, Sine(turn)}, b{-Sine(turn), 0, Cosine(turn)};
    std::vector<V3> corners;
    for (int k = 0; k < 8; ++k) {
        double half = (k & 4) ? 0.38 : 0.6;
        double height = (k & 4) ? 11.0 : 0.0;
        corners.push_back(foot + a * ((k & 1) ? half : -half) + b * ((k & 2) ? half : -half) +
                          V3{0, height, 0});
    }
    AddFlatSolid(mesh, corners, HexahedronFaces());
}

// The records past the drawn ones: a finer square grid of the same dunes.
void AddUndrawnGround(Mesh* mesh, int triangles) {
    const int columns = 74;
    const double cell = 8.0;
    std::vector<V3> points;
    const int quads = (triangles + 1) / 2;
    const int rows = (quads + columns - 1) / columns;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            double x = (c - columns / 2) * cell, z = (r - rows / 2) * cell;
            double radius = std::sqrt(x * x + z * z);
            double ca = radius > 0 ? x / radius : 1.0, sa = radius > 0 ? z / radius : 0.0;
            points.push_back({x, DuneHeight(radius, ca, sa) - 0.5, z});
        }
    }
    std::vector<Face> faces;
    for (int q = 0; q < quads; ++q) {
        int r = q / columns, c = q % columns;
        int a = r * (columns + 1) + c;
        faces.push_back({a, a + columns + 1, a + 1});
        if (int(faces.size()) < triangles)
            faces.push_back({a + 1, a + columns + 1, a + columns + 2});
    }
    AddGround(mesh, points, faces);
}

Mesh BuildTerrain() {
    Mesh mesh;
    AddFloor(&mesh, TerrainGroupTable[1]);
    CheckCount(mesh, size_t(TerrainGroupTable[1]), "the floor");
    AddBoulder(&mesh);
    CheckCount(mesh, size_t(TerrainGroupTable[1] + TerrainGroupTable[2]), "the boulder");
    AddPost(&mesh);
    const int drawn = TerrainGroupTable[1] + TerrainGroupTable[2] + TerrainGroupTable[3];
    CheckCount(mesh, size_t(drawn), "the post");
    AddUndrawnGround(&mesh, TerrainRecordCount / 3 - drawn);
    CheckCount(mesh, size_t(TerrainRecordCount / 3), "the terrain");
    return mesh;
}

// Position and normal streams of a static mesh, through the file mappings.
void MeshStreams(const Mesh& mesh, V3 (*position)(V3), V3 (*normal)(V3),
                 std::vector<uint8_t>* positions, std::vector<uint8_t>* normals) {
    for (const Tri& t : mesh) {
        for (int k = 0; k < 3; ++k) {
            PutVec(positions, position(t.p[k]));
            PutVec(normals, normal(t.n[k]));
        }
    }
}

// --- Images ---------------------------------------------------------------------------------

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// White noise in [-1, 1].
double Grain(int x, int y, uint32_t seed) {
    return double(Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 32767.5 - 1.0;
}

// Smooth value noise in [-1, 1] over a lattice of `period` cells across the 128 pixels; it
// repeats every 128 pixels in both directions.
double Smooth(int px, int py, int period, uint32_t seed) {
    double cell = double(TextureSide) / period;
    double fx = px / cell, fy = py / cell;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto corner = [&](int x, int y) {
        return Grain((x % period + period) % period, (y % period + period) % period, seed);
    };
    double top = corner(x0, y0) * (1 - tx) + corner(x0 + 1, y0) * tx;
    double bottom = corner(x0, y0 + 1) * (1 - tx) + corner(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

struct Rgb {
    double r, g, b;
};

// The 128 x 128 image the viewer will see, row 0 first (texture coordinate t = 0), as the
// BGR bytes its loader expects.
using Picture = std::vector<uint8_t>;

Picture Paint(Rgb (*pixel)(int x, int y)) {
    Picture picture(static_cast<size_t>(TextureBytes));
    auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : std::floor(v + 0.5)); };
    for (int y = 0; y < TextureSide; ++y) {
        for (int x = 0; x < TextureSide; ++x) {
            Rgb c = pixel(x, y);
            size_t at = size_t(y * TextureSide + x) * 3;
            picture[at] = clamp(c.b);
            picture[at + 1] = clamp(c.g);
            picture[at + 2] = clamp(c.r);
        }
    }
    return picture;
}

Rgb Shade(Rgb base, double delta) {
    return {base.r + delta, base.g + delta, base.b + delta};
}

// Distance from a pebble's centre on the repeating picture, with the pebble's two radii.
double PebbleDistance(int x, int y, double cx, double cy, double rx, double ry) {
    auto wrap = [](double d) {
        d = std::fabs(d);
        return d > TextureSide / 2 ? TextureSide - d : d;
    };
    double dx = wrap(x + 0.5 - cx) / rx, dy = wrap(y + 0.5 - cy) / ry;
    return std::sqrt(dx * dx + dy * dy);
}

// The viewer shows a file's 18 header bytes as the first six texels of row 0. Three of them
// are fixed by the format and dark: (0, 0, 2), the width's (128, 0, 128) and (0, 24, 0) as
// blue, green, red. Every picture therefore carries a small dark mark of its own material
// over that place (a stone in the sand, a knot in a weave, a mole on skin), whose tone
// averages what the fixed texels show, so the header reads as part of the mark rather than
// as a dash drawn at every repeat; the header's free fields repeat the mark's own texels.
Rgb HeaderMark(Rgb c, int x, int y, Rgb mark) {
    double d = PebbleDistance(x, y, 3.0, 0.5, 5.2, 1.9);
    if (d < 1.0) return Shade(mark, (0.5 - d) * 8.0 + Grain(x, y, 15) * 4.0);
    if (d < 1.35) {
        double w = (1.35 - d) / 0.35;  // a soft edge into the material
        return {c.r + (mark.r - c.r) * w * 0.6, c.g + (mark.g - c.g) * w * 0.6,
                c.b + (mark.b - c.b) * w * 0.6};
    }
    return c;
}

// Sand: soft patches, wind ripples and grain, all low in contrast so the distant floor does
// not flicker, and a scatter of small stones of different sizes and tones, one of them the
// header's mark.
Rgb SandPixel(int x, int y) {
    double patches = Smooth(x, y, 8, 11) * 12.0;
    double ripple =
        Sine(2.0 * Pi * (2 * x + 5 * y) / TextureSide + 2.5 * Smooth(x, y, 4, 12)) * 7.0;
    Rgb c = Shade({212, 180, 130}, patches + ripple + Grain(x, y, 13) * 6.0);
    c.b -= ripple * 0.4;
    for (uint32_t i = 0; i < 9; ++i) {
        double px = Hash(i, 1, 71) % TextureSide, py = Hash(i, 2, 71) % TextureSide;
        double r = 0.9 + (Hash(i, 3, 71) % 100) / 60.0;
        double pebble = PebbleDistance(x, y, px, py, r * 1.4, r);
        double tone = -40.0 * (Hash(i, 4, 71) % 100) / 100.0;
        if (pebble < 1.0)
            return Shade({104, 88, 76}, tone + (1.0 - pebble) * 14.0 + Grain(x, y, 14) * 6.0);
        if (pebble < 1.4) c = Shade(c, -30.0 * (1.4 - pebble) / 0.4);
    }
    return HeaderMark(c, x, y, {58, 44, 46});
}

Rgb SkinPixel(int x, int y) {
    Rgb c = Shade({206, 152, 118}, Smooth(x, y, 8, 21) * 10.0 + Grain(x, y, 22) * 4.0);
    return HeaderMark(c, x, y, {74, 44, 40});
}

// Pale: bone-white with faint lengthwise streaks (the figure's face cloth, the blade).
Rgb PalePixel(int x, int y) {
    double streak = Smooth(x * 8, y, 16, 31) * 6.0;
    Rgb c = Shade({224, 216, 198}, Smooth(x, y, 4, 32) * 8.0 + streak + Grain(x, y, 33) * 3.0);
    return HeaderMark(c, x, y, {70, 60, 62});
}

// Linen: an off-white plain weave.
Rgb LinenPixel(int x, int y) {
    double weave = (((x >> 1) + (y >> 1)) % 2 == 0) ? 5.0 : -5.0;
    Rgb c = Shade({234, 229, 216}, weave + Smooth(x, y, 8, 41) * 8.0 + Grain(x, y, 42) * 3.0);
    return HeaderMark(c, x, y, {72, 62, 66});
}

// The garment: indigo twill with two embroidered ochre bands of red diamonds.
Rgb GarmentPixel(int x, int y) {
    int band = y % 64;
    if (band >= 24 && band <= 39) {
        if (band == 24 || band == 39) return {230, 200, 120};
        int dx = x % 16 - 8, dy = band - 31;
        double d = std::fabs(dx + 0.5) + std::fabs(dy - 0.5 + 1.0);
        Rgb c = d < 6.0 ? Rgb{168, 46, 38} : Rgb{198, 148, 62};
        return Shade(c, Grain(x, y, 51) * 5.0);
    }
    double twill = ((x + y) % 6 < 3) ? 9.0 : -6.0;
    Rgb c = Shade({46, 62, 122}, twill + Smooth(x, y, 8, 52) * 7.0 + Grain(x, y, 53) * 4.0);
    return HeaderMark(c, x, y, {40, 30, 70});
}

// The sleeve: brown wool, a coarse weave and soft folds along the arm.
Rgb SleevePixel(int x, int y) {
    double weave = (((x >> 1) + (y >> 1)) % 2 == 0) ? 6.0 : -6.0;
    double folds = Sine(2.0 * Pi * y / 64.0 + Smooth(x, y, 4, 61) * 2.0) * 10.0;
    Rgb c = Shade({106, 84, 62}, weave + folds + Grain(x, y, 62) * 5.0);
    return HeaderMark(c, x, y, {52, 38, 34});
}

// A 24-bit uncompressed TGA (origin at the lower left, so row 0 is the first row stored, as
// the viewer takes it). The viewer reads the file's first 49,152 bytes as the pixels, header
// included, so the stored pixels are the picture turned on by the header's 18 bytes: the
// viewer sees the picture exactly but for three of its first six pixels, and an image tool sees it
// shifted by six pixels, which a repeating pattern hides.
std::vector<uint8_t> Tga(const Picture& picture) {
    // No image id, no colour map, uncompressed true colour. The colour-map fields (unused
    // without a map) and the origin fields (which readers take as a placement hint only)
    // hold the picture's own texels 1 to 3, so the viewer sees them unchanged.
    std::vector<uint8_t> out(12);
    out[2] = 2;
    for (size_t k = 3; k < 12; ++k) out[k] = picture[k];
    PutU16(&out, TextureSide);
    PutU16(&out, TextureSide);
    out.push_back(24);
    out.push_back(0);
    const size_t header = out.size();
    for (size_t k = 0; k < size_t(TextureBytes); ++k)
        out.push_back(picture[(k + header) % size_t(TextureBytes)]);
    return out;
}

// --- Sound ----------------------------------------------------------------------------------

// A sword stroke: a swish of band-passed noise sweeping up and down, then a short ring of
// steel; 8-bit mono at 11,025 samples a second behind the 44-byte header.
std::vector<uint8_t> WaveBytes() {
    const int rate = 11025;
    const int samples = 4962;
    std::vector<double> swishes(static_cast<size_t>(samples)), clangs(swishes.size());
    uint32_t noise_state = 0x2545F491u;
    double low = 0, band = 0, ring = 0;
    for (int n = 0; n < samples; ++n) {
        double t = double(n) / rate;
        noise_state = noise_state * 1664525u + 1013904223u;
        double noise = double(noise_state >> 8) / 8388608.0 - 1.0;
        double swish = 0;
        if (t < 0.3) {
            double frequency = 350.0 + 2300.0 * Sine(Pi * t / 0.3);
            double f = 2.0 * Sine(Pi * frequency / rate);
            low += f * band;
            double high = noise - low - 0.6 * band;
            band += f * high;
            double envelope = Sine(Pi * t / 0.3);
            swish = band * envelope * envelope;
        }
        double clang = 0;
        if (t >= 0.22) {
            double u = t - 0.22;
            ring = n == int(0.22 * rate) + 1 ? 1.0 : ring * 0.9994;
            clang = ring * (0.5 * Sine(2 * Pi * 1240.0 * u) + 0.3 * Sine(2 * Pi * 2710.0 * u) +
                            0.2 * Sine(2 * Pi * 4160.0 * u));
        }
        swishes[size_t(n)] = swish;
        clangs[size_t(n)] = clang;
    }
    // The swish and the ring are mixed at fixed loudness against their own peaks.
    double swish_peak = 1e-9, clang_peak = 1e-9;
    for (size_t n = 0; n < swishes.size(); ++n) {
        swish_peak = std::fmax(swish_peak, std::fabs(swishes[n]));
        clang_peak = std::fmax(clang_peak, std::fabs(clangs[n]));
    }
    std::vector<double> sound(swishes.size());
    double peak = 1e-9;
    for (size_t n = 0; n < sound.size(); ++n) {
        double fade = std::fmin(1.0, double(sound.size() - n) / 400.0);  // no click at the end
        sound[n] = (0.8 * swishes[n] / swish_peak + 0.7 * clangs[n] / clang_peak) * fade;
        peak = std::fmax(peak, std::fabs(sound[n]));
    }
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(&out, 36 + samples);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(&out, 16);
    PutU16(&out, 1);  // PCM
    PutU16(&out, 1);  // mono
    PutU32(&out, rate);
    PutU32(&out, rate);  // bytes a second
    PutU16(&out, 1);     // bytes a sample frame
    PutU16(&out, 8);     // bits a sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(&out, samples);
    for (double s : sound) out.push_back(uint8_t(128.0 + std::floor(s / peak * 110.0 + 0.5)));
    return out;
}

// --- Cursor ---------------------------------------------------------------------------------

// A 32 x 32 icon of a gloved hand gripping (knuckles up, thumb at the left), outlined in
// black; the rest transparent. Icons take their hot spot at the centre, on the knuckles.
std::vector<uint8_t> IconBytes() {
    const int size = 32;
    auto inside_capsule = [](double x, double y, double x0, double y0, double x1, double y1,
                             double r) {
        double dx = x1 - x0, dy = y1 - y0;
        double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        return ex * ex + ey * ey <= r * r;
    };
    // 0 outside, 1 glove, 2 finger crease, 3 cuff; y grows downwards.
    auto region = [&](int px, int py) {
        double x = px + 0.5, y = py + 0.5;
        if (x >= 10 && x <= 24 && y >= 25 && y <= 30) return 3;
        for (int f = 0; f < 4; ++f) {
            double cx = 11.5 + 3.7 * f;
            if (inside_capsule(x, y, cx, 9.5, cx, 15.0, 2.1)) {
                if (std::fabs(x - (cx + 1.85)) < 0.5 && y > 10 && f < 3) return 2;
                return 1;
            }
        }
        if (inside_capsule(x, y, 10.5, 16, 23.5, 16, 3.2) ||
            (x >= 9.5 && x <= 24.5 && y >= 15 && y <= 26))
            return 1;
        if (inside_capsule(x, y, 8.5, 24.0, 5.5, 15.5, 2.4)) return 1;
        return 0;
    };
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> and_mask;
    for (int row = size - 1; row >= 0; --row) {  // bottom-up, as bitmaps are stored
        uint8_t bits[4] = {0, 0, 0, 0};
        for (int x = 0; x < size; ++x) {
            int r = region(x, row);
            bool edge = false;
            if (r == 0) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = row + dy;
                        if (nx >= 0 && ny >= 0 && nx < size && ny < size && region(nx, ny) != 0)
                            edge = true;
                    }
            }
            uint8_t b = 0, g = 0, rr = 0, a = 255;
            if (r == 1) b = 150, g = 196, rr = 232;
            if (r == 2) b = 60, g = 90, rr = 120;
            if (r == 3) b = 40, g = 70, rr = 130;
            if (r == 0 && !edge) a = 0, bits[x / 8] |= uint8_t(0x80 >> (x % 8));
            pixels.insert(pixels.end(), {b, g, rr, a});
        }
        and_mask.insert(and_mask.end(), bits, bits + 4);
    }
    const uint32_t image_bytes = 40 + uint32_t(pixels.size() + and_mask.size());
    std::vector<uint8_t> out;
    PutU16(&out, 0);
    PutU16(&out, 1);  // an icon
    PutU16(&out, 1);  // one image
    out.insert(out.end(), {uint8_t(size), uint8_t(size), 0, 0});
    PutU16(&out, 1);   // planes
    PutU16(&out, 32);  // bits a pixel
    PutU32(&out, image_bytes);
    PutU32(&out, 6 + 16);
    PutU32(&out, 40);
    PutU32(&out, size);
    PutU32(&out, 2 * size);  // colour and mask rows together
    PutU16(&out, 1);
    PutU16(&out, 32);
    PutU32(&out, 0);  // uncompressed
    PutU32(&out, uint32_t(pixels.size() + and_mask.size()));
    PutU32(&out, 0);
    PutU32(&out, 0);
    PutU32(&out, 0);
    PutU32(&out, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), and_mask.begin(), and_mask.end());
    return out;
}

// --- Writing --------------------------------------------------------------------------------

std::string ErrorLine(const char* what, const std::string& path, int error) {
    return std::string("desert-sample-data: ") + what + " \"" + path +
           "\": " + std::strerror(error);
}

// Writes the whole file; 0 or the errno of the failure (a full disk may only show at close).
int WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            int error = wrote < 0 ? errno : EIO;
            close(fd);
            return error;
        }
        done += size_t(wrote);
    }
    if (close(fd) != 0) return errno;
    return 0;
}

}  // namespace

std::vector<SampleFile> BuildSampleSet() {
    std::vector<SampleFile> files;
    files.push_back({CharacterFile, CharacterBytes()});

    std::vector<uint8_t> positions, normals;
    MeshStreams(BuildArm(), ArmFilePosition, ArmFileNormal, &positions, &normals);
    files.push_back({ArmPositionFile, positions});
    files.push_back({ArmNormalFile, normals});
    positions.clear();
    normals.clear();
    MeshStreams(BuildTerrain(), TerrainFilePosition, TerrainFileNormal, &positions, &normals);
    files.push_back({TerrainPositionFile, positions});
    files.push_back({TerrainNormalFile, normals});

    struct Image {
        const char* name;
        Rgb (*pixel)(int, int);
    };
    const Image images[] = {
        {"skin.tga", SkinPixel},    {"blan.tga", PalePixel},     {"arm.tga", SleevePixel},
        {"briques.tga", SandPixel}, {"gilet.tga", GarmentPixel}, {"blanc.tga", LinenPixel},
    };
    // Each image is one of the names the start-up loads ask for.
    for (const Image& image : images) {
        bool loaded = false;
        for (const TextureLoad& load : TextureLoads)
            loaded = loaded || std::strcmp(load.file_name, image.name) == 0;
        if (!loaded) Fail("image name");
        files.push_back({image.name, Tga(Paint(image.pixel))});
    }
    files.push_back({WaveFile, WaveBytes()});
    files.push_back({CursorFile, IconBytes()});
    if (files.size() != size_t(DataFileCount)) Fail("file count");
    return files;
}

std::string WriteSampleSet(const std::string& folder, const std::vector<SampleFile>& files) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return ErrorLine("cannot create folder", folder, error ? error.value() : errno);
    if (!S_ISDIR(st.st_mode)) return ErrorLine("cannot create folder", folder, ENOTDIR);

    const std::string pid = std::to_string(getpid());
    std::vector<std::string> temporary;
    auto remove_temporary = [&]() {
        for (const std::string& path : temporary) unlink(path.c_str());
    };
    for (const SampleFile& file : files) {
        std::string path = folder + "/." + file.name + ".tmp-" + pid;
        temporary.push_back(path);
        int failure = WriteWhole(path, file.bytes);
        if (failure != 0) {
            remove_temporary();
            return ErrorLine("cannot write", folder + "/" + file.name, failure);
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::string path = folder + "/" + files[i].name;
        if (rename(temporary[i].c_str(), path.c_str()) != 0) {
            int failure = errno;
            remove_temporary();
            return ErrorLine("cannot put in place", path, failure);
        }
    }
    return "";
}
