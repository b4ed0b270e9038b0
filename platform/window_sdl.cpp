// The window-system backend on SDL2 (and SDL2_image for cursor files). It turns SDL's
// events into the program's messages and keeps the window due for painting for as long as
// it exists, so an empty peek always brings the next paint request.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_input.h"

struct PlatformDeviceContext {
    PlatformWindow* window;
};

// Each window record is made by PlatformCreateWindow and stays in Windows for the whole run.
// Destroying a window only clears alive and the SDL window, so a stale handle still points at a
// record, and Alive rejects it.
struct PlatformWindow {
    SDL_Window* sdl;  // null until the pixel format is set (or the window is shown)
    WindowProcedure procedure;
    CursorHandle cursor;
    uint32_t style;
    std::string class_name;
    std::string title;
    int x, y, width, height;  // placement in screen coordinates
    // Cleared by PlatformDestroyWindow or by a failed creation. Every entry point checks it
    // through Alive before it uses the window.
    bool alive;
    // Once set, a later PlatformSetPixelFormat does not change it; it only reports whether the
    // same number was asked for again.
    int pixel_format;  // 0 until set
    PlatformDeviceContext dc;
};

// After PlatformDeleteContext, gl is null but the record stays in Contexts, so the handle is still
// a valid pointer and a second delete returns 0.
struct PlatformRenderContext {
    SDL_GLContext gl;
};

// Kept in Cursors so that the handle given to a window class stays valid for the whole run.
struct PlatformCursor {
    SDL_Cursor* sdl;
};

namespace {

// Keyed by class name. Registration copies the whole class struct, so the caller's struct may go
// away once the call returns.
std::map<std::string, PlatformWindowClass> Classes;
std::vector<std::unique_ptr<PlatformWindow>> Windows;  // handles stay valid for the whole run
// Filled by the event pump, PlatformTranslateMessage and PlatformPostQuitMessage.
// PlatformPeekMessage hands messages out first in, first out, before any paint request it makes
// up.
std::deque<PlatformMessageRecord> Queue;
std::vector<std::unique_ptr<PlatformCursor>> Cursors;
std::vector<std::unique_ptr<PlatformRenderContext>> Contexts;
bool VideoReady = false;
bool VideoFailed = false;
// The window last given focus through PlatformSetFocus, and null once that window is destroyed.
PlatformWindow* Focus = nullptr;
// Indexed by virtual-key code. The pump sets an entry on a first key-down (not on auto-repeats),
// and PlatformGetAsyncKeyState reads and clears it, so a press between two polls is still reported
// after the key is released.
bool PressedSince[256];

// The pixel formats this backend can offer, from the deepest depth buffer down. The index
// in this table, plus one, is the format number.
struct FormatCandidate {
    int depth_bits;
};
// Format number 1 asks for a 32-bit depth buffer and format 4 asks for no depth buffer.
const FormatCandidate Candidates[] = {{32}, {24}, {16}, {0}};
constexpr int CandidateCount = sizeof(Candidates) / sizeof(Candidates[0]);

// Starts SDL's video subsystem once, on first need. A failure is remembered, so later calls return
// false without trying again. The hints are set before initialising: SDL installs no signal
// handlers of its own, windows do not minimize when they lose focus, and a click that focuses a
// window also counts as a click.
bool EnsureVideo() {
    if (VideoReady) return true;
    if (VideoFailed) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        VideoFailed = true;
        return false;
    }
    // SDL falls back to drivers that draw nowhere when no display exists; a window there
    // could never be seen or closed, so they count as no window system.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
        std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        VideoFailed = true;
        return false;
    }
    VideoReady = true;
    return true;
}

// A linear search makes sure the handle is one of the records in Windows before it is read, so an
// unknown or destroyed handle gives false.
bool Alive(WindowHandle window) {
    if (window == nullptr) return false;
    for (const auto& w : Windows)
        if (w.get() == window) return w->alive;
    return false;
}

// Maps an event's window ID to a live record. Events for windows that are not live records here,
// such as the probe windows of PlatformChoosePixelFormat, give null, and the pump drops them.
PlatformWindow* FromSdlId(uint32_t id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    if (sdl == nullptr) return nullptr;
    for (const auto& w : Windows)
        if (w->alive && w->sdl == sdl) return w.get();
    return nullptr;
}

