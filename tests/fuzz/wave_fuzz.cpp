// Fuzzes the wave loader through the sound bank's start-up on the fake sound device. The
// input is the whole "attack1.wav". A start-up either ends in one of the bank's reports or
// leaves every slot holding the body of a data chunk of the file, whose size field it
// matches, the same in all 29 buffers. The reports end the program by design: this target
// links with abort wrapped so that a report during the start-up returns here instead, and
// the files the interrupted loader left open are closed.
#include <setjmp.h>

#include <algorithm>
#include <vector>

#include "sound/sound.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/fake_sound.h"
#include "tests/support/program_state.h"

extern "C" {
[[noreturn]] void __real_abort();
FILE* __real_fopen(const char* name, const char* mode);
FILE* __real_fdopen(int fd, const char* mode);
int __real_fclose(FILE* file);
}

namespace {

bool InStartUp = false;  // abort returns to StartUpEnd while set
jmp_buf StartUpEnd;
std::vector<FILE*> OpenFiles;  // opened during the start-up and not closed yet

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the bytes are the body of a chunk tagged "data" whose size field holds their count.
bool IsDataChunkBody(const std::vector<uint8_t>& bytes, const uint8_t* file, size_t size) {
    for (size_t at = 20; at + bytes.size() <= size; ++at) {
        if (std::memcmp(file + at - 8, "data", 4) == 0 && Le32(file + at - 4) == bytes.size() &&
            std::equal(bytes.begin(), bytes.end(), file + at))
            return true;
    }
    return false;
}

}  // namespace

extern "C" {

[[noreturn]] void __wrap_abort() {
    if (InStartUp) {
        InStartUp = false;
        longjmp(StartUpEnd, 1);
    }
    __real_abort();
}

FILE* __wrap_fopen(const char* name, const char* mode) {
    FILE* file = __real_fopen(name, mode);
    if (InStartUp && file != nullptr) OpenFiles.push_back(file);
    return file;
}

// The data files open as descriptors first (never blocking on a pipe), then as streams.
FILE* __wrap_fdopen(int fd, const char* mode) {
    FILE* file = __real_fdopen(fd, mode);
    if (InStartUp && file != nullptr) OpenFiles.push_back(file);
    return file;
}

int __wrap_fclose(FILE* file) {
    OpenFiles.erase(std::remove(OpenFiles.begin(), OpenFiles.end(), file), OpenFiles.end());
    return __real_fclose(file);
}

int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput("attack1.wav", data, size);
    fake_sound::Reset();
    fake_sound::HasDevice = true;
    ResetSoundBank();

    static int window;
    volatile int ready = 0;
    if (setjmp(StartUpEnd) == 0) {
        InStartUp = true;
        ready = InitSound(reinterpret_cast<WindowHandle>(&window));
        InStartUp = false;
    }
    for (FILE* file : OpenFiles) __real_fclose(file);
    OpenFiles.clear();
    if (ready == 0) {
        FUZZ_CHECK(SoundReady == 0);
        return 0;
    }

    FUZZ_CHECK(SoundReady == 1);
    const std::vector<uint8_t>& samples = SoundTable[0].first_buffer->memory;
    FUZZ_CHECK(IsDataChunkBody(samples, data, size));
    for (const SoundSlot& slot : SoundTable) {
        FUZZ_CHECK(slot.first_buffer->memory == samples);
        FUZZ_CHECK(slot.has_second_buffer == 0 ? slot.second_buffer == nullptr
                                               : slot.second_buffer->memory == samples);
    }
    return 0;
}

}  // extern "C"
