// The sound bank: 16 slots of one or two buffers filled from a wave file at start, and the
// wave loader that fills them. Its source is sound/SOUND.cpp; every failure but a missing
// device ends the program with a report naming the file SOUND.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// A sound slot number, 0 to 15; ENUM_TOTAL_SOUND_TYPES counts them.
enum sound_type : int8_t { ENUM_TOTAL_SOUND_TYPES = 16 };

// One row of the sound table.
struct SoundSlot {
    const char* file_name;            // wave file, relative to the working directory
    SoundBufferHandle first_buffer;   // loaded by InitSound; every slot has one
    SoundBufferHandle second_buffer;  // loaded only when has_second_buffer, else null
    uint32_t play_flags;              // passed unchanged to every Play of the slot (all 0)
    int32_t has_second_buffer;        // non-zero: a second buffer plays while the first does
};

// The device, written by InitSound; null until a device was created.
extern SoundDeviceHandle SoundDevice;
// The primary buffer, written by InitSound; only its format is ever set.
extern SoundBufferHandle PrimaryBuffer;
// 8-bit mono PCM at 11025 samples a second: the primary buffer's and every slot buffer's.
extern const WaveFormat SoundFormat;
// The 16 slots, indexed by sound_type; InitSound fills the buffer references.
extern SoundSlot SoundTable[ENUM_TOTAL_SOUND_TYPES];
// 1 once InitSound has loaded every slot; never cleared.
extern int32_t SoundReady;

// The loader InitSound fills each slot buffer with: LoadWave. Tests may put another in its
// place to reach InitSound's own checks of the loader's result.
extern int (*WaveLoader)(const char* file_name, SoundBufferHandle* out_buffer, int is_static);

// Opens the device and fills every slot. 0 when there is no device (the program runs
// silent), 1 when the bank is ready; any other failure ends the program.
int InitSound(WindowHandle window);
// Plays the slot: its first buffer when that is idle, else its second one if it has one.
// 0 when the bank is not ready, else 1. A type outside 0..15 ends the program.
int PlaySoundType(sound_type sound);
// Stops every slot buffer and rewinds it to its start. Only for a ready bank.
void StopAllSounds();
// Gives the device up; the bank may not be used afterwards.
void ReleaseSoundDevice();

// Reads a RIFF WAVE file: walks its chunks to the data chunk (at byte 36 in a plain 44-byte
// header) and puts that chunk's samples into a new buffer of SoundFormat (static when
// is_static is non-zero) stored in *out_buffer. A format other than SoundFormat is loaded
// all the same, with one standard-error line per file (said again only when another file
// was named in between: the bank loads one file for every buffer). A chunk
// list without a data chunk gets the short-header report; a data size larger than the rest
// of the file gets the short-read report before any buffer is made. Returns 1; any failure
// ends the program.
int LoadWave(const char* file_name, SoundBufferHandle* out_buffer, int is_static);