// SDL applies these attributes when it creates the next window, so they must be set just before
// MakeSdlWindow or a probe. Resetting first clears whatever an earlier request set. A null request
// means double buffering, 24-bit colour, no alpha and no stencil.
void SetFormatAttributes(const PixelFormatDescriptor* request, const FormatCandidate& candidate) {
    SDL_GL_ResetAttributes();
    bool double_buffer = request == nullptr || (request->flags & PixelFormatDoubleBuffer) != 0;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, double_buffer ? 1 : 0);
    // Colour bits are minimums: 16 asks for 5-6-5 and gets the display's depth or better.
    int colour = request != nullptr ? request->color_bits : 24;
    // For example, colour 32 or 24 gives 8 bits per channel, 16 or 15 gives 5, and 8 gives 1.
    int channel = colour >= 24 ? 8 : colour >= 15 ? 5 : 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request != nullptr ? request->alpha_bits : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, candidate.depth_bits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request != nullptr ? request->stencil_bits : 0);
}

// Where the window goes: the usable area of the display for a maximized window, else the
// placement it was created with.
void Placement(const PlatformWindow* window, SDL_Rect* rect) {
    *rect = SDL_Rect{window->x, window->y, window->width, window->height};
    // SDL's usable bounds for display 0 replace the placement. If SDL cannot report them, or
    // reports an empty area, the placement the window was created with is kept.
    if (window->style & WindowStyleMaximize) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            *rect = usable;
    }
}

// Names the window's class to the X server (WM_CLASS), where the window system is X11.
void SetClassHint(PlatformWindow* window) {
    // Returns without effect on any subsystem other than X11. The name is copied into a vector
    // because XClassHint takes non-const strings. The class name serves as both the resource name
    // and the resource class.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint hint;
    std::vector<char> name(window->class_name.begin(), window->class_name.end());
    name.push_back('\0');
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

// Creates the SDL window with whatever GL attributes are set at the moment. The window is hidden
// unless the style says visible, and borderless for popup styles.
bool MakeSdlWindow(PlatformWindow* window) {
    SDL_Rect rect;
    Placement(window, &rect);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!(window->style & WindowStyleVisible)) flags |= SDL_WINDOW_HIDDEN;
    if (window->style & WindowStylePopup) flags |= SDL_WINDOW_BORDERLESS;
    window->sdl = SDL_CreateWindow(window->title.c_str(), rect.x, rect.y, rect.w, rect.h, flags);
    if (window->sdl == nullptr) return false;
    SetClassHint(window);
    return true;
}

// Left maps to 0x0001, right to 0x0002 and middle to 0x0010. For example, left and middle held
// together give 0x0011.
uint32_t ButtonBits(uint32_t sdl_state) {
    uint32_t bits = 0;
    if (sdl_state & SDL_BUTTON_LMASK) bits |= 0x0001;
    if (sdl_state & SDL_BUTTON_RMASK) bits |= 0x0002;
    if (sdl_state & SDL_BUTTON_MMASK) bits |= 0x0010;
    return bits;
}

// The virtual-key code of an SDL key, or 0 for keys the program has no code for.
int VirtualKeyOf(SDL_Keycode key) {
    // Letters map to upper case and digits to themselves, so SDLK_c gives 'C' and SDLK_7 gives
    // '7'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    switch (key) {
        case SDLK_LEFT:
            return VirtualKeyLeft;
        case SDLK_RIGHT:
            return VirtualKeyRight;
        case SDLK_UP:
            return VirtualKeyUp;
        case SDLK_DOWN:
            return VirtualKeyDown;
        case SDLK_SPACE:
            return 0x20;
        case SDLK_RETURN:
            return 0x0D;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        default:
            return 0;
    }
}

