/*
 * Builds 8-bit mono 11025 Hz test waves and other RIFF files byte by byte with little-endian
 * helpers, reads files back, and finds known samples in a captured recording. ReadCapture walks a
 * capture's chunks to produce a mono float stream and its rate, Resample brings the known 8-bit
 * samples to that rate, and FindCopies slides a normalised correlation along the capture to find
 * where copies start. Gains and Rms then measure levels over a chosen span. No state is kept
 * between calls.
 */
#include "tests/sound/wave_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace wave_check {

namespace {

// Low byte first, as RIFF requires; only the low 16 bits of v are used, so 0x1234 appends 0x34
// then 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Two halves, low half first: 11025 (0x2B11) becomes the bytes 11 2B 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Reads without bounds checks: the caller must make sure 2 bytes (4 for Get32) lie inside the
// buffer.
uint32_t Get16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

}  // namespace

// Deterministic: the same count and seed always give the same bytes.
std::vector<uint8_t> NoiseSamples(size_t count, uint32_t seed) {
    std::vector<uint8_t> samples(count);
    // The offset of one makes seed 0 start from state 1 rather than 0.
    uint32_t state = seed * 2654435761u + 1;
    double a = 0.0, b = 0.0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits of the state as a fraction in [0, 1), shifted to [-0.5, 0.5).
        const double white = double(state >> 8) / double(1u << 24) - 0.5;
        // Two one-pole low passes keep the noise well under the 5.5 kHz limit of 11025 Hz.
        a += 0.45 * (white - a);
        // The second pole filters the first pole's output, so b is smoothed twice.
        b += 0.45 * (a - b);
        // Each pole step is a weighted average of values within ±0.5, so b stays within ±0.5 and v
        // lies between 53 and 203, inside the clamp's 1..255.
        const long v = std::lround(128.0 + 150.0 * b);
        samples[i] = uint8_t(std::clamp(v, 1L, 255L));
    }
    return samples;
}

