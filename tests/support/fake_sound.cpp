/*
 * Stands in for the platform sound API with in-memory buffers, so tests can drive the sound code
 * and then inspect what it called. Most entry points first record their name and arguments in
 * Calls and count the call, and FailFrom makes a named entry point return FailureCode from its Nth
 * call on. PlatformSoundCreate hands out the one static device only when HasDevice is set.
 * PlatformSoundCreateBuffer appends records to Buffers, and each buffer handle is a pointer into
 * that deque, checked against it on every use. Reset clears all of this between tests.
 */
#include "tests/support/fake_sound.h"

namespace fake_sound {

// When false, PlatformSoundCreate reports that no driver exists.
bool HasDevice = false;
// Every recorded call, in order, including calls that then fail.
std::vector<Call> Calls;
// Maps an entry point's name to the 1-based call number from which it fails: {"PlatformSoundLock",
// 2} lets the first lock succeed and fails every later one.
std::map<std::string, int> FailFrom;
SoundResult FailureCode = SoundErrorGeneric;
// Used as the lock start instead of the given offset when the lock flags ask for the write cursor.
uint32_t LockWriteCursor = 0;
// The handle PlatformSoundCreate gave out, null until then; other calls reject any other device.
SoundDeviceHandle Device = nullptr;
// A deque keeps earlier elements in place on push_back, so buffer handles stay valid as more
// buffers are added.
std::deque<PlatformSoundBuffer> Buffers;

namespace {

// One device shared by every successful create.
PlatformSoundDevice TheDevice{0};
// Calls per name since the last Reset, compared against FailFrom.
std::map<std::string, int> CallCounts;

// Compares addresses only, so a stale or foreign handle is rejected without being read.
bool Known(SoundBufferHandle buffer) {
    for (const PlatformSoundBuffer& b : Buffers)
        if (&b == buffer) return true;
    return false;
}

// A buffer's index, -1 for null or a handle from before the last Reset.
intptr_t Id(SoundBufferHandle buffer) {
    return Known(buffer) ? buffer->index : -1;
}

// Records the call and tells whether it is scripted to fail.
bool RecordFails(const char* name, std::vector<intptr_t> args) {
    // Recorded before any argument check, so invalid calls still show up in Calls.
    Calls.push_back(Call{name, std::move(args)});
    // Counting comes first, so counts start at 1 and a FailFrom value of 1 fails every call.
    const int count = ++CallCounts[name];
    auto it = FailFrom.find(name);
    return it != FailFrom.end() && count >= it->second;
}

}  // namespace

void Reset() {
    HasDevice = false;
    Calls.clear();
    FailFrom.clear();
    FailureCode = SoundErrorGeneric;
    LockWriteCursor = 0;
    Device = nullptr;
    Buffers.clear();
    CallCounts.clear();
    // Handles from earlier tests become unknown here, since Buffers was cleared.
    TheDevice.references = 0;
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : Calls) names.push_back(call.name);
    return names;
}

std::vector<Call> CallsNamed(const std::string& name) {
    std::vector<Call> found;
    for (const Call& call : Calls)
        if (call.name == name) found.push_back(call);
    return found;
}

}  // namespace fake_sound

using namespace fake_sound;

SoundResult PlatformSoundCreate(const void* device_id, SoundDeviceHandle* device, void* outer) {
    if (RecordFails("PlatformSoundCreate",
                    {reinterpret_cast<intptr_t>(device_id), reinterpret_cast<intptr_t>(outer)}))
        return FailureCode;
    // Only a null device id and a null outer pointer are accepted.
    if (device == nullptr || device_id != nullptr || outer != nullptr)
        return SoundErrorInvalidParam;
    *device = nullptr;
    // The output was already set to null, so a no-driver failure leaves the caller with a null
    // handle.
    if (!HasDevice) return SoundErrorNoDriver;
    // Set to 1 rather than incremented, so a second create returns the same device with a count of
    // 1.
    TheDevice.references = 1;
    Device = &TheDevice;
    *device = Device;
    return SoundOk;
}

SoundResult PlatformSoundSetCooperativeLevel(SoundDeviceHandle device, WindowHandle window,
                                             uint32_t level) {
    if (RecordFails("PlatformSoundSetCooperativeLevel",
                    {reinterpret_cast<intptr_t>(window), intptr_t(level)}))
        return FailureCode;
    // The window must be non-null; the level is not checked.
    if (device != Device || device == nullptr || window == nullptr) return SoundErrorInvalidParam;
    return SoundOk;
}

SoundResult PlatformSoundCreateBuffer(SoundDeviceHandle device, const SoundBufferDescription* d,
                                      SoundBufferHandle* buffer, void* outer) {
    // Checked before recording because the recorded arguments are read from d, so these calls are
    // neither logged nor counted.
    if (d == nullptr || buffer == nullptr) return SoundErrorInvalidParam;
    if (RecordFails("PlatformSoundCreateBuffer",
                    {intptr_t(d->size), intptr_t(d->flags), intptr_t(d->buffer_bytes),
                     intptr_t(d->reserved), reinterpret_cast<intptr_t>(d->format),
                     reinterpret_cast<intptr_t>(outer)}))
        return FailureCode;
    if (device != Device || device == nullptr || outer != nullptr ||
        d->size != SoundBufferDescriptionSize)
        return SoundErrorInvalidParam;
    const bool primary = (d->flags & SoundBufferPrimary) != 0;
    // A primary buffer must name no size and no format; a secondary one needs a format and a size
    // within the bounds.
    if (primary && (d->buffer_bytes != 0 || d->format != nullptr)) return SoundErrorInvalidParam;
    if (!primary && (d->format == nullptr || d->buffer_bytes < SoundBufferMinBytes ||
                     d->buffer_bytes > SoundBufferMaxBytes))
        return SoundErrorInvalidParam;
    PlatformSoundBuffer record{};
    // The buffer's position in the deque: 0 for the first buffer after Reset.
    record.index = int(Buffers.size());
    record.description = *d;
    if (!primary) {
        record.format = *d->format;
        record.memory.assign(d->buffer_bytes, 0xEE);  // stale bytes show where no write landed
    }
    // The handle points at the deque element, not at the local record.
    Buffers.push_back(record);
    *buffer = &Buffers.back();
    return SoundOk;
}

