// POSIX calls that the program's readers, the tools and the tests use, in the form the Windows C
// runtime offers. Force-included into those sources in the Windows build only (the sources
// themselves stay the same on every system).
#pragma once

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Single-threaded byte reads without the stream lock.
#define getc_unlocked(stream) _getc_nolock(stream)

#include <signal.h>

// Windows has no file-size-limit signal: signal() refuses this number with SIG_ERR and
// nothing changes, which is right, since no write there raises one.
#ifndef SIGXFSZ
#define SIGXFSZ 25
#endif

#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // no inheritance across exec without it on Windows
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

// mkdir with a mode: Windows folders have no mode bits.
static inline int desert_mkdir(const char* path, int) {
    return _mkdir(path);
}
#define mkdir(path, mode) desert_mkdir(path, mode)
