// A test-only control of the OpenAL sound backend (platform/sound_openal.cpp).
#pragma once

#include <cstdint>

// Splits every later lock range after this many bytes when the range lies in one stretch of
// the buffer, so that callers get a non-empty second region; 0 turns splitting off.
void PlatformSoundSplitLocksForTests(uint32_t first_region_bytes);
