// The cost of one frame's drawing passes against a replay of the very same GL call stream from
// precomputed arrays, on a real GL context under Xvfb. The difference is the passes' own
// per-vertex work (blending, mappings, texture coordinates) on top of what GL costs anyway.
//
// The per-frame GL entry points are wrapped here (the executable's definitions take the place
// of libGL's; each forwards to the real one found with dlsym). Both the passes and the replay
// go through the same wrappers, so the wrapping costs both sides alike. One frame is captured
// through the wrappers, then replayed call for call.
//
// Data: with DESERT_BENCH_DATA naming a folder of data files, the program's own loaders read
// it (the sample set: `desert-sample-data <dir>`); otherwise random meshes of the right sizes.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "tests/support/display.h"

namespace {

// --- Capture -----------------------------------------------------------------------------------

enum class Op : uint8_t {
    Begin,
    End,
    TexCoord,
    Normal,
    Vertex,
    Bind,
    Push,
    Pop,
    Rotate,
    LookAt,
    VertexRun,  // a run of complete vertices: its length in ints, 8 floats each
};

// One frame's stream: the operations in order, their float and double arguments in pools.
struct Stream {
    std::vector<Op> ops;
    std::vector<float> floats;    // TexCoord 2, Normal 3, Vertex 3, Rotate 4
    std::vector<uint32_t> ints;   // Begin mode, Bind name
    std::vector<double> doubles;  // LookAt 9
};

bool Capturing = false;
// Off: the wrappers return without calling GL, leaving the program's own work and the
// replay's array reading alone on the clock.
bool Forwarding = true;
Stream Captured;

// The library's own definition: the next one after ours, else from the library opened by name
// (GLU is left out of the link when nothing but our wrapper names it).
template <typename F>
F Real(const char* name, const char* library = "libGL.so.1") {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
        if (handle != nullptr) symbol = dlsym(handle, name);
    }
    if (symbol == nullptr) {
        std::fprintf(stderr, "render_bench: no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

using BeginFn = void (*)(GLenum);
using VoidFn = void (*)();
using Float2Fn = void (*)(GLfloat, GLfloat);
using Float3Fn = void (*)(GLfloat, GLfloat, GLfloat);
using Float4Fn = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
using BindFn = void (*)(GLenum, GLuint);
using LookAtFn = void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                          GLdouble, GLdouble);

BeginFn RealBegin;
VoidFn RealEnd;
Float2Fn RealTexCoord;
Float3Fn RealNormal;
Float3Fn RealVertex;
BindFn RealBind;
VoidFn RealPush;
VoidFn RealPop;
Float4Fn RealRotate;
LookAtFn RealLookAt;

void FindRealEntryPoints() {
    RealBegin = Real<BeginFn>("glBegin");
    RealEnd = Real<VoidFn>("glEnd");
    RealTexCoord = Real<Float2Fn>("glTexCoord2f");
    RealNormal = Real<Float3Fn>("glNormal3f");
    RealVertex = Real<Float3Fn>("glVertex3f");
    RealBind = Real<BindFn>("glBindTexture");
    RealPush = Real<VoidFn>("glPushMatrix");
    RealPop = Real<VoidFn>("glPopMatrix");
    RealRotate = Real<Float4Fn>("glRotatef");
    RealLookAt = Real<LookAtFn>("gluLookAt", "libGLU.so.1");
}

}  // namespace

extern "C" {

void glBegin(GLenum mode) {
    if (Capturing) {
        Captured.ops.push_back(Op::Begin);
        Captured.ints.push_back(mode);
    }
    if (Forwarding) RealBegin(mode);
}
void glEnd(void) {
    if (Capturing) Captured.ops.push_back(Op::End);
    if (Forwarding) RealEnd();
}
void glTexCoord2f(GLfloat s, GLfloat t) {
    if (Capturing) {
        Captured.ops.push_back(Op::TexCoord);
        Captured.floats.insert(Captured.floats.end(), {s, t});
    }
    if (Forwarding) RealTexCoord(s, t);
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (Capturing) {
        Captured.ops.push_back(Op::Normal);
        Captured.floats.insert(Captured.floats.end(), {x, y, z});
    }
    if (Forwarding) RealNormal(x, y, z);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (Capturing) {
        Captured.ops.push_back(Op::Vertex);
        Captured.floats.insert(Captured.floats.end(), {x, y, z});
    }
    if (Forwarding) RealVertex(x, y, z);
}
void glBindTexture(GLenum target, GLuint name) {
    if (Capturing) {
        Captured.ops.push_back(Op::Bind);
        Captured.ints.push_back(name);
    }
    if (Forwarding) RealBind(target, name);
}
void glPushMatrix(void) {
    if (Capturing) Captured.ops.push_back(Op::Push);
    if (Forwarding) RealPush();
}
void glPopMatrix(void) {
    if (Capturing) Captured.ops.push_back(Op::Pop);
    if (Forwarding) RealPop();
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (Capturing) {
        Captured.ops.push_back(Op::Rotate);
        Captured.floats.insert(Captured.floats.end(), {angle, x, y, z});
    }
    if (Forwarding) RealRotate(angle, x, y, z);
}
void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
               GLdouble ux, GLdouble uy, GLdouble uz) {
    if (Capturing) {
        Captured.ops.push_back(Op::LookAt);
        Captured.doubles.insert(Captured.doubles.end(), {ex, ey, ez, cx, cy, cz, ux, uy, uz});
    }
    if (Forwarding) RealLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
}

}  // extern "C"

