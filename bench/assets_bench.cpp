// Start-up cost of the asset readers: loading the complete data set (meshes, key frames and
// the eight texture loads into a real GL context) against reading the same files' bytes once
// with one fread each. The data set is random bytes of the real sizes in a private folder;
// the files sit in the page cache for both measurements.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tests/support/display.h"

namespace {

struct DataFile {
    const char* name;
    size_t bytes;  // size of the file
    size_t read;   // bytes the loader takes from it
};

constexpr size_t ArmBytes = size_t(ArmRecordCount) * MeshRecordBytes;
constexpr size_t TerrainBytes = size_t(TerrainRecordCount) * MeshRecordBytes;
constexpr size_t ImageFileBytes = TextureBytes + 18;

// Every file the three loaders read, at its complete size (images with an 18-byte header's
// worth of extra bytes, which the loader takes as pixels and cuts off at the end).
const DataFile DataSet[] = {
    {"arm.3d", ArmBytes, ArmBytes},
    {"armn.3d", ArmBytes, ArmBytes},
    {"terre.3d", TerrainBytes, TerrainBytes},
    {"terren.3d", TerrainBytes, TerrainBytes},
    {"anim.3d", size_t(CharacterFileBytes), size_t(CharacterFileBytes)},
    {"skin.tga", ImageFileBytes, TextureBytes},
    {"blan.tga", ImageFileBytes, TextureBytes},
    {"arm.tga", ImageFileBytes, TextureBytes},
    {"briques.tga", ImageFileBytes, TextureBytes},
    {"gilet.tga", ImageFileBytes, TextureBytes},
    {"blanc.tga", ImageFileBytes, TextureBytes},
};

std::string DataDirectory;
SDL_Window* Window = nullptr;
SDL_GLContext Context = nullptr;

void RemoveDataDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(DataDirectory, ignored);
}

// Writes the data set into a fresh folder and makes it the working directory.
bool PrepareDataSet() {
    char pattern[] = "/tmp/desert-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return false;
    DataDirectory = pattern;
    std::atexit(RemoveDataDirectory);
    std::mt19937 random(12345);
    for (const DataFile& file : DataSet) {
        std::vector<unsigned char> bytes(file.bytes);
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
        FILE* out = std::fopen(file.name, "wb");
        if (out == nullptr) return false;
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (std::fclose(out) != 0 || !written) return false;
    }
    return true;
}

// A current GL context on a hidden window of the test display, so that the texture loads
// cost what they cost in the program.
bool MakeContext() {
    if (EnsureTestDisplay().empty() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    Window = SDL_CreateWindow("desert-bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (Window == nullptr) return false;
    Context = SDL_GL_CreateContext(Window);
    return Context != nullptr && SDL_GL_MakeCurrent(Window, Context) == 0;
}

void LoadAllAssets(benchmark::State& state) {
    for (auto _ : state) {
        LoadArmMeshes();
        LoadTerrainMeshes();
        LoadCharacterFrames();
        glFinish();
        benchmark::DoNotOptimize(ArmMesh.px[0]);
        benchmark::DoNotOptimize(CharacterPositions[1][3][15][0].z);
    }
}

// The eight texture loads alone, to split the total between file reading and GL uploads.
void LoadEightTextures(benchmark::State& state) {
    for (auto _ : state) {
        for (const TextureLoad& load : TextureLoads) LoadTexture(load.file_name, load.texture_name);
        glFinish();
    }
}

// The floor: each file's bytes read once, whole, with one fread (the images' 49,152 bytes).
void ReadBytesOnce(benchmark::State& state) {
    static std::vector<unsigned char> buffer(static_cast<size_t>(CharacterFileBytes));
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const DataFile& file : DataSet) {
            FILE* in = std::fopen(file.name, "rb");
            if (in == nullptr) {
                state.SkipWithError("data file missing");
                return;
            }
            total += std::fread(buffer.data(), 1, file.read, in);
            std::fclose(in);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["bytes"] = double(total);
}

}  // namespace

int main(int argc, char** argv) {
    if (!PrepareDataSet()) {
        std::fprintf(stderr, "cannot write the data set\n");
        return 1;
    }
    if (!MakeContext()) {
        std::fprintf(stderr, "no GL context on the test display: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::RegisterBenchmark("LoadAllAssets", LoadAllAssets)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadEightTextures", LoadEightTextures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadBytesOnce", ReadBytesOnce)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_GL_DeleteContext(Context);
    SDL_DestroyWindow(Window);
    return 0;
}
