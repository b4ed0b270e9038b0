// The platform layer: the window system, the GL context, the key state, the sound device
// and file opening, as narrow free functions. The program calls only these; one backend is
// linked per executable (SDL2 and OpenAL Soft for the viewer, scripted fakes for the tests).
// Nothing here names a type of SDL, OpenAL or X11, and no backend reads program state.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Handles. Each backend defines the records behind them; the program only passes them around.

struct PlatformInstance;
struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformRenderContext;
struct PlatformCursor;
struct PlatformSoundDevice;
struct PlatformSoundBuffer;

using InstanceHandle = PlatformInstance*;            // the program instance (may be null)
using WindowHandle = PlatformWindow*;                // a window, null for none
using DeviceContextHandle = PlatformDeviceContext*;  // a window's own drawing surface
using RenderContextHandle = PlatformRenderContext*;  // an OpenGL rendering context
using CursorHandle = PlatformCursor*;                // a pointer image, null for none
using SoundDeviceHandle = PlatformSoundDevice*;      // the sound device
using SoundBufferHandle = PlatformSoundBuffer*;      // a primary or secondary sound buffer

// ---------------------------------------------------------------------------------------------
// Window system.

// Message numbers a window procedure receives.
enum PlatformMessage : uint32_t {
    MessageCreate = 0x0001,     // sent during window creation, before the creation call returns
    MessageDestroy = 0x0002,    // sent while the window is being destroyed
    MessageSize = 0x0005,       // client size changed; lParam = width | height << 16
    MessagePaint = 0x000F,      // the window wants drawing; pending whenever the queue is empty
    MessageClose = 0x0010,      // the window system asks the window to close
    MessageQuit = 0x0012,       // posted by PlatformPostQuitMessage, addressed to no window
    MessageKeyDown = 0x0100,    // wParam = virtual-key code
    MessageKeyUp = 0x0101,      // wParam = virtual-key code
    MessageChar = 0x0102,       // posted by PlatformTranslateMessage; wParam = character
    MessageMouseMove = 0x0200,  // lParam = client x | client y << 16, each 16 bits unsigned
};

// Virtual-key codes understood by PlatformGetAsyncKeyState. Letters are their upper-case
// ASCII codes (0x41 to 0x5A) and answer for the key that types that letter in the current
// keyboard layout; digits are '0' to '9'.
enum PlatformVirtualKey : int {
    VirtualKeyLeft = 0x25,
    VirtualKeyUp = 0x26,
    VirtualKeyRight = 0x27,
    VirtualKeyDown = 0x28,
};

// Bits of the key state word.
constexpr int16_t KeyStateHeld = int16_t(0x8000);  // the key is down now
constexpr int16_t KeyStatePressedSince = 0x0001;   // went down since the last query

// Window class style and window style bits the program uses.
constexpr uint32_t ClassStyleOwnDC = 0x0020;        // one device context per window, kept
constexpr uint32_t WindowStylePopup = 0x80000000u;  // no frame, no caption
constexpr uint32_t WindowStyleClipChildren = 0x02000000u;
constexpr uint32_t WindowStyleClipSiblings = 0x04000000u;
constexpr uint32_t WindowStyleMaximize = 0x01000000u;  // covers the usable area of the display
constexpr uint32_t WindowStyleVisible = 0x10000000u;

constexpr int ShowDefault = 10;  // show command: as the window was created
constexpr uint32_t MessageBoxIconError = 0x10;

using MessageResult = intptr_t;
using WindowProcedure = MessageResult (*)(WindowHandle window, uint32_t message, uintptr_t wparam,
                                          intptr_t lparam);

// What a window class is registered with.
struct PlatformWindowClass {
    uint32_t style;             // class style bits
    WindowProcedure procedure;  // receives every message of the class's windows
    int class_extra;            // extra class bytes (unused, kept 0)
    int window_extra;           // extra window bytes (unused, kept 0)
    InstanceHandle instance;    // the registering instance
    void* icon;                 // none
    CursorHandle cursor;        // pointer image over the windows, null for the default
    void* background;           // none: the program clears every frame itself
    const char* menu_name;      // none
    const char* class_name;     // looked up by PlatformCreateWindow
};

