// The sound device on OpenAL Soft, which mixes, resamples and plays. A secondary buffer is
// one OpenAL source with one OpenAL buffer of its own, plus a host-side copy of the samples
// that Lock hands out and Unlock uploads. The primary buffer only holds a format: OpenAL
// mixes every source to the device's own output format.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

struct PlatformSoundBuffer {
    PlatformSoundDevice* device;  // owner; null once the device is released
    bool primary;
    ALuint source;   // secondary buffers only
    ALuint samples;  // the OpenAL buffer attached to the source
    ALenum al_format;
    WaveFormat format;
    uint32_t flags;
    std::vector<unsigned char> memory;  // what Lock hands out; the source plays its upload
    uint32_t pending_position;          // where the next play starts while the source is not paused
    bool locked;
    void* lock_region1;
    uint32_t lock_length1;
    void* lock_region2;
    uint32_t lock_length2;
};

struct PlatformSoundDevice {
    ALCdevice* device;
    ALCcontext* context;
    uint32_t references;
    bool cooperative;
    std::vector<PlatformSoundBuffer*> buffers;  // records stay allocated for stale handles
};

// Splits every later lock range after this many bytes, when it fits in one stretch of memory
// (0: no split). Tests call it to reach the second-region path with the real device.
void PlatformSoundSplitLocksForTests(uint32_t first_region_bytes);

namespace {

uint32_t LockSplit = 0;
PlatformSoundDevice* OpenDevice = nullptr;  // closed at exit if still open

void Use(const PlatformSoundDevice* device) {
    if (alcGetCurrentContext() != device->context) alcMakeContextCurrent(device->context);
}

bool Usable(const PlatformSoundBuffer* buffer) {
    return buffer != nullptr && buffer->device != nullptr;
}

bool Secondary(const PlatformSoundBuffer* buffer) {
    return Usable(buffer) && !buffer->primary;
}

// The OpenAL format for PCM of 1 or 2 channels of 8 or 16 bits, or 0 if there is none.
ALenum AlFormat(const WaveFormat* format) {
    if (format == nullptr || format->format_tag != 1) return 0;
    if (format->samples_per_sec < 100 || format->samples_per_sec > 200000) return 0;
    if (format->block_align != format->channels * format->bits_per_sample / 8) return 0;
    if (format->channels == 1 && format->bits_per_sample == 8) return AL_FORMAT_MONO8;
    if (format->channels == 1 && format->bits_per_sample == 16) return AL_FORMAT_MONO16;
    if (format->channels == 2 && format->bits_per_sample == 8) return AL_FORMAT_STEREO8;
    if (format->channels == 2 && format->bits_per_sample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

ALint SourceState(const PlatformSoundBuffer* buffer) {
    ALint state = AL_INITIAL;
    alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
    return state;
}

uint32_t PlayPosition(const PlatformSoundBuffer* buffer) {
    ALint state = SourceState(buffer);
    if (state != AL_PLAYING && state != AL_PAUSED) return buffer->pending_position;
    ALint offset = 0;
    alGetSourcei(buffer->source, AL_BYTE_OFFSET, &offset);
    return offset < 0 ? 0 : uint32_t(offset);
}

void FreeBuffer(PlatformSoundBuffer* buffer) {
    if (!buffer->primary) {
        alSourceStop(buffer->source);
        alSourcei(buffer->source, AL_BUFFER, 0);
        alDeleteSources(1, &buffer->source);
        alDeleteBuffers(1, &buffer->samples);
    }
    buffer->memory.clear();
    buffer->memory.shrink_to_fit();
    buffer->device = nullptr;
}

void CloseDevice(PlatformSoundDevice* device) {
    Use(device);
    for (PlatformSoundBuffer* buffer : device->buffers) FreeBuffer(buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
    alcCloseDevice(device->device);
    device->context = nullptr;
    device->device = nullptr;
    if (OpenDevice == device) OpenDevice = nullptr;
}

// The process gives its device back when it ends, as an operating system would: OpenAL Soft
// finishes its output (a file writer completes its file) only when the device is closed.
void CloseAtExit() {
    if (OpenDevice != nullptr) CloseDevice(OpenDevice);
}

}  // namespace

void PlatformSoundSplitLocksForTests(uint32_t first_region_bytes) {
    LockSplit = first_region_bytes;
}

SoundResult PlatformSoundCreate(const void* device_id, SoundDeviceHandle* device, void* outer) {
    if (device == nullptr) return SoundErrorInvalidParam;
    *device = nullptr;
    if (device_id != nullptr || outer != nullptr) return SoundErrorInvalidParam;
    ALCdevice* al_device = alcOpenDevice(nullptr);
    if (al_device == nullptr) return SoundErrorNoDriver;
    ALCcontext* context = alcCreateContext(al_device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(al_device);
        return SoundErrorNoDriver;
    }
    alcMakeContextCurrent(context);
    auto* record = new PlatformSoundDevice{al_device, context, 1, false, {}};
    if (OpenDevice == nullptr) {
        static bool registered = false;
        if (!registered) registered = std::atexit(CloseAtExit) == 0;
        OpenDevice = record;
    }
    *device = record;
    return SoundOk;
}

SoundResult PlatformSoundSetCooperativeLevel(SoundDeviceHandle device, WindowHandle window,
                                             uint32_t level) {
    if (device == nullptr || device->device == nullptr) return SoundErrorInvalidParam;
    if (window == nullptr || level < 1 || level > 4) return SoundErrorInvalidParam;
    device->cooperative = true;
    return SoundOk;
}

SoundResult PlatformSoundCreateBuffer(SoundDeviceHandle device,
                                      const SoundBufferDescription* description,
                                      SoundBufferHandle* buffer, void* outer) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    *buffer = nullptr;
    if (device == nullptr || device->device == nullptr || description == nullptr ||
        outer != nullptr || description->size != SoundBufferDescriptionSize ||
        description->reserved != 0)
        return SoundErrorInvalidParam;
    // Buffers are made only once the program has said how it shares the device.
    if (!device->cooperative) return SoundErrorGeneric;

    auto* record = new PlatformSoundBuffer{};
    record->device = device;
    record->flags = description->flags;
    if ((description->flags & SoundBufferPrimary) != 0) {
        if (description->buffer_bytes != 0 || description->format != nullptr) {
            delete record;
            return SoundErrorInvalidParam;
        }
        record->primary = true;
        record->format = WaveFormat{1, 2, 22050, 88200, 4, 16, 0};
    } else {
        const uint32_t bytes = description->buffer_bytes;
        const ALenum al_format = AlFormat(description->format);
        if (al_format == 0 || bytes < SoundBufferMinBytes || bytes > SoundBufferMaxBytes ||
            bytes % description->format->block_align != 0) {
            delete record;
            return SoundErrorInvalidParam;
        }
        Use(device);
        alGetError();
        alGenSources(1, &record->source);
        if (alGetError() != AL_NO_ERROR) {
            delete record;
            return SoundErrorGeneric;
        }
        alGenBuffers(1, &record->samples);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &record->source);
            delete record;
            return SoundErrorGeneric;
        }
        record->al_format = al_format;
        record->format = *description->format;
        // A new buffer holds silence until it is written: 0x80 for unsigned 8-bit samples.
        record->memory.assign(bytes, description->format->bits_per_sample == 8 ? 0x80 : 0);
        alBufferData(record->samples, al_format, record->memory.data(), ALsizei(bytes),
                     ALsizei(record->format.samples_per_sec));
        alSourcei(record->source, AL_BUFFER, ALint(record->samples));
        alSourcei(record->source, AL_SOURCE_RELATIVE, AL_TRUE);  // heard as is, not placed
        if (alGetError() != AL_NO_ERROR) {
            FreeBuffer(record);
            delete record;
            return SoundErrorGeneric;
        }
    }
    device->buffers.push_back(record);
    *buffer = record;
    return SoundOk;
}

