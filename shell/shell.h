// The application shell: entry point, main window, message loop and rendering context.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Non-zero ends the message loop. Cleared on entry to WinMain; set by the destroy and quit
// messages reaching WindowProc.
extern int32_t QuitRequested;
// The main window as the creation call returned it (null when creation failed).
extern WindowHandle MainWindow;
// The main window's own device context, fetched while the window is created; never released.
extern DeviceContextHandle MainDC;
// The rendering context made on window creation; current on the main thread for the run.
extern RenderContextHandle MainRC;
// Paint requests answered with a frame since the program started (written by WindowProc).
extern int64_t FramesDrawn;

// The pixel format asked for: double-buffered RGBA, 16 colour bits, 32 depth bits.
extern const PixelFormatDescriptor PixelFormatRequest;

// Registers the class, creates and shows the window, sets up the scene and runs the message
// loop until the window is gone. Returns 0.
int WinMain(InstanceHandle instance, InstanceHandle previous_instance, char* command_line,
            int show_command);

// The main window's procedure: 1 for every message it handles, else the default result.
MessageResult WindowProc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Gives MainDC the requested pixel format and makes a new GL context current on it. Returns
// the context, or null on any failure (leaving no context behind).
RenderContextHandle CreateRenderContext();