std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples, int64_t data_size) {
    // A negative data_size means the real sample count; a given size only changes the data chunk's
    // header field, and all samples are still written.
    const uint32_t size = data_size < 0 ? uint32_t(samples.size()) : uint32_t(data_size);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // 36 counts "WAVE", the 24-byte fmt chunk and the 8-byte data header; this uses the real
    // sample count even when data_size overrides the data field.
    Put32(out, uint32_t(36 + samples.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);      // PCM
    Put16(out, 1);      // mono
    Put32(out, 11025);  // samples a second
    Put32(out, 11025);  // bytes a second
    Put16(out, 1);      // block
    Put16(out, 8);      // bits
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, size);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// Each chunk's header size may be overridden to build malformed files, but its whole body is
// always written.
std::vector<uint8_t> RiffWave(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        Put32(body, chunk.size < 0 ? uint32_t(chunk.body.size()) : uint32_t(chunk.size));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // Padding follows the body's real size, not the claimed one; the pad byte is counted in
        // the RIFF size but not in the chunk's size.
        if (chunk.body.size() % 2 != 0) body.push_back(0);
    }
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // Everything after this field: a single 16-byte fmt chunk gives 4 + 8 + 16 = 28.
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> FormatBody(uint16_t channels, uint32_t rate, uint16_t bits,
                                uint16_t format_tag) {
    // Two channels of 16 bits give a block of 4 and, at 44100 Hz, a byte rate of 176400.
    const uint16_t block = uint16_t(channels * bits / 8);
    std::vector<uint8_t> out;
    Put16(out, format_tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * block);
    Put16(out, block);
    Put16(out, bits);
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector writes nothing but still creates or truncates the file.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, f) == 1;
    // fclose is checked too, since buffered write errors can show only when the file is closed.
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    uint8_t chunk[65536];
    size_t n;
    // A read error ends the loop like end of file, so the bytes read so far are returned.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// Chunks are walked from offset 12; the fmt values are remembered until the data chunk, so fmt
// must come before data. rate is written only when a fmt chunk is found.
bool ReadCapture(const std::string& path, std::vector<float>* samples, int* rate) {
    const std::vector<uint8_t> file = ReadFile(path);
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    uint32_t tag = 0, channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint8_t* chunk = file.data() + at;
        const uint32_t size = Get32(chunk + 4);
        // The fmt chunk is used only when its 16 core bytes are present in the file.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + 8 + 16 <= file.size()) {
            tag = Get16(chunk + 8);
            channels = Get16(chunk + 10);
            *rate = int(Get32(chunk + 12));
            bits = Get16(chunk + 22);
            // For the extensible tag the real format is the first two bytes of the sub-format, 24
            // bytes into the chunk body.
            if (tag == 0xFFFE && size >= 40) tag = Get16(chunk + 8 + 24);  // sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only tag 1 (integer PCM) or tag 3 (float) is read.
            if (channels == 0 || (tag != 1 && tag != 3)) return false;
            size_t end = file.size();
            // A size of zero or one running past the file means reading to the end of the file.
            if (size != 0 && at + 8 + size <= file.size()) end = at + 8 + size;
            // Bits that are not a multiple of 8 give 4 / 8 = 0 bytes, hence a zero frame and
            // false.
            const size_t bytes = bits / 8, frame = bytes * channels;
            if (frame == 0) return false;
            samples->clear();
            // A trailing partial frame is dropped.
            for (size_t p = at + 8; p + frame <= end; p += frame) {
                double sum = 0.0;
                for (uint32_t c = 0; c < channels; ++c) {
                    const uint8_t* s = file.data() + p + c * bytes;
                    // Tag 3 is treated as float only at 32 bits; at any other size it falls
                    // through to the integer branches.
                    if (tag == 3 && bits == 32) {
                        float f;
                        std::memcpy(&f, s, 4);
                        sum += f;
                    } else if (bits == 16) {
                        sum += int16_t(Get16(s)) / 32768.0;
                    } else if (bits == 8) {
                        // Unsigned 8-bit: 0 maps to -1, 128 to 0 and 255 to about 0.992.
                        sum += (s[0] - 128) / 128.0;
                    } else {
                        return false;
                    }
                }
                // Channels are averaged: stereo 0.5 and -0.5 give 0.
                samples->push_back(float(sum / channels));
            }
            return true;
        }
        // Skips the body and, for an odd size, its pad byte.
        at += 8 + size + (size & 1);
    }
    // Reached when no data chunk is found.
    return false;
}

std::vector<float> Resample(const std::vector<uint8_t>& samples, int rate) {
    std::vector<float> out;
    if (samples.empty()) return out;
    // Source samples per output sample: at 44100 Hz the step is 0.25, so each source sample yields
    // about four outputs.
    const double step = 11025.0 / rate;
    // Three samples at 22050 Hz (step 0.5) give outputs at t = 0, 0.5, 1, 1.5 and 2.
    for (double t = 0.0; t <= double(samples.size() - 1); t += step) {
        const size_t i = size_t(t);
        const double f = t - double(i);
        const double a = (samples[i] - 128) / 128.0;
        // The last sample has no neighbour and holds its value.
        const double b = i + 1 < samples.size() ? (samples[i + 1] - 128) / 128.0 : a;
        out.push_back(float(a + (b - a) * f));
    }
    return out;
}

