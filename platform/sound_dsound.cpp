// The sound backend on DirectSound. The device and buffer handles are the DirectSound
// interfaces themselves; each platform call is the method of the same name. The records the
// program passes (the five-field buffer description, the sample format) are copied into their
// Windows forms, whose sizes differ on 64-bit Windows.
#include <dsound.h>
#include <windows.h>

#include "platform/platform.h"

// These checks let the program's flag, status, lock and level values pass straight into
// DirectSound calls with no conversion; a value that differs stops the build rather than
// misbehaving at run time.
static_assert(SoundBufferPrimary == DSBCAPS_PRIMARYBUFFER && SoundBufferStatic == DSBCAPS_STATIC &&
                  SoundBufferControlFrequency == DSBCAPS_CTRLFREQUENCY &&
                  SoundBufferControlPan == DSBCAPS_CTRLPAN &&
                  SoundBufferControlVolume == DSBCAPS_CTRLVOLUME &&
                  SoundBufferGetCurrentPosition2 == DSBCAPS_GETCURRENTPOSITION2,
              "buffer flags are the DirectSound ones");
static_assert(SoundPlayLooping == DSBPLAY_LOOPING && SoundStatusPlaying == DSBSTATUS_PLAYING &&
                  SoundStatusLooping == DSBSTATUS_LOOPING &&
                  SoundLockFromWriteCursor == DSBLOCK_FROMWRITECURSOR &&
                  SoundCooperativeExclusive == DSSCL_EXCLUSIVE,
              "play, status, lock and level values are the DirectSound ones");
// Because the error codes are the DirectSound HRESULTs, every call below returns DirectSound's
// result unchanged, with no mapping; success is 0, matching SoundOk.
static_assert(SoundErrorNoDriver == DSERR_NODRIVER &&
                  SoundErrorInvalidParam == DSERR_INVALIDPARAM &&
                  SoundErrorGeneric == DSERR_GENERIC,
              "error codes are the DirectSound ones");

namespace {

// The handles are the interface pointers themselves, so converting one back is a plain cast with
// no lookup, and a null handle stays null.
IDirectSound* ToDevice(SoundDeviceHandle device) {
    return reinterpret_cast<IDirectSound*>(device);
}
IDirectSoundBuffer* ToBuffer(SoundBufferHandle buffer) {
    return reinterpret_cast<IDirectSoundBuffer*>(buffer);
}

// Zero-initialised so any field not set here is 0; the result is returned by value and must
// outlive only the call it is passed to.
WAVEFORMATEX ToWaveFormatEx(const WaveFormat& format) {
    WAVEFORMATEX windows_format = {};
    windows_format.wFormatTag = format.format_tag;
    windows_format.nChannels = format.channels;
    windows_format.nSamplesPerSec = format.samples_per_sec;
    windows_format.nAvgBytesPerSec = format.avg_bytes_per_sec;
    windows_format.nBlockAlign = format.block_align;
    windows_format.wBitsPerSample = format.bits_per_sample;
    windows_format.cbSize = format.extra_size;
    return windows_format;
}

}  // namespace

// The out handle is written whatever DirectSoundCreate returns, from the local that starts null;
// device_id is passed on unchanged, and a null one selects the default device.
SoundResult PlatformSoundCreate(const void* device_id, SoundDeviceHandle* device, void* outer) {
    if (device == nullptr) return SoundErrorInvalidParam;
    IDirectSound* created = nullptr;
    HRESULT result = DirectSoundCreate(static_cast<const GUID*>(device_id), &created,
                                       static_cast<IUnknown*>(outer));
    *device = reinterpret_cast<SoundDeviceHandle>(created);
    return result;
}

// The level is passed on as the program gives it. DirectSound takes the exclusive level as
// the priority level; that is what lets the primary buffer's format be set.
SoundResult PlatformSoundSetCooperativeLevel(SoundDeviceHandle device, WindowHandle window,
                                             uint32_t level) {
    // Windows refuses a null window; Wine accepts it. Refused here on both.
    if (device == nullptr || window == nullptr) return SoundErrorInvalidParam;
    // The window handle is taken to be the Windows window handle itself, so a handle from another
    // window backend cannot be passed here.
    return ToDevice(device)->SetCooperativeLevel(reinterpret_cast<HWND>(window), level);
}

