// The 23 keys the viewer polls every frame, in the order it polls them. Written with the
// platform interface's key codes only, so that probes built for any backend can use it.
#pragma once

#include "platform/platform.h"

constexpr int PolledKeys[] = {
    VirtualKeyLeft,
    VirtualKeyRight,
    VirtualKeyDown,
    VirtualKeyUp,
    'A',
    'Q',
    'W',
    'Z',
    'I',
    'O',
    'P',
    'K',
    'L',
    'M',
    'F',
    'V',
    'B',
    'C',
    'Y',
    'T',
    'R',
    'J',
    'N',
};
constexpr int PolledKeyCount = sizeof(PolledKeys) / sizeof(PolledKeys[0]);
static_assert(PolledKeyCount == 23, "the viewer polls 23 keys");
