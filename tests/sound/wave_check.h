// Test helpers for sound: making wave files with known samples, and finding those samples
// again, resampled and mixed, in the output OpenAL Soft's file writer captured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wave_check {

// Band-limited noise as unsigned 8-bit samples around 128: every copy of it stands out
// sharply in a cross-correlation, and linear resampling barely changes it.
std::vector<uint8_t> NoiseSamples(size_t count, uint32_t seed);
// A wave file: the canonical 44-byte header (8-bit mono 11025 Hz PCM, data size = the
// samples' count unless given) followed by the samples.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples, int64_t data_size = -1);
// One chunk of a RIFF file: its four-letter id, its body, and the size its header claims
// (the body's size unless given). A body of odd size is followed by a pad byte.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    int64_t size = -1;
};
// "RIFF", the size of what follows, "WAVE", then the chunks in order.
std::vector<uint8_t> RiffWave(const std::vector<Chunk>& chunks);
// The 16-byte body of a format chunk: PCM tag (unless given), channels, rate, bits, with the
// byte rate and block size that follow from them.
std::vector<uint8_t> FormatBody(uint16_t channels, uint32_t rate, uint16_t bits,
                                uint16_t format_tag = 1);
// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file, empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);

// A captured file as mono floats (channels averaged) and its sample rate. Takes the data
// chunk up to the end of the file when its size field was never completed. False when the
// file is no PCM (8/16-bit) or float wave file.
bool ReadCapture(const std::string& path, std::vector<float>* samples, int* rate);
// The 8-bit samples at 11025 Hz as floats at another rate (linear interpolation).
std::vector<float> Resample(const std::vector<uint8_t>& samples, int rate);

// Where a copy of the expected signal starts in the capture, and how well it matches there.
struct Copy {
    size_t at;           // capture sample where the copy begins
    double correlation;  // normalised correlation over the whole expected signal, -1..1
};
// The copies of `expected` in `capture`: the peaks of the normalised cross-correlation of
// the signal's first `window` samples that reach `threshold`, at least `window` samples
// apart, in capture order.
std::vector<Copy> FindCopies(const std::vector<float>& capture, const std::vector<float>& expected,
                             double threshold, size_t window = 2048);
// The least-squares gains g of copies of `expected` starting at the given capture samples,
// so that sum g[k] * expected[i - starts[k]] best matches capture[i] over [from, from + count).
// One or two copies.
std::vector<double> Gains(const std::vector<float>& capture, const std::vector<float>& expected,
                          const std::vector<size_t>& starts, size_t from, size_t count);
// Root mean square of capture samples [from, from + count).
double Rms(const std::vector<float>& capture, size_t from, size_t count);

}  // namespace wave_check