namespace {

// Issues a captured stream again through the same entry points, reading only the arrays.
void Replay(const Stream& stream) {
    const float* f = stream.floats.data();
    const uint32_t* i = stream.ints.data();
    const double* d = stream.doubles.data();
    for (Op op : stream.ops) {
        switch (op) {
            case Op::Begin:
                glBegin(*i++);
                break;
            case Op::End:
                glEnd();
                break;
            case Op::TexCoord:
                glTexCoord2f(f[0], f[1]);
                f += 2;
                break;
            case Op::Normal:
                glNormal3f(f[0], f[1], f[2]);
                f += 3;
                break;
            case Op::Vertex:
                glVertex3f(f[0], f[1], f[2]);
                f += 3;
                break;
            case Op::Bind:
                glBindTexture(GL_TEXTURE_2D, *i++);
                break;
            case Op::Push:
                glPushMatrix();
                break;
            case Op::Pop:
                glPopMatrix();
                break;
            case Op::Rotate:
                glRotatef(f[0], f[1], f[2], f[3]);
                f += 4;
                break;
            case Op::LookAt:
                gluLookAt(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]);
                d += 9;
                break;
            case Op::VertexRun:
                for (const float* end = f + 8 * *i++; f != end; f += 8) {
                    glTexCoord2f(f[0], f[1]);
                    glNormal3f(f[2], f[3], f[4]);
                    glVertex3f(f[5], f[6], f[7]);
                }
                break;
        }
    }
}

// The same stream with each run of complete vertices (texture coordinates, normal, position)
// packed into one operation, so that the replay spends as little as it can between calls.
Stream Packed(const Stream& in) {
    Stream out;
    const float* f = in.floats.data();
    const uint32_t* i = in.ints.data();
    const double* d = in.doubles.data();
    static const int floats_of[] = {0, 0, 2, 3, 3, 0, 0, 0, 4, 0, 0};
    for (size_t k = 0; k < in.ops.size();) {
        const auto vertex_at = [&](size_t j) {
            return j + 2 < in.ops.size() && in.ops[j] == Op::TexCoord &&
                   in.ops[j + 1] == Op::Normal && in.ops[j + 2] == Op::Vertex;
        };
        if (vertex_at(k)) {
            uint32_t run = 0;
            for (; vertex_at(k); k += 3, ++run, f += 8)
                out.floats.insert(out.floats.end(), f, f + 8);
            out.ops.push_back(Op::VertexRun);
            out.ints.push_back(run);
            continue;
        }
        const Op op = in.ops[k++];
        out.ops.push_back(op);
        const int n = floats_of[int(op)];
        out.floats.insert(out.floats.end(), f, f + n);
        f += n;
        if (op == Op::Begin || op == Op::Bind) out.ints.push_back(*i++);
        if (op == Op::LookAt) {
            out.doubles.insert(out.doubles.end(), d, d + 9);
            d += 9;
        }
    }
    return out;
}

