// The sound device on OpenAL Soft, which mixes, resamples and plays. A secondary buffer is
// one OpenAL source playing a stored set of samples. Buffers whose contents are
// byte-identical share one stored set: one OpenAL buffer and one host copy of its bytes, kept
// to compare later uploads with and to copy from on Lock (OpenAL cannot hand its samples
// back). Lock hands out a private copy of the buffer's contents; Unlock stores what was
// written (or finds it stored already), moves the source over to it and drops the copy, so
// writing one buffer never changes another. The primary buffer only holds a format: OpenAL
// mixes every source to the device's own output format.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

// A set of samples stored once for every secondary buffer that holds exactly these bytes.
struct StoredSamples {
    ALenum al_format;
    uint32_t rate;
    uint32_t size;                     // bytes
    uint64_t hash;                     // of the bytes (not used while silent)
    bool silent;                       // never written: every byte is `fill`, none are kept
    unsigned char fill;                // the silence byte of the format
    std::vector<unsigned char> bytes;  // the samples; empty while silent
    ALuint al_buffer;                  // 0 until uploaded (silence is uploaded only to play)
    uint32_t users;                    // buffers holding these samples
};

struct PlatformSoundBuffer {
    PlatformSoundDevice* device;  // owner; null once the device is released
    bool primary;
    ALuint source;            // secondary buffers only
    StoredSamples* contents;  // what the buffer holds (secondary buffers only)
    ALuint attached;          // the OpenAL buffer on the source, 0 for none
    uint32_t size;            // bytes
    ALenum al_format;
    WaveFormat format;
    uint32_t flags;
    uint32_t pending_position;  // where the next play starts while the source is not paused
    bool locked;
    std::vector<unsigned char> lock_copy;  // what Lock handed out, until Unlock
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
    std::vector<StoredSamples*> stored;         // every stored set of samples in use
};

// Splits every later lock range after this many bytes, when it fits in one stretch of memory
// (0: no split). Tests call it to reach the second-region path with the real device.
void PlatformSoundSplitLocksForTests(uint32_t first_region_bytes);
// The sample bytes stored for the device's secondary buffers (tests only).
uint64_t PlatformSoundStoredBytesForTests(SoundDeviceHandle device);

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

// A hash of the bytes, eight at a time; equal hashes are confirmed by comparing the bytes.
uint64_t HashBytes(const unsigned char* bytes, size_t size) {
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// Gives the samples an OpenAL buffer holding them, if they have none yet. False on failure.
bool Upload(StoredSamples* samples) {
    if (samples->al_buffer != 0) return true;
    alGetError();
    ALuint al_buffer = 0;
    alGenBuffers(1, &al_buffer);
    if (alGetError() != AL_NO_ERROR) return false;
    if (samples->silent) {
        const std::vector<unsigned char> silence(samples->size, samples->fill);
        alBufferData(al_buffer, samples->al_format, silence.data(), ALsizei(samples->size),
                     ALsizei(samples->rate));
    } else {
        alBufferData(al_buffer, samples->al_format, samples->bytes.data(), ALsizei(samples->size),
                     ALsizei(samples->rate));
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &al_buffer);
        return false;
    }
    samples->al_buffer = al_buffer;
    return true;
}

// One user fewer; the samples are freed with their last user. No source may still hold
// their OpenAL buffer once it has no user.
void Drop(PlatformSoundDevice* device, StoredSamples* samples) {
    if (samples == nullptr || --samples->users != 0) return;
    if (samples->al_buffer != 0) alDeleteBuffers(1, &samples->al_buffer);
    auto& stored = device->stored;
    stored.erase(std::remove(stored.begin(), stored.end(), samples), stored.end());
    delete samples;
}

// The stored silence of a new buffer: shared by every never-written buffer of its format and
// size, and uploaded only once one of them plays.
StoredSamples* Silence(PlatformSoundDevice* device, ALenum al_format, uint32_t rate, uint32_t size,
                       unsigned char fill) {
    for (StoredSamples* samples : device->stored) {
        if (samples->silent && samples->al_format == al_format && samples->rate == rate &&
            samples->size == size && samples->fill == fill) {
            ++samples->users;
            return samples;
        }
    }
    auto* samples = new StoredSamples{al_format, rate, size, 0, true, fill, {}, 0, 1};
    device->stored.push_back(samples);
    return samples;
}

