// The sound bank and the wave loader. Every platform call counts as done only when it
// returns exactly SoundOk: a positive code is a failure too. Failures end the program with a
// report of the condition, the file SOUND and a fixed line number; the line numbers are
// passed by hand so that they stay the same whatever happens to this file's layout.
#include "sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

SoundDeviceHandle SoundDevice = nullptr;
SoundBufferHandle PrimaryBuffer = nullptr;
const WaveFormat SoundFormat = {1, 1, 11025, 11025, 1, 8, 0};
SoundSlot SoundTable[ENUM_TOTAL_SOUND_TYPES] = {
    {"attack1.wav", nullptr, nullptr, 0, 0}, {"attack1.wav", nullptr, nullptr, 0, 0},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 0}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
    {"attack1.wav", nullptr, nullptr, 0, 1}, {"attack1.wav", nullptr, nullptr, 0, 1},
};
int32_t SoundReady = 0;
int (*WaveLoader)(const char*, SoundBufferHandle*, int) = LoadWave;

namespace {

constexpr const char* SourceName = "SOUND";  // the file every report names
constexpr uint32_t WaveHeaderBytes = 44;     // the header read before the samples
constexpr uint32_t WaveSizeOffset = 40;      // where the data size sits in the header
constexpr uint32_t SecondaryFlags = SoundBufferControlFrequency | SoundBufferControlPan |
                                    SoundBufferControlVolume | SoundBufferGetCurrentPosition2;

// Ends the program when the condition does not hold, reporting its text, the file and line.
void Check(bool holds, const char* condition, int line) {
    if (holds) return;
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, SourceName, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

int InitSound(WindowHandle window) {
    if (PlatformSoundCreate(nullptr, &SoundDevice, nullptr) != SoundOk) return 0;
    Check(
        PlatformSoundSetCooperativeLevel(SoundDevice, window, SoundCooperativeExclusive) == SoundOk,
        "FALSE", 49);

    SoundBufferDescription primary;
    std::memset(&primary, 0, sizeof primary);
    primary.size = SoundBufferDescriptionSize;
    primary.flags = SoundBufferPrimary;
    primary.buffer_bytes = 0;
    primary.format = nullptr;
    Check(PlatformSoundCreateBuffer(SoundDevice, &primary, &PrimaryBuffer, nullptr) == SoundOk,
          "FALSE", 57);
    Check(PlatformSoundSetFormat(PrimaryBuffer, &SoundFormat) == SoundOk, "FALSE", 58);

    for (SoundSlot& slot : SoundTable) {
        if (slot.has_second_buffer != 0) {
            int ret = WaveLoader(slot.file_name, &slot.first_buffer, 1);
            Check(ret != 0, "ret", 68);
            ret = WaveLoader(slot.file_name, &slot.second_buffer, 1);
            Check(ret != 0, "ret", 73);
        } else {
            int ret = WaveLoader(slot.file_name, &slot.first_buffer, 0);
            Check(ret != 0, "ret", 78);
        }
    }
    SoundReady = 1;
    return 1;
}

int PlaySoundType(sound_type sound) {
    if (SoundReady == 0) return 0;
    Check(sound < ENUM_TOTAL_SOUND_TYPES, "sound_type < ENUM_TOTAL_SOUND_TYPES", 96);
    // No caller passes a negative type; refuse it the same way rather than read before the
    // table.
    Check(sound >= 0, "sound_type >= 0", 95);
    const SoundSlot& slot = SoundTable[sound];

    uint32_t status = 0;
    Check(PlatformSoundGetStatus(slot.first_buffer, &status) == SoundOk, "FALSE", 98);
    if (slot.has_second_buffer != 0 && (status & SoundStatusPlaying) != 0) {
        Check(PlatformSoundPlay(slot.second_buffer, 0, 0, slot.play_flags) == SoundOk, "FALSE",
              103);
    } else {
        Check(PlatformSoundPlay(slot.first_buffer, 0, 0, slot.play_flags) == SoundOk, "FALSE", 108);
    }
    return 1;
}

void StopAllSounds() {
    for (const SoundSlot& slot : SoundTable) {
        Check(PlatformSoundStop(slot.first_buffer) == SoundOk, "FALSE", 120);
        Check(PlatformSoundSetCurrentPosition(slot.first_buffer, 0) == SoundOk, "FALSE", 121);
        if (slot.has_second_buffer != 0) {
            Check(PlatformSoundStop(slot.second_buffer) == SoundOk, "FALSE", 123);
            Check(PlatformSoundSetCurrentPosition(slot.second_buffer, 0) == SoundOk, "FALSE", 124);
        }
    }
}

void ReleaseSoundDevice() {
    PlatformSoundRelease(SoundDevice);
}

int LoadWave(const char* file_name, SoundBufferHandle* out_buffer, int is_static) {
    FILE* fp = PlatformOpenFile(file_name, "rb");
    Check(fp != nullptr, "fp", 152);
    unsigned char header[WaveHeaderBytes];
    size_t ret = std::fread(header, sizeof header, 1, fp);
    Check(ret == 1, "ret == 1", 154);

    const uint32_t data_size =
        uint32_t(header[WaveSizeOffset]) | uint32_t(header[WaveSizeOffset + 1]) << 8 |
        uint32_t(header[WaveSizeOffset + 2]) << 16 | uint32_t(header[WaveSizeOffset + 3]) << 24;

    SoundBufferDescription description;
    std::memset(&description, 0, sizeof description);
    description.size = SoundBufferDescriptionSize;
    description.flags = SecondaryFlags | (is_static != 0 ? SoundBufferStatic : 0);
    description.buffer_bytes = data_size;
    description.reserved = 0;
    description.format = &SoundFormat;
    SoundBufferHandle buffer = nullptr;
    Check(PlatformSoundCreateBuffer(SoundDevice, &description, &buffer, nullptr) == SoundOk,
          "FALSE", 168);

    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    Check(PlatformSoundLock(buffer, 0, data_size, &region1, &length1, &region2, &length2,
                            SoundLockFromWriteCursor) == SoundOk,
          "FALSE", 172);
    // The samples go straight into the buffer's memory, in file order: the first region,
    // then the second, each in one read.
    if (length1 != 0) {
        ret = std::fread(region1, length1, 1, fp);
        Check(ret == 1, "ret == 1", 175);
    }
    if (length2 != 0) {
        ret = std::fread(region2, length2, 1, fp);
        Check(ret == 1, "ret == 1", 179);
    }
    Check(PlatformSoundUnlock(buffer, region1, length1, region2, length2) == SoundOk, "FALSE", 182);
    std::fclose(fp);

    *out_buffer = buffer;
    return 1;
}