// The scancode of the key that a virtual-key code names in the current layout.
SDL_Scancode ScancodeOf(int virtual_key) {
    // Reverses VirtualKeyOf. Letters and digits go through the current keymap, so 'A' finds the
    // physical key that the layout puts "a" on. The other keys map to fixed scancodes.
    if (virtual_key >= 'A' && virtual_key <= 'Z')
        return SDL_GetScancodeFromKey(SDLK_a + (virtual_key - 'A'));
    if (virtual_key >= '0' && virtual_key <= '9')
        return SDL_GetScancodeFromKey(SDLK_0 + (virtual_key - '0'));
    switch (virtual_key) {
        case VirtualKeyLeft:
            return SDL_SCANCODE_LEFT;
        case VirtualKeyRight:
            return SDL_SCANCODE_RIGHT;
        case VirtualKeyUp:
            return SDL_SCANCODE_UP;
        case VirtualKeyDown:
            return SDL_SCANCODE_DOWN;
        case 0x20:
            return SDL_SCANCODE_SPACE;
        case 0x0D:
            return SDL_SCANCODE_RETURN;
        case 0x1B:
            return SDL_SCANCODE_ESCAPE;
        case 0x08:
            return SDL_SCANCODE_BACKSPACE;
        case 0x09:
            return SDL_SCANCODE_TAB;
        default:
            return SDL_SCANCODE_UNKNOWN;
    }
}

// Client coordinates in the drawable's pixels (they differ from SDL's on high-DPI displays).
void ToPixels(const PlatformWindow* window, int* x, int* y) {
    // Passes the window size in SDL's units together with the drawable size in pixels, so the
    // conversion can scale by their ratio.
    int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window->sdl, &points_w, &points_h);
    SDL_GL_GetDrawableSize(window->sdl, &pixels_w, &pixels_h);
    PointerToPixels(x, y, points_w, points_h, pixels_w, pixels_h);
}

// Posting never calls a procedure. The message reaches a window only when PlatformPeekMessage
// returns it and the caller dispatches it. The window is null for the quit message.
void Post(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Queue.push_back(PlatformMessageRecord{window, message, wparam, lparam});
}