// One message taken from the queue.
struct PlatformMessageRecord {
    WindowHandle window;  // addressee, null for thread messages such as MessageQuit
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

// A pixel format request or description: the 40-byte layout of the window system.
struct PixelFormatDescriptor {
    uint16_t size;
    uint16_t version;
    uint32_t flags;
    uint8_t pixel_type;
    uint8_t color_bits;
    uint8_t red_bits, red_shift, green_bits, green_shift, blue_bits, blue_shift;
    uint8_t alpha_bits, alpha_shift;
    uint8_t accum_bits, accum_red_bits, accum_green_bits, accum_blue_bits, accum_alpha_bits;
    uint8_t depth_bits;
    uint8_t stencil_bits;
    uint8_t aux_buffers;
    uint8_t layer_type;
    uint8_t reserved;
    uint32_t layer_mask;
    uint32_t visible_mask;
    uint32_t damage_mask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40, "pixel format descriptor is 40 bytes");

constexpr uint32_t PixelFormatDrawToWindow = 0x04;
constexpr uint32_t PixelFormatSupportOpenGL = 0x20;
constexpr uint32_t PixelFormatDoubleBuffer = 0x01;
constexpr uint8_t PixelTypeRGBA = 0;
constexpr uint8_t LayerMainPlane = 0;

// Registers a class; non-zero on success, 0 on failure.
uint16_t PlatformRegisterClass(const PlatformWindowClass* window_class);
// Creates a window of a registered class. MessageCreate reaches the class procedure before
// this returns; the window starts hidden. Null on failure, or when the procedure destroyed
// the window during creation.
WindowHandle PlatformCreateWindow(uint32_t ex_style, const char* class_name, const char* title,
                                  uint32_t style, int x, int y, int width, int height,
                                  WindowHandle parent, void* menu, InstanceHandle instance,
                                  void* create_param);
// Shows the window; returns whether it was visible before. Null window: does nothing.
int PlatformShowWindow(WindowHandle window, int show_command);
// Delivers the pending paint request to the window procedure at once. Null: fails (0).
int PlatformUpdateWindow(WindowHandle window);
// Gives the window the keyboard focus; returns the previous focus window.
WindowHandle PlatformSetFocus(WindowHandle window);
// Sends MessageDestroy to the procedure, then removes the window. 0 if not a window.
int PlatformDestroyWindow(WindowHandle window);
// Whether the handle names a window that exists.
int PlatformIsWindow(WindowHandle window);
// The default handling of a message: MessageClose destroys the window; others return 0.
MessageResult PlatformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
// Queues MessageQuit (to no window) with the exit code as wParam.
void PlatformPostQuitMessage(int exit_code);
// Takes the next message without waiting: queued messages first in order, else a paint
// request for a window that exists. Non-zero when a message was taken, 0 when none.
int PlatformPeekMessage(PlatformMessageRecord* message);
// Posts MessageChar for a key-down of a key that types a character; non-zero if it did.
int PlatformTranslateMessage(const PlatformMessageRecord* message);
// Hands the message to its window's procedure; returns the procedure's result (0 when the
// message is addressed to no window).
MessageResult PlatformDispatchMessage(const PlatformMessageRecord* message);
// The window's own device context (the same one on every call).
DeviceContextHandle PlatformGetDC(WindowHandle window);
// The 1-based index of the available pixel format closest to the request, or 0.
int PlatformChoosePixelFormat(DeviceContextHandle dc, const PixelFormatDescriptor* request);
// Gives the window that pixel format for good; non-zero on success.
int PlatformSetPixelFormat(DeviceContextHandle dc, int format,
                           const PixelFormatDescriptor* request);
// A new OpenGL rendering context for the device context's pixel format, or null.
RenderContextHandle PlatformCreateContext(DeviceContextHandle dc);
// Makes the context current on the calling thread; non-zero on success. The viewport takes
// the drawable's size in pixels the first time a context is made current.
int PlatformMakeCurrent(DeviceContextHandle dc, RenderContextHandle context);
// Deletes a rendering context; non-zero on success.
int PlatformDeleteContext(RenderContextHandle context);
// Presents the back buffer; paced by the display where the driver offers it. Non-zero on success.
int PlatformSwapBuffers(DeviceContextHandle dc);
// Shows a message box and returns once it is dismissed; without a display, writes caption and
// text to standard error and returns at once. Returns the button chosen (1) or 0.
int PlatformMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style);
// A pointer image read from an icon or cursor file in the working directory, or null.
CursorHandle PlatformLoadCursorFromFile(const char* file_name);
// Returns the display to its stored mode; 0 on success.
int PlatformRestoreDisplaySettings();
// The key state word of a virtual key: KeyStateHeld while it is down, KeyStatePressedSince
// when it went down since the last query.
int16_t PlatformGetAsyncKeyState(int virtual_key);

// ---------------------------------------------------------------------------------------------
// Sound device. Every call but PlatformSoundRelease returns 0 on success and a non-zero
// code on failure.

using SoundResult = int32_t;
constexpr SoundResult SoundOk = 0;
constexpr SoundResult SoundErrorGeneric = int32_t(0x80004005u);
constexpr SoundResult SoundErrorInvalidParam = int32_t(0x80070057u);
constexpr SoundResult SoundErrorNoDriver = int32_t(0x88780078u);