SoundResult PlatformSoundCreateBuffer(SoundDeviceHandle device,
                                      const SoundBufferDescription* description,
                                      SoundBufferHandle* buffer, void* outer) {
    // The program's record must state size 20 on every build; any other value is refused before
    // DirectSound sees the description.
    if (device == nullptr || description == nullptr || buffer == nullptr ||
        description->size != SoundBufferDescriptionSize)
        return SoundErrorInvalidParam;
    // dwSize is the size of the Windows record on this build, which DirectSound checks, so the
    // record grows with the pointer size while the program's value stays 20.
    DSBUFFERDESC windows_description = {};
    windows_description.dwSize = sizeof windows_description;
    windows_description.dwFlags = description->flags;
    windows_description.dwBufferBytes = description->buffer_bytes;
    windows_description.dwReserved = description->reserved;
    // With no format, lpwfxFormat stays null, as the primary buffer requires; with one, the local
    // copy lives until CreateSoundBuffer has returned.
    WAVEFORMATEX format;
    if (description->format != nullptr) {
        format = ToWaveFormatEx(*description->format);
        windows_description.lpwfxFormat = &format;
    }
    // The buffer handle is written even on failure, null unless DirectSound stored a buffer.
    IDirectSoundBuffer* created = nullptr;
    HRESULT result = ToDevice(device)->CreateSoundBuffer(&windows_description, &created,
                                                         static_cast<IUnknown*>(outer));
    *buffer = reinterpret_cast<SoundBufferHandle>(created);
    return result;
}

SoundResult PlatformSoundSetFormat(SoundBufferHandle buffer, const WaveFormat* format) {
    if (buffer == nullptr || format == nullptr) return SoundErrorInvalidParam;
    WAVEFORMATEX windows_format = ToWaveFormatEx(*format);
    return ToBuffer(buffer)->SetFormat(&windows_format);
}

SoundResult PlatformSoundGetStatus(SoundBufferHandle buffer, uint32_t* status) {
    if (buffer == nullptr || status == nullptr) return SoundErrorInvalidParam;
    // status is written whatever the result, 0 unless GetStatus stored a value; DWORD and uint32_t
    // are distinct pointer types, hence the local.
    DWORD value = 0;
    HRESULT result = ToBuffer(buffer)->GetStatus(&value);
    *status = value;
    return result;
}

SoundResult PlatformSoundPlay(SoundBufferHandle buffer, uint32_t reserved, uint32_t priority,
                              uint32_t flags) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    // reserved is passed through and DirectSound requires it to be 0; priority matters only for
    // buffers created to defer their voice.
    return ToBuffer(buffer)->Play(reserved, priority, flags);
}

SoundResult PlatformSoundStop(SoundBufferHandle buffer) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    return ToBuffer(buffer)->Stop();
}

SoundResult PlatformSoundSetCurrentPosition(SoundBufferHandle buffer, uint32_t position) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    return ToBuffer(buffer)->SetCurrentPosition(position);
}

SoundResult PlatformSoundGetCurrentPosition(SoundBufferHandle buffer, uint32_t* play,
                                            uint32_t* write) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    // DirectSound always gets both locals; only the outputs the caller asked for, those not null,
    // receive them.
    DWORD play_position = 0, write_position = 0;
    HRESULT result = ToBuffer(buffer)->GetCurrentPosition(&play_position, &write_position);
    if (play != nullptr) *play = play_position;
    if (write != nullptr) *write = write_position;
    return result;
}

SoundResult PlatformSoundLock(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes,
                              void** region1, uint32_t* length1, void** region2, uint32_t* length2,
                              uint32_t flags) {
    if (buffer == nullptr || region1 == nullptr || length1 == nullptr)
        return SoundErrorInvalidParam;
    DWORD first_length = 0, second_length = 0;
    void* second = nullptr;
    // When region2 is null a local receives the second pointer and it is dropped, so a caller that
    // wants only one region may pass null; lengths go through DWORD locals because DWORD and
    // uint32_t pointers are distinct types.
    HRESULT result =
        ToBuffer(buffer)->Lock(offset, bytes, region1, &first_length,
                               region2 != nullptr ? region2 : &second, &second_length, flags);
    *length1 = first_length;
    if (length2 != nullptr) *length2 = second_length;
    return result;
}

SoundResult PlatformSoundUnlock(SoundBufferHandle buffer, void* region1, uint32_t length1,
                                void* region2, uint32_t length2) {
    if (buffer == nullptr) return SoundErrorInvalidParam;
    // The pointers and lengths must be those the matching Lock handed out, including the second
    // region's.
    return ToBuffer(buffer)->Unlock(region1, length1, region2, length2);
}

uint32_t PlatformSoundRelease(SoundDeviceHandle device) {
    // A null device gives 0 without a call; otherwise the count returned is DirectSound's own.
    if (device == nullptr) return 0;
    return ToDevice(device)->Release();
}