SoundResult PlatformSoundSetFormat(SoundBufferHandle buffer, const WaveFormat* format) {
    if (RecordFails("PlatformSoundSetFormat", {Id(buffer), reinterpret_cast<intptr_t>(format)}))
        return FailureCode;
    if (!Known(buffer) || format == nullptr) return SoundErrorInvalidParam;
    buffer->format = *format;
    return SoundOk;
}

SoundResult PlatformSoundGetStatus(SoundBufferHandle buffer, uint32_t* status) {
    if (RecordFails("PlatformSoundGetStatus", {Id(buffer)})) return FailureCode;
    if (!Known(buffer) || status == nullptr) return SoundErrorInvalidParam;
    *status = buffer->playing ? SoundStatusPlaying : 0;
    return SoundOk;
}

SoundResult PlatformSoundPlay(SoundBufferHandle buffer, uint32_t reserved, uint32_t priority,
                              uint32_t flags) {
    if (RecordFails("PlatformSoundPlay",
                    {Id(buffer), intptr_t(reserved), intptr_t(priority), intptr_t(flags)}))
        return FailureCode;
    // reserved must be 0; plays counts successful calls, and only the latest flags are kept.
    if (!Known(buffer) || reserved != 0) return SoundErrorInvalidParam;
    buffer->playing = true;
    buffer->last_play_flags = flags;
    ++buffer->plays;
    return SoundOk;
}

SoundResult PlatformSoundStop(SoundBufferHandle buffer) {
    if (RecordFails("PlatformSoundStop", {Id(buffer)})) return FailureCode;
    if (!Known(buffer)) return SoundErrorInvalidParam;
    buffer->playing = false;
    return SoundOk;
}

SoundResult PlatformSoundSetCurrentPosition(SoundBufferHandle buffer, uint32_t position) {
    if (RecordFails("PlatformSoundSetCurrentPosition", {Id(buffer), intptr_t(position)}))
        return FailureCode;
    if (!Known(buffer)) return SoundErrorInvalidParam;
    // The position is not checked against the buffer's size.
    buffer->position = position;
    return SoundOk;
}

SoundResult PlatformSoundGetCurrentPosition(SoundBufferHandle buffer, uint32_t* play,
                                            uint32_t* write) {
    if (RecordFails("PlatformSoundGetCurrentPosition", {Id(buffer)})) return FailureCode;
    if (!Known(buffer)) return SoundErrorInvalidParam;
    // Play and write cursors both report the stored position; Lock takes its write cursor from
    // LockWriteCursor instead.
    if (play != nullptr) *play = buffer->position;
    if (write != nullptr) *write = buffer->position;
    return SoundOk;
}

SoundResult PlatformSoundLock(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes,
                              void** region1, uint32_t* length1, void** region2, uint32_t* length2,
                              uint32_t flags) {
    if (RecordFails("PlatformSoundLock",
                    {Id(buffer), intptr_t(offset), intptr_t(bytes), intptr_t(flags)}))
        return FailureCode;
    if (!Known(buffer) || region1 == nullptr || length1 == nullptr || region2 == nullptr ||
        length2 == nullptr)
        return SoundErrorInvalidParam;
    const uint32_t size = uint32_t(buffer->memory.size());
    // A primary buffer has no memory, so every lock on it fails here.
    if (bytes == 0 || bytes > size) return SoundErrorInvalidParam;
    // The write-cursor flag makes the given offset irrelevant.
    const uint32_t start = (flags & SoundLockFromWriteCursor) != 0 ? LockWriteCursor : offset;
    if (start >= size) return SoundErrorInvalidParam;
    // Wraps round: with size 100, start 80 and 50 bytes, region1 covers 80..99 (20 bytes) and
    // region2 starts at 0 with 30.
    const uint32_t first = bytes < size - start ? bytes : size - start;
    *region1 = buffer->memory.data() + start;
    *length1 = first;
    *region2 = bytes > first ? buffer->memory.data() : nullptr;
    *length2 = bytes - first;
    return SoundOk;
}

SoundResult PlatformSoundUnlock(SoundBufferHandle buffer, void* region1, uint32_t length1,
                                void* region2, uint32_t length2) {
    if (RecordFails("PlatformSoundUnlock",
                    {Id(buffer), reinterpret_cast<intptr_t>(region1), intptr_t(length1),
                     reinterpret_cast<intptr_t>(region2), intptr_t(length2)}))
        return FailureCode;
    // Only region1 is checked, and the lengths are not compared with the lock; each accepted
    // unlock is counted.
    if (!Known(buffer) || region1 == nullptr) return SoundErrorInvalidParam;
    ++buffer->unlocks;
    return SoundOk;
}

uint32_t PlatformSoundRelease(SoundDeviceHandle device) {
    // Recorded, but neither counted nor scriptable to fail.
    Calls.push_back(Call{"PlatformSoundRelease", {reinterpret_cast<intptr_t>(device)}});
    // An unknown device or one already fully released gives 0; otherwise the count left after
    // releasing.
    if (device != Device || device == nullptr || device->references == 0) return 0;
    return uint32_t(--device->references);
}