constexpr uint32_t SoundCooperativeExclusive = 3;
constexpr uint32_t SoundBufferPrimary = 0x00000001;
constexpr uint32_t SoundBufferStatic = 0x00000002;
constexpr uint32_t SoundBufferControlFrequency = 0x00000020;
constexpr uint32_t SoundBufferControlPan = 0x00000040;
constexpr uint32_t SoundBufferControlVolume = 0x00000080;
constexpr uint32_t SoundBufferGetCurrentPosition2 = 0x00010000;
constexpr uint32_t SoundPlayLooping = 0x00000001;
constexpr uint32_t SoundStatusPlaying = 0x00000001;
constexpr uint32_t SoundStatusLooping = 0x00000004;
constexpr uint32_t SoundLockFromWriteCursor = 0x00000001;
constexpr uint32_t SoundBufferMinBytes = 4;
constexpr uint32_t SoundBufferMaxBytes = 0x0FFFFFFF;

// A sample format: PCM tag 1, channels, rate, bytes per second, block size, bits per sample.
struct WaveFormat {
    uint16_t format_tag;
    uint16_t channels;
    uint32_t samples_per_sec;
    uint32_t avg_bytes_per_sec;
    uint16_t block_align;
    uint16_t bits_per_sample;
    uint16_t extra_size;
};

// The value of SoundBufferDescription::size: the five-field form, 20 bytes where pointers
// have 32 bits (the record is larger here, the value stays the same).
constexpr uint32_t SoundBufferDescriptionSize = 20;

// What a buffer is created with (the five-field form).
struct SoundBufferDescription {
    uint32_t size;             // SoundBufferDescriptionSize
    uint32_t flags;            // SoundBuffer* bits
    uint32_t buffer_bytes;     // 0 for the primary buffer
    uint32_t reserved;         // 0
    const WaveFormat* format;  // null for the primary buffer
};

// Opens the default output device (null identifier only). Fails when there is none.
SoundResult PlatformSoundCreate(const void* device_id, SoundDeviceHandle* device, void* outer);
// Fails for a null window.
SoundResult PlatformSoundSetCooperativeLevel(SoundDeviceHandle device, WindowHandle window,
                                             uint32_t level);
// The primary buffer, or a secondary buffer of description->buffer_bytes bytes (refused
// outside SoundBufferMinBytes..SoundBufferMaxBytes).
SoundResult PlatformSoundCreateBuffer(SoundDeviceHandle device,
                                      const SoundBufferDescription* description,
                                      SoundBufferHandle* buffer, void* outer);
SoundResult PlatformSoundSetFormat(SoundBufferHandle buffer, const WaveFormat* format);
// Stores SoundStatusPlaying while the buffer sounds (with SoundStatusLooping when it loops).
SoundResult PlatformSoundGetStatus(SoundBufferHandle buffer, uint32_t* status);
// Starts the buffer from its position (looping with SoundPlayLooping); a buffer that is
// already playing goes on.
SoundResult PlatformSoundPlay(SoundBufferHandle buffer, uint32_t reserved, uint32_t priority,
                              uint32_t flags);
// Stops the buffer where it is.
SoundResult PlatformSoundStop(SoundBufferHandle buffer);
// Moves the play position (bytes from the start, below the buffer's size); 0 rewinds.
SoundResult PlatformSoundSetCurrentPosition(SoundBufferHandle buffer, uint32_t position);
// Stores the play position and the write position, in bytes from the buffer's start.
SoundResult PlatformSoundGetCurrentPosition(SoundBufferHandle buffer, uint32_t* play,
                                            uint32_t* write);
// Hands out the buffer's memory for writing as two regions that together cover `bytes`
// (region 2 may be empty), from `offset` on, wrapping to the start; with
// SoundLockFromWriteCursor from the write position instead. Unlock before the next lock.
SoundResult PlatformSoundLock(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes,
                              void** region1, uint32_t* length1, void** region2, uint32_t* length2,
                              uint32_t flags);
// Makes what was written into the locked regions the buffer's content.
SoundResult PlatformSoundUnlock(SoundBufferHandle buffer, void* region1, uint32_t length1,
                                void* region2, uint32_t length2);
// Gives the device up. Returns the remaining reference count.
uint32_t PlatformSoundRelease(SoundDeviceHandle device);

// ---------------------------------------------------------------------------------------------
// Files.

// Opens a file named relative to the working directory with a standard mode string. When
// no file has exactly that name, takes the file in the same folder whose name matches it
// ignoring case (ASCII), the first in byte order if several do. Null when none opens; a
// folder never opens.
FILE* PlatformOpenFile(const char* file_name, const char* mode);
