// A scripted fake of the sound half of the platform layer, linked into tests in place of the
// OpenAL backend. Buffers are plain records the test can read and change (a test ends a
// sound by clearing `playing`); every call is recorded; any call can be made to fail with
// any non-zero code.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct PlatformSoundDevice {
    int references;  // 1 after creation, 0 once released
};

struct PlatformSoundBuffer {
    int index;                           // creation order among all buffers, from 0
    SoundBufferDescription description;  // as passed to creation (format pointer included)
    WaveFormat format;                   // set by SetFormat (primary) or at creation
    std::vector<unsigned char> memory;   // the buffer's bytes, written through Lock
    bool playing;                        // set by Play, cleared by Stop (or by the test)
    uint32_t position;                   // set by SetCurrentPosition
    uint32_t last_play_flags;            // flags of the last Play
    int plays;                           // Play calls
    int unlocks;                         // successful Unlock calls
};

namespace fake_sound {

struct Call {
    std::string name;            // the platform function, e.g. "PlatformSoundPlay"
    std::vector<intptr_t> args;  // its arguments as integers (handles by buffer index)
};

// Whether a sound device exists. False at start and after Reset, so that a test that runs
// the program's start-up without caring for sound gets a silent program; true lets
// PlatformSoundCreate succeed.
extern bool HasDevice;
// Every sound call since Reset, in order.
extern std::vector<Call> Calls;
// Calls that fail: function name -> which call of it fails (1 = the first since Reset);
// that call and every later one return FailureCode.
extern std::map<std::string, int> FailFrom;
// What a failing call returns: any non-zero code (positive codes fail too).
extern SoundResult FailureCode;
// Where Lock begins the range it hands out, as a write cursor would: the first region runs
// from here to the buffer's end, the second from the start. 0 gives one region.
extern uint32_t LockWriteCursor;
// The device handed out by PlatformSoundCreate (null before).
extern SoundDeviceHandle Device;
// Every buffer created since Reset, primary included; stable addresses (handles point here).
extern std::deque<PlatformSoundBuffer> Buffers;

// Back to a fresh platform: no device present, no buffers, no failures, one-region locks.
void Reset();
// The names of the recorded calls, in order.
std::vector<std::string> CallNames();
// Calls recorded under a name.
std::vector<Call> CallsNamed(const std::string& name);

}  // namespace fake_sound