// Moves SDL's pending events into the queue as messages.
void PumpEvents() {
    // No events can be polled before video has started.
    if (!VideoReady) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_WINDOWEVENT: {
                PlatformWindow* window = FromSdlId(event.window.windowID);
                if (window == nullptr) break;
                // A close request only queues MessageClose. The window lives on until its
                // procedure, or PlatformDefWindowProc, destroys it.
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    Post(window, MessageClose, 0, 0);
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The size posted is the drawable size in pixels, not SDL's window size.
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(window->sdl, &w, &h);
                    Post(window, MessageSize, 0, PackCoordinates(w, h));
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                PlatformWindow* window = FromSdlId(event.motion.windowID);
                if (window == nullptr) break;
                int x = event.motion.x, y = event.motion.y;
                ToPixels(window, &x, &y);
                Post(window, MessageMouseMove, ButtonBits(event.motion.state),
                     PackCoordinates(x, y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                PlatformWindow* window = FromSdlId(event.key.windowID);
                int key = VirtualKeyOf(event.key.keysym.sym);
                if (key == 0) break;
                // This is set before the window check, so PlatformGetAsyncKeyState sees the press
                // even when the event names no live window here.
                if (event.type == SDL_KEYDOWN && !event.key.repeat) PressedSince[key] = true;
                if (window == nullptr) break;
                // Repeat count 1, scan code in bits 16..23, previous state in bit 30.
                intptr_t info = 1 | (intptr_t(event.key.keysym.scancode & 0xFF) << 16);
                if (event.type == SDL_KEYDOWN && event.key.repeat) info |= intptr_t(1) << 30;
                Post(window, event.type == SDL_KEYDOWN ? MessageKeyDown : MessageKeyUp,
                     uintptr_t(key), info);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

// Returns 0 for a null class, a null name or procedure, no video, or a name that is already
// registered.
uint16_t PlatformRegisterClass(const PlatformWindowClass* window_class) {
    if (window_class == nullptr || window_class->class_name == nullptr ||
        window_class->procedure == nullptr)
        return 0;
    if (!EnsureVideo()) return 0;
    if (Classes.count(window_class->class_name)) return 0;  // already registered
    Classes[window_class->class_name] = *window_class;
    // For example, the first class registered gets 0xC001 and the second 0xC002. Classes are never
    // removed, so each result differs from the earlier ones.
    return static_cast<uint16_t>(0xC000 + Classes.size());
}

// The first parameter, the parent, the menu, the instance and the last pointer are all ignored.
WindowHandle PlatformCreateWindow(uint32_t, const char* class_name, const char* title,
                                  uint32_t style, int x, int y, int width, int height, WindowHandle,
                                  void*, InstanceHandle, void*) {
    if (class_name == nullptr || !EnsureVideo()) return nullptr;
    auto found = Classes.find(class_name);
    if (found == Classes.end()) return nullptr;
    // The record is live before MessageCreate, so the procedure can already call PlatformGetDC and
    // PlatformSetPixelFormat on the handle.
    Windows.push_back(std::make_unique<PlatformWindow>());
    PlatformWindow* window = Windows.back().get();
    window->sdl = nullptr;
    window->procedure = found->second.procedure;
    window->cursor = found->second.cursor;
    window->style = style;
    window->class_name = class_name;
    window->title = title != nullptr ? title : "";
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->alive = true;
    window->pixel_format = 0;
    window->dc.window = window;

    // No SDL window exists yet at this point. A procedure that sets a pixel format here makes the
    // window with its GL attributes, and one that destroys the window makes creation return null.
    window->procedure(window, MessageCreate, 0, 0);
    if (!window->alive) return nullptr;
    // A window whose procedure set no pixel format still gets its surface now.
    if (window->sdl == nullptr && !MakeSdlWindow(window)) {
        // The dead record stays in Windows, like every other record.
        window->alive = false;
        return nullptr;
    }
    return window;
}

// Returns whether the window was already shown; the second argument is ignored. The class cursor
// is set for SDL as a whole, not only for this window.
int PlatformShowWindow(WindowHandle window, int) {
    if (!Alive(window) || window->sdl == nullptr) return 0;
    bool was_visible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(window->sdl);
    if (window->style & WindowStyleMaximize) SDL_MaximizeWindow(window->sdl);
    if (window->cursor != nullptr) SDL_SetCursor(window->cursor->sdl);
    return was_visible;
}

// Calls the procedure directly with MessagePaint and does not go through the queue.
int PlatformUpdateWindow(WindowHandle window) {
    if (!Alive(window)) return 0;
    window->procedure(window, MessagePaint, 0, 0);
    return 1;
}

// Returns the window that had focus before, but only if it is still alive; a dead or unknown
// window leaves focus unchanged.
WindowHandle PlatformSetFocus(WindowHandle window) {
    PlatformWindow* previous = Alive(Focus) ? Focus : nullptr;
    if (!Alive(window) || window->sdl == nullptr) return previous;
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
    Focus = window;
    return previous;
}

// MessageDestroy reaches the procedure while the window is still alive and its SDL window still
// exists, so the procedure may still use its device context.
int PlatformDestroyWindow(WindowHandle window) {
    if (!Alive(window)) return 0;
    window->procedure(window, MessageDestroy, 0, 0);
    window->alive = false;
    if (window->sdl != nullptr) {
        SDL_DestroyWindow(window->sdl);
        window->sdl = nullptr;
    }
    if (Focus == window) Focus = nullptr;
    return 1;
}

int PlatformIsWindow(WindowHandle window) {
    return Alive(window) ? 1 : 0;
}

// Only MessageClose has a default action, which is destroying the window; every message gets the
// result 0.
MessageResult PlatformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
    if (message == MessageClose) PlatformDestroyWindow(window);
    return 0;
}

void PlatformPostQuitMessage(int exit_code) {
    Post(nullptr, MessageQuit, uintptr_t(exit_code), 0);
}

// Returns queued messages first. When the queue is empty it makes up a paint request for the first
// live window that has an SDL window, so a loop calling this never idles while such a window
// exists. It returns 0 only when neither is there.
int PlatformPeekMessage(PlatformMessageRecord* message) {
    PumpEvents();
    if (!Queue.empty()) {
        *message = Queue.front();
        Queue.pop_front();
        return 1;
    }
    for (const auto& w : Windows) {
        if (w->alive && w->sdl != nullptr) {
            *message = PlatformMessageRecord{w.get(), MessagePaint, 0, 0};
            return 1;
        }
    }
    return 0;
}

// Only key-down messages give characters. The character is posted with the key's lparam and
// arrives after any messages already queued. For letters, shift and caps lock cancel each other
// out, so shift with caps lock on gives lower case.
int PlatformTranslateMessage(const PlatformMessageRecord* message) {
    if (message == nullptr || message->message != MessageKeyDown) return 0;
    int key = int(message->wparam);
    char c = 0;
    if (key >= 'A' && key <= 'Z') {
        bool upper =
            ((SDL_GetModState() & KMOD_SHIFT) != 0) != ((SDL_GetModState() & KMOD_CAPS) != 0);
        c = char(upper ? key : key - 'A' + 'a');
    } else if ((key >= '0' && key <= '9') || key == 0x20 || key == 0x0D || key == 0x1B ||
               key == 0x08 || key == 0x09) {
        c = char(key);
    }
    if (c == 0) return 0;
    Post(message->window, MessageChar, uintptr_t(uint8_t(c)), message->lparam);
    return 1;
}

// Messages for dead windows, and the quit message with its null window, are not delivered and give
// 0.
MessageResult PlatformDispatchMessage(const PlatformMessageRecord* message) {
    if (message == nullptr || !Alive(message->window)) return 0;
    return message->window->procedure(message->window, message->message, message->wparam,
                                      message->lparam);
}

// Returns the address of the device context held inside the window record, so it stays valid for
// as long as the handle does.
DeviceContextHandle PlatformGetDC(WindowHandle window) {
    if (!Alive(window)) return nullptr;
    return &window->dc;
}

// Starts at the deepest candidate that does not exceed the requested depth and probes downward
// with a hidden 1 by 1 GL window until one can be made. For example, a request of 20 bits starts
// at 16 (format 3), a request of 40 starts at 32 (format 1), and if 16 fails then 0 is tried and
// format 4 is returned.
int PlatformChoosePixelFormat(DeviceContextHandle dc, const PixelFormatDescriptor* request) {
    if (dc == nullptr || request == nullptr || !EnsureVideo()) return 0;
    const uint32_t needed = PixelFormatDrawToWindow | PixelFormatSupportOpenGL;
    if ((request->flags & needed) != needed || request->pixel_type != PixelTypeRGBA) return 0;
    // The closest format: the requested depth if it exists, else the deepest there is.
    int first = 0;
    while (first < CandidateCount - 1 && Candidates[first].depth_bits > request->depth_bits)
        ++first;
    for (int i = first; i < CandidateCount; ++i) {
        SetFormatAttributes(request, Candidates[i]);
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (probe != nullptr) {
            SDL_DestroyWindow(probe);
            return i + 1;
        }
    }
    return 0;
}

// A window's format can be set once. The SDL window is made again because GL attributes take
// effect only when a window is created. A null request gives SetFormatAttributes' defaults.
int PlatformSetPixelFormat(DeviceContextHandle dc, int format,
                           const PixelFormatDescriptor* request) {
    if (dc == nullptr || !Alive(dc->window) || format < 1 || format > CandidateCount) return 0;
    PlatformWindow* window = dc->window;
    if (window->pixel_format != 0) return window->pixel_format == format;
    SetFormatAttributes(request, Candidates[format - 1]);
    if (window->sdl != nullptr) {
        SDL_DestroyWindow(window->sdl);
        window->sdl = nullptr;
    }
    if (!MakeSdlWindow(window)) return 0;
    window->pixel_format = format;
    return 1;
}

// The context that was current and its window are read first, so that they can be restored after
// creation.
RenderContextHandle PlatformCreateContext(DeviceContextHandle dc) {
    if (dc == nullptr || !Alive(dc->window) || dc->window->sdl == nullptr) return nullptr;
    SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext gl = SDL_GL_CreateContext(dc->window->sdl);
    if (gl == nullptr) return nullptr;
    // Creating a context does not make it current: put back whatever was current.
    SDL_GL_MakeCurrent(previous_window, previous);
    Contexts.push_back(std::make_unique<PlatformRenderContext>(PlatformRenderContext{gl}));
    return Contexts.back().get();
}

// With a null context this releases the current context, passing the window when the device
// context is live and null otherwise. Every successful binding also asks for swaps paced to the
// display.
int PlatformMakeCurrent(DeviceContextHandle dc, RenderContextHandle context) {
    if (context == nullptr) {
        return SDL_GL_MakeCurrent(dc != nullptr && Alive(dc->window) ? dc->window->sdl : nullptr,
                                  nullptr) == 0;
    }
    if (dc == nullptr || !Alive(dc->window) || dc->window->sdl == nullptr) return 0;
    if (SDL_GL_MakeCurrent(dc->window->sdl, context->gl) != 0) return 0;
    // Pace the swaps by the display where the driver can; frames go back to back otherwise.
    SDL_GL_SetSwapInterval(1);
    return 1;
}

// Unbinds the context first if it is current, so nothing current refers to a deleted context.
int PlatformDeleteContext(RenderContextHandle context) {
    if (context == nullptr || context->gl == nullptr) return 0;
    if (SDL_GL_GetCurrentContext() == context->gl) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->gl);
    context->gl = nullptr;
    return 1;
}

int PlatformSwapBuffers(DeviceContextHandle dc) {
    if (dc == nullptr || !Alive(dc->window) || dc->window->sdl == nullptr) return 0;
    SDL_GL_SwapWindow(dc->window->sdl);
    return 1;
}

// The text always goes to stderr. A dialog appears only when DISPLAY or WAYLAND_DISPLAY is set and
// not empty, and the result is 0 otherwise or if the dialog fails. The owner becomes the parent
// only if it is alive.
int PlatformMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
    const char* safe_text = text != nullptr ? text : "";
    const char* safe_caption = caption != nullptr ? caption : "";
    std::fprintf(stderr, "%s: %s\n", safe_caption, safe_text);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || !*display) && (wayland == nullptr || !*wayland)) return 0;
    uint32_t flags =
        (style & MessageBoxIconError) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = Alive(owner) ? owner->sdl : nullptr;
    return SDL_ShowSimpleMessageBox(flags, safe_caption, safe_text, parent) == 0 ? 1 : 0;
}

