// A virtual display for tests and benchmarks that need an X server.
#pragma once

#include <string>

// Makes DISPLAY name a working X server: the one in DESERT_TEST_DISPLAY when that is set,
// else a private Xvfb started now (1280x1024, 24 bits) and stopped when the process exits.
// Returns the display name, or an empty string when none could be had.
std::string EnsureTestDisplay();

// Starts a private Xvfb of the given size and returns its display name (":N") and pid; the
// caller stops it with StopXvfb. Empty name on failure. The server holds none of the
// caller's descriptors (its output goes to /dev/null) and ends when the caller's thread
// ends, in whatever way, if StopXvfb was never reached.
std::string StartXvfb(int width, int height, int* pid);
void StopXvfb(int pid);
