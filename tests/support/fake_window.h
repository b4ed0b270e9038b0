// A scripted fake of the window-system half of the platform layer, linked into tests in
// place of the SDL backend. It behaves like the window system the program expects (creation
// and destruction messages sent during the calls, a paint request on every empty peek while
// the window exists, FIFO queue), records every call, and can make any call fail.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake_window {

struct Call {
    std::string name;            // the platform function, e.g. "PlatformCreateWindow"
    std::vector<intptr_t> args;  // its integer arguments (handles as integers)
    std::string text;            // string arguments joined by '|'
};

// Every platform call since Reset, in order.
extern std::vector<Call> Calls;
// Names of platform functions that fail from now on (return 0 / null).
extern std::set<std::string> Failing;
// Key state words returned by PlatformGetAsyncKeyState, by virtual-key code.
extern int16_t KeyState[256];
// Virtual keys queried, in order, since Reset.
extern std::vector<int> KeyQueries;
// Run at the start of every peek with the number of peeks so far (from 1); it may queue
// messages with Queue, change key state or destroy the window.
extern std::function<void(int peek)> OnPeek;
// What PlatformDefWindowProc returns.
extern MessageResult DefResult;
// Peeks after which the fake gives up and aborts the test (a loop that never ends).
extern int PeekLimit;

// Back to a fresh window system: no classes, no windows, empty queue, no failures.
void Reset();
// Appends a message to the queue, as the window system would for input or a posted message.
void Queue(WindowHandle window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
// The window created last (null before any).
WindowHandle LastWindow();
// Calls recorded under a name.
std::vector<Call> CallsNamed(const std::string& name);
// The names of all recorded calls, in order.
std::vector<std::string> CallNames();

}  // namespace fake_window
