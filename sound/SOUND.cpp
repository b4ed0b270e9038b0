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
constexpr uint32_t SecondaryFlags = SoundBufferControlFrequency | SoundBufferControlPan |
                                    SoundBufferControlVolume | SoundBufferGetCurrentPosition2;

// Ends the program when the condition does not hold, reporting its text, the file and line.
void Check(bool holds, const char* condition, int line) {
    if (holds) return;
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, SourceName, line);
    std::fflush(stderr);
    std::abort();
}

// What the chunk walk found in a wave file.
struct WaveLayout {
    uint32_t data_size;   // the data chunk's size field
    uint64_t bytes_left;  // the file's bytes from the first sample on
    bool has_format;      // a format chunk of at least 16 bytes came before the data
    uint16_t format_tag;  // its fields, when has_format
    uint16_t channels;
    uint32_t samples_per_sec;
    uint16_t bits_per_sample;
};

constexpr int MaxWaveChunks = 256;  // chunks looked at before the data chunk at most

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the RIFF chunks from byte 12 to the data chunk and leaves the file at its first
// sample. A chunk's body is followed by a pad byte when its size is odd. False when the file
// is no RIFF WAVE file, a chunk runs past the file's end, or no data chunk comes within
// MaxWaveChunks chunks. `header` holds the file's first WaveHeaderBytes bytes.
bool FindWaveData(FILE* fp, const unsigned char* header, WaveLayout* layout) {
    *layout = WaveLayout{};
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    if (std::fseek(fp, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(fp);
    if (end < 0) return false;
    uint64_t at = 12;
    if (std::fseek(fp, long(at), SEEK_SET) != 0) return false;
    for (int chunk = 0; chunk < MaxWaveChunks; ++chunk) {
        unsigned char head[8];
        if (std::fread(head, sizeof head, 1, fp) != 1) return false;
        at += sizeof head;
        const uint32_t size = Le32(head + 4);
        const uint64_t left = uint64_t(end) - at;
        if (std::memcmp(head, "data", 4) == 0) {
            layout->data_size = size;
            layout->bytes_left = left;
            return true;
        }
        const uint64_t body = uint64_t(size) + (size & 1u);
        if (body > left) return false;
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
            unsigned char format[16];
            if (std::fread(format, sizeof format, 1, fp) != 1) return false;
            layout->has_format = true;
            layout->format_tag = Le16(format);
            layout->channels = Le16(format + 2);
            layout->samples_per_sec = Le32(format + 4);
            layout->bits_per_sample = Le16(format + 14);
            if (std::fseek(fp, long(body - sizeof format), SEEK_CUR) != 0) return false;
        } else if (std::fseek(fp, long(body), SEEK_CUR) != 0) {
            return false;
        }
        at += body;
    }
    return false;
}

// The name of the file whose other format was reported last: the bank loads one file for
// every buffer, and says so once.
char ReportedFormatOf[256] = "";

// One standard-error line when the file's samples are not in the bank's one format: they
// are loaded and played as that format all the same.
void ReportOtherFormat(const char* file_name, const WaveLayout& layout) {
    if (layout.format_tag == SoundFormat.format_tag && layout.channels == SoundFormat.channels &&
        layout.bits_per_sample == SoundFormat.bits_per_sample &&
        layout.samples_per_sec == SoundFormat.samples_per_sec)
        return;
    if (std::strncmp(ReportedFormatOf, file_name, sizeof ReportedFormatOf) == 0) return;
    std::snprintf(ReportedFormatOf, sizeof ReportedFormatOf, "%s", file_name);
    std::fprintf(stderr,
                 "%s: wave format %u with %u channel(s) of %u bits at %u Hz; the sound bank "
                 "plays it as format %u with %u channel(s) of %u bits at %u Hz\n",
                 file_name, unsigned(layout.format_tag), unsigned(layout.channels),
                 unsigned(layout.bits_per_sample), unsigned(layout.samples_per_sec),
                 unsigned(SoundFormat.format_tag), unsigned(SoundFormat.channels),
                 unsigned(SoundFormat.bits_per_sample), unsigned(SoundFormat.samples_per_sec));
    std::fflush(stderr);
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

    // The samples follow the data chunk's header: at byte 44 in a plain file, later when
    // other chunks come first. A chunk list that leads to no data chunk is a bad header.
    WaveLayout layout;
    Check(FindWaveData(fp, header, &layout), "ret == 1", 154);
    const uint32_t data_size = layout.data_size;
    if (layout.has_format) ReportOtherFormat(file_name, layout);
    // A header may claim more than the file holds: such a file ends before the buffer is
    // full, and is reported so before a buffer of the claimed size is made.
    Check(data_size <= layout.bytes_left, "ret == 1", 175);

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