// The header is read and the file rewound so that SDL_image decodes the whole file. Once the
// stream exists it owns the file, and IMG_Load_RW with 1 closes the stream, so the file is not
// closed separately after that.
CursorHandle PlatformLoadCursorFromFile(const char* file_name) {
    if (!EnsureVideo()) return nullptr;
    FILE* file = PlatformOpenFile(file_name, "rb");
    if (file == nullptr) return nullptr;
    // An icon or cursor directory: type 1 icon, 2 cursor; a cursor's first entry holds the
    // hot spot, an icon points at its centre.
    unsigned char header[16] = {};
    size_t got = std::fread(header, 1, sizeof header, file);
    std::rewind(file);
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    SDL_Surface* image = IMG_Load_RW(stream, 1);
    if (image == nullptr) return nullptr;
    int hot_x = image->w / 2, hot_y = image->h / 2;
    // Bytes 2 and 3 hold the directory type in little-endian order, and 2 means cursor. The hot
    // spot is read little-endian from bytes 10 to 13 and clamped into the image; for example,
    // bytes 10 and 11 holding 5 and 0 give hot_x 5.
    if (got == sizeof header && header[2] == 2 && header[3] == 0) {
        hot_x = header[10] | (header[11] << 8);
        hot_y = header[12] | (header[13] << 8);
        if (hot_x >= image->w) hot_x = image->w - 1;
        if (hot_y >= image->h) hot_y = image->h - 1;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, hot_x, hot_y);
    SDL_FreeSurface(image);
    if (cursor == nullptr) return nullptr;
    Cursors.push_back(std::make_unique<PlatformCursor>(PlatformCursor{cursor}));
    return Cursors.back().get();
}

int PlatformRestoreDisplaySettings() {
    // The program never changes the display mode, so the stored one is still in force.
    return 0;
}

// KeyStateHeld comes from SDL's current keyboard state. KeyStatePressedSince is set if the key was
// pressed since this key's last query, and clearing the mark means two calls in a row report one
// press only once.
int16_t PlatformGetAsyncKeyState(int virtual_key) {
    if (!VideoReady || virtual_key <= 0 || virtual_key > 255) return 0;
    int16_t state = 0;
    SDL_Scancode code = ScancodeOf(virtual_key);
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // The scancode is checked against the array length that SDL reports before it is used as an
    // index.
    if (code != SDL_SCANCODE_UNKNOWN && int(code) < count && keys[code]) state |= KeyStateHeld;
    if (PressedSince[virtual_key]) state |= KeyStatePressedSince;
    PressedSince[virtual_key] = false;
    return state;
}
