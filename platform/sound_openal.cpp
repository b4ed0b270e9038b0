// Placeholder: the OpenAL Soft sound device lands with the sound work. Until then there is
// no device, and the program runs silent.
#include "platform/platform.h"

SoundResult PlatformSoundCreate(const void*, SoundDeviceHandle*, void*) { return SoundErrorNoDriver; }
SoundResult PlatformSoundSetCooperativeLevel(SoundDeviceHandle, WindowHandle, uint32_t) { return SoundErrorGeneric; }
SoundResult PlatformSoundCreateBuffer(SoundDeviceHandle, const SoundBufferDescription*, SoundBufferHandle*, void*) { return SoundErrorGeneric; }
SoundResult PlatformSoundSetFormat(SoundBufferHandle, const WaveFormat*) { return SoundErrorGeneric; }
SoundResult PlatformSoundGetStatus(SoundBufferHandle, uint32_t*) { return SoundErrorGeneric; }
SoundResult PlatformSoundPlay(SoundBufferHandle, uint32_t, uint32_t, uint32_t) { return SoundErrorGeneric; }
SoundResult PlatformSoundStop(SoundBufferHandle) { return SoundErrorGeneric; }
SoundResult PlatformSoundSetCurrentPosition(SoundBufferHandle, uint32_t) { return SoundErrorGeneric; }
SoundResult PlatformSoundLock(SoundBufferHandle, uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*, uint32_t) { return SoundErrorGeneric; }
SoundResult PlatformSoundUnlock(SoundBufferHandle, void*, uint32_t, void*, uint32_t) { return SoundErrorGeneric; }
uint32_t PlatformSoundRelease(SoundDeviceHandle) { return 0; }
