// sound_start FOLDER: starts the sound bank on the OpenAL backend with FOLDER as working
// directory, as the viewer's start-up does, and prints how long that took and the process's
// peak resident memory (VmHWM) before and after. Exit status 0 when the bank became ready.
// Driven by bench/sound_start_memory.sh.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "sound/sound.h"

namespace {

// The process's peak resident memory so far in KiB, from /proc/self/status; -1 if unknown.
long PeakKib() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) std::sscanf(line + 6, "%ld", &kib);
    std::fclose(status);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_start FOLDER\n");
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    static int window;  // the OpenAL backend only needs some window
    const long before = PeakKib();
    const auto start = std::chrono::steady_clock::now();
    const int ready = InitSound(reinterpret_cast<WindowHandle>(&window));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const long after = PeakKib();
    std::printf("start_seconds=%.3f peak_kib_before=%ld peak_kib=%ld ready=%d\n", took.count(),
                before, after, ready);
    return ready == 1 ? 0 : 1;
}
