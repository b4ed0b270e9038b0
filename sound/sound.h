// The sound bank: 16 slots of one or two buffers filled from a wave file at start.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// A sound slot number, 0 to 15; ENUM_TOTAL_SOUND_TYPES counts them.
enum sound_type : int8_t { ENUM_TOTAL_SOUND_TYPES = 16 };

// Opens the device and fills every slot. 0 when there is no device (the program runs
// silent), 1 when the bank is ready; any other failure ends the program.
int InitSound(WindowHandle window);
// Plays the slot. 0 when the bank is not ready, else 1.
int PlaySoundType(sound_type sound);