// --- Context and scene ---------------------------------------------------------------------

SDL_Window* Window = nullptr;
SDL_GLContext Context = nullptr;
const char* DataLabel = "";

bool MakeContext(int width, int height) {
    if (EnsureTestDisplay().empty()) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Window = SDL_CreateWindow("desert-bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (Window == nullptr) return false;
    Context = SDL_GL_CreateContext(Window);
    if (Context == nullptr) return false;
    SDL_GL_MakeCurrent(Window, Context);
    glViewport(0, 0, width, height);
    return true;
}

void DropContext() {
    if (Context != nullptr) SDL_GL_DeleteContext(Context);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Context = nullptr;
    Window = nullptr;
}

void RandomTexture(GLuint name, std::mt19937& random) {
    std::vector<unsigned char> texels(TextureBytes);
    for (unsigned char& texel : texels) texel = static_cast<unsigned char>(random());
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, TextureSide, TextureSide, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Small random triangles around random centres: a picture of plausible fill, not a scene.
void RandomMesh(StaticMesh& mesh, int records, float spread, float size, std::mt19937& random) {
    std::uniform_real_distribution<float> centre(-spread, spread);
    std::uniform_real_distribution<float> offset(-size, size);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int k = 0; k < records; k += 3) {
        const float cx = centre(random), cy = centre(random), cz = centre(random);
        for (int j = k; j < k + 3; ++j) {
            mesh.px[j] = cx + offset(random);
            mesh.py[j] = cy + offset(random);
            mesh.pz[j] = cz + offset(random);
            mesh.nx[j] = unit(random);
            mesh.ny[j] = unit(random);
            mesh.nz[j] = unit(random);
        }
    }
}

void RandomScene() {
    std::mt19937 random(12345);
    RandomMesh(ArmMesh, ArmRecordCount, 40.0f, 3.0f, random);
    RandomMesh(TerrainMesh, TerrainRecordCount, 60.0f, 6.0f, random);
    std::uniform_real_distribution<float> centre(-60.0f, 60.0f);
    std::uniform_real_distribution<float> offset(-6.0f, 6.0f);
    for (int f = 0; f < KeyFrameCapacity; ++f)
        for (int part = 0; part < PartCount; ++part)
            for (int v = 0; v < 3 * PartTriangleCount[part]; ++v) {
                const Vec3 p = {150.0f + centre(random), centre(random), 105.0f + centre(random)};
                CharacterPositions[1][f][part][v] = {p.x + offset(random), p.y, p.z};
                CharacterNormals[1][f][part][v] = {offset(random), offset(random), offset(random)};
                if (f == 0) CharacterPositions[0][0][part][v] = p;
            }
    for (int part = 0; part < PartCount; ++part) {
        Vec3 min = CharacterPositions[0][0][part][0], max = min;
        for (int v = 1; v < 3 * PartTriangleCount[part]; ++v) {
            const Vec3 p = CharacterPositions[0][0][part][v];
            if (p.x > max.x) max.x = p.x;
            if (p.z > max.z) max.z = p.z;
            if (p.x < min.x) min.x = p.x;
            if (p.z < min.z) min.z = p.z;
        }
        PartBoundsMax[part] = max;
        PartBoundsMin[part] = min;
    }
    for (GLuint name : {0u, 22u, 23u, 24u, 25u, 31u, 32u, 33u}) RandomTexture(name, random);
    DataLabel = "random data";
}

void LoadScene() {
    const char* folder = std::getenv("DESERT_BENCH_DATA");
    if (folder != nullptr && *folder != '\0' && chdir(folder) == 0) {
        LoadArmMeshes();
        LoadTerrainMeshes();
        LoadCharacterFrames();
        DataLabel = "data set";
        return;
    }
    RandomScene();
}

void DrawPasses() {
    DrawCharacter();
    DrawArm();
    DrawTerrain();
}

// Both benchmarks time the same frame shell: clear, the passes or their replay, finish (so the
// rasteriser's deferred work lands inside the frame). The argument is the viewport's width
// (height 4:5 of it): the full window, or a small one where rasterising costs next to nothing
// and the vertex side shows.
void SetViewport(const benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    glViewport(0, 0, width, width * 4 / 5);
}

std::vector<unsigned char> FramePixels(const benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 4 / 5;
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// GL operations in one frame: as the passes issue them, or packed for the replay. Every
// benchmark reports the figure it stands for, so that every run carries the same counters
// (the CSV output takes its columns from the first run and refuses runs with others).
double FrameOps(bool packed) {
    Stream saved = Captured;
    Captured = Stream();
    Capturing = true;
    DrawPasses();
    Capturing = false;
    const size_t ops = packed ? Packed(Captured).ops.size() : Captured.ops.size();
    Captured = saved;
    return double(ops);
}

void BM_DrawPasses(benchmark::State& state) {
    SetViewport(state);
    state.counters["ops"] = FrameOps(false);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawPasses();
        glFinish();
    }
    state.SetLabel(DataLabel);
}

void BM_ReplayStream(benchmark::State& state) {
    SetViewport(state);
    // The replay must paint what the passes painted.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Captured = Stream();
    Capturing = true;
    DrawPasses();
    Capturing = false;
    const std::vector<unsigned char> drawn = FramePixels(state);
    Captured = Packed(Captured);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Replay(Captured);
    if (FramePixels(state) != drawn) {
        state.SkipWithError("the replay paints a different picture");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Replay(Captured);
        glFinish();
    }
    state.counters["ops"] = double(Captured.ops.size());
    state.SetLabel(DataLabel);
}

// The same two streams with GL left out: what the passes spend on their own arithmetic and
// array reads against what reading the precomputed stream costs.
void BM_DrawPassesWithoutGl(benchmark::State& state) {
    state.counters["ops"] = FrameOps(false);
    Forwarding = false;
    for (auto _ : state) DrawPasses();
    Forwarding = true;
}

void BM_ReplayStreamWithoutGl(benchmark::State& state) {
    Captured = Stream();
    Capturing = true;
    DrawPasses();
    Capturing = false;
    Captured = Packed(Captured);
    state.counters["ops"] = double(Captured.ops.size());
    Forwarding = false;
    for (auto _ : state) Replay(Captured);
    Forwarding = true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FindRealEntryPoints();
    const int width = 1280;
    const int height = 1024;
    if (!MakeContext(width, height)) {
        std::fprintf(stderr, "render_bench: no GL context on a virtual display\n");
        return 1;
    }
    SetUpSceneState();  // the program's own set-up, without its loaders
    glEnable(GL_TEXTURE_2D);
    LoadScene();
    for (int viewport : {width, 80}) {
        benchmark::RegisterBenchmark("DrawPasses", BM_DrawPasses)
            ->Arg(viewport)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ReplayStream", BM_ReplayStream)
            ->Arg(viewport)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("DrawPassesWithoutGl", BM_DrawPassesWithoutGl)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReplayStreamWithoutGl", BM_ReplayStreamWithoutGl)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropContext();
    return 0;
}
