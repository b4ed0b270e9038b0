// Test-only controls of the OpenAL sound backend (platform/sound_openal.cpp).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Splits every later lock range after this many bytes when the range lies in one stretch of
// the buffer, so that callers get a non-empty second region; 0 turns splitting off.
void PlatformSoundSplitLocksForTests(uint32_t first_region_bytes);
// The sample bytes the device stores for its secondary buffers: host copies plus OpenAL
// uploads, each set of identical contents counted once.
uint64_t PlatformSoundStoredBytesForTests(SoundDeviceHandle device);