SoundResult PlatformSoundSetFormat(SoundBufferHandle buffer, const WaveFormat* format) {
    if (!Usable(buffer) || AlFormat(format) == 0) return SoundErrorInvalidParam;
    // A secondary buffer keeps the format it was made with.
    if (!buffer->primary) return SoundErrorGeneric;
    buffer->format = *format;
    return SoundOk;
}

SoundResult PlatformSoundGetStatus(SoundBufferHandle buffer, uint32_t* status) {
    if (!Usable(buffer) || status == nullptr) return SoundErrorInvalidParam;
    *status = 0;
    if (buffer->primary) return SoundOk;
    Use(buffer->device);
    if (SourceState(buffer) == AL_PLAYING) {
        ALint looping = AL_FALSE;
        alGetSourcei(buffer->source, AL_LOOPING, &looping);
        *status = SoundStatusPlaying | (looping == AL_TRUE ? SoundStatusLooping : 0);
    }
    return SoundOk;
}

SoundResult PlatformSoundPlay(SoundBufferHandle buffer, uint32_t reserved, uint32_t priority,
                              uint32_t flags) {
    if (!Usable(buffer) || reserved != 0) return SoundErrorInvalidParam;
    (void)priority;
    if (buffer->primary) return SoundOk;  // the mix runs while the device is open
    Use(buffer->device);
    alSourcei(buffer->source, AL_LOOPING, (flags & SoundPlayLooping) != 0 ? AL_TRUE : AL_FALSE);
    const ALint state = SourceState(buffer);
    if (state == AL_PLAYING) return SoundOk;  // goes on where it is
    if (state != AL_PAUSED) {
        // OpenAL keeps an offset given to a source that is not playing for its next start.
        alSourcei(buffer->source, AL_BYTE_OFFSET, ALint(buffer->pending_position));
        buffer->pending_position = 0;
    }
    alGetError();
    alSourcePlay(buffer->source);
    return alGetError() == AL_NO_ERROR ? SoundOk : SoundErrorGeneric;
}