std::vector<Copy> FindCopies(const std::vector<float>& capture, const std::vector<float>& expected,
                             double threshold, size_t window) {
    std::vector<Copy> copies;
    // The window is capped at the expected signal's length.
    window = std::min(window, expected.size());
    if (window == 0 || capture.size() < window) return copies;
    double expected_energy = 0.0;
    // Energy of only the first window of the expected signal, the part each lag is compared with.
    for (size_t i = 0; i < window; ++i) expected_energy += double(expected[i]) * expected[i];
    // Every start where a whole window fits: a capture of 10000 samples with a window of 2048
    // gives 7953 lags.
    const size_t lags = capture.size() - window + 1;
    std::vector<double> r(lags, 0.0);
    double energy = 0.0;
    for (size_t i = 0; i < window; ++i) energy += double(capture[i]) * capture[i];
    for (size_t lag = 0; lag < lags; ++lag) {
        if (lag > 0) {
            // A sliding sum adds the sample entering the window and drops the one leaving, instead
            // of summing the window again at each lag.
            energy += double(capture[lag + window - 1]) * capture[lag + window - 1] -
                      double(capture[lag - 1]) * capture[lag - 1];
        }
        // Near-silent lags keep r = 0 and skip the division.
        if (energy * expected_energy <= 1e-12) continue;
        double dot = 0.0;
        for (size_t i = 0; i < window; ++i) dot += double(capture[lag + i]) * expected[i];
        r[lag] = dot / std::sqrt(energy * expected_energy);
    }
    std::vector<size_t> order(lags);
    for (size_t i = 0; i < lags; ++i) order[i] = i;
    // Lags in order of falling correlation, so the greedy pass below takes the strongest peaks
    // first.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return r[a] > r[b]; });
    std::vector<size_t> starts;
    for (size_t lag : order) {
        // The list is sorted, so the first lag below threshold ends the search.
        if (r[lag] < threshold) break;
        bool apart = true;
        // A lag is accepted only when it is at least a window from every start already taken, so
        // the high correlations next to a peak do not count as extra copies.
        for (size_t s : starts) apart = apart && (lag > s ? lag - s : s - lag) >= window;
        if (apart) starts.push_back(lag);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t at : starts) {
        // The final score uses the whole expected signal, cut short when the copy runs past the
        // end of the capture.
        const size_t n = std::min(expected.size(), capture.size() - at);
        double dot = 0.0, ec = 0.0, ee = 0.0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(capture[at + i]) * expected[i];
            ec += double(capture[at + i]) * capture[at + i];
            ee += double(expected[i]) * expected[i];
        }
        // A correlation of 0 when either side is silent over the span.
        copies.push_back(Copy{at, ec * ee > 0.0 ? dot / std::sqrt(ec * ee) : 0.0});
    }
    return copies;
}

// Solves the normal equations M g = v, where M[a][b] sums basis a times basis b and v[a] sums
// basis a times the capture.
std::vector<double> Gains(const std::vector<float>& capture, const std::vector<float>& expected,
                          const std::vector<size_t>& starts, size_t from, size_t count) {
    const size_t k = starts.size();
    double m[2][2] = {{0, 0}, {0, 0}}, v[2] = {0, 0};
    // The expected signal shifted to its copy's start, zero outside it.
    auto basis = [&](size_t copy, size_t i) {
        return i >= starts[copy] && i - starts[copy] < expected.size()
                   ? double(expected[i - starts[copy]])
                   : 0.0;
    };
    // The span is clipped at the end of the capture.
    for (size_t i = from; i < from + count && i < capture.size(); ++i) {
        for (size_t a = 0; a < k; ++a) {
            v[a] += basis(a, i) * capture[i];
            for (size_t b = 0; b < k; ++b) m[a][b] += basis(a, i) * basis(b, i);
        }
    }
    // A capture that is exactly 0.5 times a single copy gives v = 0.5 m, so the gain is 0.5.
    if (k == 1) return {m[0][0] > 0.0 ? v[0] / m[0][0] : 0.0};
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // Cramer's rule; a singular matrix, for example two copies with the same start or no overlap
    // with the span, gives zeros, and no starts give an empty result.
    if (k != 2 || det == 0.0) return std::vector<double>(k, 0.0);
    return {(v[0] * m[1][1] - v[1] * m[0][1]) / det, (m[0][0] * v[1] - m[1][0] * v[0]) / det};
}

// The span is clipped at the end of the capture; an empty span gives 0.
double Rms(const std::vector<float>& capture, size_t from, size_t count) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i < capture.size() && i < from + count; ++i, ++n)
        sum += double(capture[i]) * capture[i];
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

}  // namespace wave_check