// The stored samples holding exactly these bytes, one user more: found by hash and a full
// comparison, or else made from the bytes (taking them over) and uploaded. Null when OpenAL
// refuses the upload.
StoredSamples* Store(PlatformSoundDevice* device, ALenum al_format, uint32_t rate,
                     std::vector<unsigned char>& bytes) {
    const uint32_t size = uint32_t(bytes.size());
    const uint64_t hash = HashBytes(bytes.data(), size);
    for (StoredSamples* samples : device->stored) {
        if (!samples->silent && samples->al_format == al_format && samples->rate == rate &&
            samples->size == size && samples->hash == hash &&
            std::memcmp(samples->bytes.data(), bytes.data(), size) == 0) {
            ++samples->users;
            return samples;
        }
    }
    auto* samples = new StoredSamples{al_format, rate, size, hash, false, 0, {}, 0, 1};
    samples->bytes.swap(bytes);
    if (!Upload(samples)) {
        samples->bytes.swap(bytes);
        delete samples;
        return nullptr;
    }
    device->stored.push_back(samples);
    return samples;
}

// Puts the buffer's samples on its source, uploading silence if need be. The source must not
// be playing or paused. False on failure.
bool Attach(PlatformSoundBuffer* buffer) {
    if (!Upload(buffer->contents)) return false;
    if (buffer->attached == buffer->contents->al_buffer) return true;
    alGetError();
    alSourcei(buffer->source, AL_BUFFER, ALint(buffer->contents->al_buffer));
    if (alGetError() != AL_NO_ERROR) return false;
    buffer->attached = buffer->contents->al_buffer;
    return true;
}

void FreeBuffer(PlatformSoundBuffer* buffer) {
    if (!buffer->primary) {
        alSourceStop(buffer->source);
        alSourcei(buffer->source, AL_BUFFER, 0);
        alDeleteSources(1, &buffer->source);
        Drop(buffer->device, buffer->contents);
        buffer->contents = nullptr;
        buffer->attached = 0;
    }
    buffer->lock_copy.clear();
    buffer->lock_copy.shrink_to_fit();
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

uint64_t PlatformSoundStoredBytesForTests(SoundDeviceHandle device) {
    uint64_t bytes = 0;
    for (const StoredSamples* samples : device->stored)
        bytes += samples->bytes.size() + (samples->al_buffer != 0 ? samples->size : 0);
    return bytes;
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
    auto* record = new PlatformSoundDevice{al_device, context, 1, false, {}, {}};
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
        alSourcei(record->source, AL_SOURCE_RELATIVE, AL_TRUE);  // heard as is, not placed
        record->al_format = al_format;
        record->format = *description->format;
        record->size = bytes;
        // A new buffer holds silence until it is written: 0x80 for unsigned 8-bit samples.
        record->contents = Silence(device, al_format, record->format.samples_per_sec, bytes,
                                   description->format->bits_per_sample == 8 ? 0x80 : 0);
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
        if (!Attach(buffer)) return SoundErrorGeneric;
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
    if (position >= buffer->size) return SoundErrorInvalidParam;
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
    const uint32_t size = buffer->size;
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

    // A private copy of the contents: what is written reaches this buffer alone, on Unlock.
    const StoredSamples* contents = buffer->contents;
    if (contents->silent)
        buffer->lock_copy.assign(size, contents->fill);
    else
        buffer->lock_copy = contents->bytes;
    unsigned char* memory = buffer->lock_copy.data();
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

    Use(buffer->device);
    StoredSamples* contents =
        Store(buffer->device, buffer->al_format, buffer->format.samples_per_sec, buffer->lock_copy);
    buffer->lock_copy.clear();
    buffer->lock_copy.shrink_to_fit();
    if (contents == nullptr) return SoundErrorGeneric;
    if (contents == buffer->contents) {  // written as it was
        Drop(buffer->device, contents);
        return SoundOk;
    }

    // A source's buffer can be changed only while it is stopped: take the old samples off,
    // put the new ones on, and go on where a playing or paused source was.
    const ALint state = SourceState(buffer);
    uint32_t position = buffer->pending_position;
    if (state == AL_PLAYING || state == AL_PAUSED) position = PlayPosition(buffer);
    alGetError();
    alSourceStop(buffer->source);
    alSourcei(buffer->source, AL_BUFFER, ALint(contents->al_buffer));
    alSourceRewind(buffer->source);
    const bool attached = alGetError() == AL_NO_ERROR;
    if (!attached) alSourcei(buffer->source, AL_BUFFER, 0);
    buffer->attached = attached ? contents->al_buffer : 0;
    Drop(buffer->device, buffer->contents);
    buffer->contents = contents;
    buffer->pending_position = position;
    if (attached && state == AL_PLAYING) {
        alSourcei(buffer->source, AL_BYTE_OFFSET, ALint(position));
        buffer->pending_position = 0;
        alSourcePlay(buffer->source);
    }
    return attached && alGetError() == AL_NO_ERROR ? SoundOk : SoundErrorGeneric;
}

uint32_t PlatformSoundRelease(SoundDeviceHandle device) {
    if (device == nullptr || device->references == 0) return 0;
    if (--device->references == 0) CloseDevice(device);
    return device->references;
}