SoundResult PlatformSoundStop(SoundBufferHandle buffer) {
    if (!Usable(buffer)) return SoundErrorInvalidParam;
    if (buffer->primary) return SoundOk;
    Use(buffer->device);
    if (SourceState(buffer) == AL_PLAYING) alSourcePause(buffer->source);
    return SoundOk;
}

SoundResult PlatformSoundSetCurrentPosition(SoundBufferHandle buffer, uint32_t position) {
    if (!Usable(buffer)) return SoundErrorInvalidParam;
    if (buffer->primary) return SoundErrorGeneric;
    if (position >= buffer->memory.size()) return SoundErrorInvalidParam;
    position -= position % buffer->format.block_align;
    Use(buffer->device);
    const ALint state = SourceState(buffer);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcei(buffer->source, AL_BYTE_OFFSET, ALint(position));
    } else {
        buffer->pending_position = position;
    }
    return SoundOk;
}

SoundResult PlatformSoundGetCurrentPosition(SoundBufferHandle buffer, uint32_t* play,
                                            uint32_t* write) {
    if (!Secondary(buffer)) return SoundErrorInvalidParam;
    Use(buffer->device);
    const uint32_t position = PlayPosition(buffer);
    if (play != nullptr) *play = position;
    // The samples are uploaded whole on Unlock, so writing may begin right at the play position.
    if (write != nullptr) *write = position;
    return SoundOk;
}

SoundResult PlatformSoundLock(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes,
                              void** region1, uint32_t* length1, void** region2, uint32_t* length2,
                              uint32_t flags) {
    if (!Secondary(buffer) || region1 == nullptr || length1 == nullptr)
        return SoundErrorInvalidParam;
    const uint32_t size = uint32_t(buffer->memory.size());
    if (buffer->locked) return SoundErrorGeneric;
    if (bytes == 0 || bytes > size) return SoundErrorInvalidParam;
    if ((flags & SoundLockFromWriteCursor) != 0) {
        Use(buffer->device);
        offset = PlayPosition(buffer);
    }
    if (offset >= size) return SoundErrorInvalidParam;

    // The range runs from the offset and wraps to the buffer's start.
    uint32_t first = bytes < size - offset ? bytes : size - offset;
    if (LockSplit != 0 && LockSplit < first && offset + bytes <= size) first = LockSplit;
    const uint32_t second = bytes - first;
    if (second != 0 && (region2 == nullptr || length2 == nullptr)) return SoundErrorInvalidParam;

    unsigned char* memory = buffer->memory.data();
    *region1 = memory + offset;
    *length1 = first;
    if (region2 != nullptr) *region2 = second != 0 ? memory + (offset + first) % size : nullptr;
    if (length2 != nullptr) *length2 = second;
    buffer->locked = true;
    buffer->lock_region1 = *region1;
    buffer->lock_length1 = first;
    buffer->lock_region2 = second != 0 ? memory + (offset + first) % size : nullptr;
    buffer->lock_length2 = second;
    return SoundOk;
}

SoundResult PlatformSoundUnlock(SoundBufferHandle buffer, void* region1, uint32_t length1,
                                void* region2, uint32_t length2) {
    if (!Secondary(buffer) || !buffer->locked) return SoundErrorInvalidParam;
    if (region1 != buffer->lock_region1 || length1 > buffer->lock_length1 ||
        length2 > buffer->lock_length2 || (length2 != 0 && region2 != buffer->lock_region2))
        return SoundErrorInvalidParam;
    buffer->locked = false;

    // OpenAL refuses new data for a buffer a source holds: take it off the source, upload,
    // and put it back, keeping where a playing or paused source was.
    Use(buffer->device);
    const ALint state = SourceState(buffer);
    uint32_t position = buffer->pending_position;
    if (state == AL_PLAYING || state == AL_PAUSED) position = PlayPosition(buffer);
    alGetError();
    alSourceStop(buffer->source);
    alSourcei(buffer->source, AL_BUFFER, 0);
    alBufferData(buffer->samples, buffer->al_format, buffer->memory.data(),
                 ALsizei(buffer->memory.size()), ALsizei(buffer->format.samples_per_sec));
    alSourcei(buffer->source, AL_BUFFER, ALint(buffer->samples));
    alSourceRewind(buffer->source);
    buffer->pending_position = position;
    if (state == AL_PLAYING) {
        alSourcei(buffer->source, AL_BYTE_OFFSET, ALint(position));
        buffer->pending_position = 0;
        alSourcePlay(buffer->source);
    }
    return alGetError() == AL_NO_ERROR ? SoundOk : SoundErrorGeneric;
}

uint32_t PlatformSoundRelease(SoundDeviceHandle device) {
    if (device == nullptr || device->references == 0) return 0;
    if (--device->references == 0) CloseDevice(device);
    return device->references;
}
