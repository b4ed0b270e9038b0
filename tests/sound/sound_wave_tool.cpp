// A command-line helper for the end-to-end sound tests.
//   sound_wave_tool make FILE SECONDS SEED   writes a wave file of known 8-bit noise
//   sound_wave_tool check CAPTURE WAVE       finds the wave file's samples in the captured
//                                            output; exit 0 when at least one copy matches
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sound/wave_check.h"

namespace {

int Make(const char* path, double seconds, uint32_t seed) {
    const auto samples = wave_check::NoiseSamples(size_t(seconds * 11025.0), seed);
    if (!wave_check::WriteFile(path, wave_check::WaveFile(samples))) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 2;
    }
    return 0;
}

int Check(const char* capture_path, const char* wave_path) {
    std::vector<float> capture;
    int rate = 0;
    if (!wave_check::ReadCapture(capture_path, &capture, &rate)) {
        std::fprintf(stderr, "%s: no captured wave output\n", capture_path);
        return 2;
    }
    const std::vector<uint8_t> wave = wave_check::ReadFile(wave_path);
    if (wave.size() < 44) {
        std::fprintf(stderr, "%s: not a wave file\n", wave_path);
        return 2;
    }
    const std::vector<uint8_t> samples(wave.begin() + 44, wave.end());
    const std::vector<float> expected = wave_check::Resample(samples, rate);
    const auto copies = wave_check::FindCopies(capture, expected, 0.5);
    std::printf("captured %.2f s at %d Hz, rms %.4f; %zu copies\n", double(capture.size()) / rate,
                rate, wave_check::Rms(capture, 0, capture.size()), copies.size());
    double best = 0.0;
    for (const auto& copy : copies) {
        std::printf("  at %.3f s, correlation %.3f\n", double(copy.at) / rate, copy.correlation);
        if (copy.correlation > best) best = copy.correlation;
    }
    return best >= 0.8 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 5)
        return Make(argv[2], std::atof(argv[3]), uint32_t(std::atoi(argv[4])));
    if (command == "check" && argc == 4) return Check(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s make FILE SECONDS SEED | check CAPTURE WAVE\n", argv[0]);
    return 2;
}
