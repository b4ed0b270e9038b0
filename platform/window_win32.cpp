// The window-system backend on Win32 and WGL. Each platform function is the Windows call of
// the same name with the program's arguments; the handles are the Windows handles themselves.
// The one addition is a window procedure adapter: the program's procedure takes the
// platform's handle and parameter types, so the class is registered with an adapter that
// forwards every message to the procedure the program gave for that class.
#include <GL/gl.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

static_assert(sizeof(PixelFormatDescriptor) == sizeof(PIXELFORMATDESCRIPTOR),
              "the platform's pixel format record has the Windows layout");
static_assert(MessageCreate == WM_CREATE && MessageDestroy == WM_DESTROY &&
                  MessageSize == WM_SIZE && MessagePaint == WM_PAINT && MessageClose == WM_CLOSE &&
                  MessageQuit == WM_QUIT && MessageKeyDown == WM_KEYDOWN &&
                  MessageKeyUp == WM_KEYUP && MessageChar == WM_CHAR &&
                  MessageMouseMove == WM_MOUSEMOVE,
              "message numbers are the Windows ones");
static_assert(VirtualKeyLeft == VK_LEFT && VirtualKeyUp == VK_UP && VirtualKeyRight == VK_RIGHT &&
                  VirtualKeyDown == VK_DOWN,
              "virtual-key codes are the Windows ones");
static_assert(ClassStyleOwnDC == CS_OWNDC && WindowStylePopup == WS_POPUP &&
                  WindowStyleClipChildren == WS_CLIPCHILDREN &&
                  WindowStyleClipSiblings == WS_CLIPSIBLINGS &&
                  WindowStyleMaximize == WS_MAXIMIZE && WindowStyleVisible == WS_VISIBLE &&
                  ShowDefault == SW_SHOWDEFAULT && MessageBoxIconError == MB_ICONERROR,
              "style bits are the Windows ones");

namespace {

// The program's procedure of each registered class, by class atom.
constexpr int MaxClasses = 16;
ATOM ClassAtoms[MaxClasses];
WindowProcedure ClassProcedures[MaxClasses];
int ClassCount = 0;

HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}
WindowHandle FromHwnd(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}
HDC ToHdc(DeviceContextHandle dc) {
    return reinterpret_cast<HDC>(dc);
}
HGLRC ToHglrc(RenderContextHandle context) {
    return reinterpret_cast<HGLRC>(context);
}
HINSTANCE ToInstance(InstanceHandle instance) {
    // The program may pass no instance: its windows then belong to the executable.
    return instance != nullptr ? reinterpret_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
}

WindowProcedure ProcedureOf(HWND window) {
    ATOM atom = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
    for (int i = 0; i < ClassCount; ++i)
        if (ClassAtoms[i] == atom) return ClassProcedures[i];
    return nullptr;
}

// The registered procedure: every message of the class's windows goes to the program's one.
LRESULT CALLBACK ProcedureAdapter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowProcedure procedure = ProcedureOf(window);
    if (procedure == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    return procedure(FromHwnd(window), message, wparam, lparam);
}

MSG ToMsg(const PlatformMessageRecord* record) {
    MSG msg = {};
    msg.hwnd = ToHwnd(record->window);
    msg.message = record->message;
    msg.wParam = record->wparam;
    msg.lParam = record->lparam;
    msg.time = static_cast<DWORD>(GetMessageTime());
    return msg;
}

// An assertion's abort ends the program with the status abort gives on Windows (3), after
// its report line, without the C runtime's message box: that box would wait for a click.
void AbortWithoutDialog(int) {
    std::fflush(stderr);
    _exit(3);
}

bool HasHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A GUI program starts with no standard output or error unless its parent redirected them.
// When one is missing and the program was started from a console, its lines go to that
// console (usage and version texts on output, reports on error).
void AttachStandardStreams() {
    const bool need_output = !HasHandle(STD_OUTPUT_HANDLE);
    const bool need_error = !HasHandle(STD_ERROR_HANDLE);
    if ((need_output || need_error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (need_output) std::freopen("CONOUT$", "w", stdout);
        if (need_error && std::freopen("CONOUT$", "w", stderr) != nullptr)
            setvbuf(stderr, nullptr, _IONBF, 0);
    }
    std::signal(SIGABRT, AbortWithoutDialog);
}

// Runs before main, so that the first line written by any module reaches the console.
__attribute__((constructor)) void StartBackend() {
    AttachStandardStreams();
}

}  // namespace

uint16_t PlatformRegisterClass(const PlatformWindowClass* window_class) {
    if (window_class == nullptr || window_class->procedure == nullptr ||
        window_class->class_name == nullptr || ClassCount == MaxClasses)
        return 0;
    WNDCLASSA wc = {};
    wc.style = window_class->style;
    wc.lpfnWndProc = ProcedureAdapter;
    wc.cbClsExtra = window_class->class_extra;
    wc.cbWndExtra = window_class->window_extra;
    wc.hInstance = ToInstance(window_class->instance);
    wc.hIcon = static_cast<HICON>(window_class->icon);
    wc.hCursor = reinterpret_cast<HCURSOR>(window_class->cursor);
    wc.hbrBackground = static_cast<HBRUSH>(window_class->background);
    wc.lpszMenuName = window_class->menu_name;
    wc.lpszClassName = window_class->class_name;
    ATOM atom = RegisterClassA(&wc);
    if (atom == 0) return 0;
    ClassAtoms[ClassCount] = atom;
    ClassProcedures[ClassCount] = window_class->procedure;
    ++ClassCount;
    return atom;
}

WindowHandle PlatformCreateWindow(uint32_t ex_style, const char* class_name, const char* title,
                                  uint32_t style, int x, int y, int width, int height,
                                  WindowHandle parent, void* menu, InstanceHandle instance,
                                  void* create_param) {
    return FromHwnd(CreateWindowExA(ex_style, class_name, title, style, x, y, width, height,
                                    ToHwnd(parent), static_cast<HMENU>(menu), ToInstance(instance),
                                    create_param));
}

// SW_SHOWDEFAULT takes the show command of the process's start-up information, which is
// "normal" when started from a console or Wine, and "normal" restores a window created
// maximized. A window that is maximized when shown this way is shown maximized instead, so
// the viewer covers the screen however it was started.
int PlatformShowWindow(WindowHandle window, int show_command) {
    if (window == nullptr) return 0;
    HWND hwnd = ToHwnd(window);
    if (show_command == SW_SHOWDEFAULT && IsZoomed(hwnd)) show_command = SW_SHOWMAXIMIZED;
    return ShowWindow(hwnd, show_command);
}

int PlatformUpdateWindow(WindowHandle window) {
    return UpdateWindow(ToHwnd(window));
}

WindowHandle PlatformSetFocus(WindowHandle window) {
    return FromHwnd(SetFocus(ToHwnd(window)));
}

int PlatformDestroyWindow(WindowHandle window) {
    return DestroyWindow(ToHwnd(window));
}

int PlatformIsWindow(WindowHandle window) {
    return window != nullptr && IsWindow(ToHwnd(window)) ? 1 : 0;
}

MessageResult PlatformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam) {
    return DefWindowProcA(ToHwnd(window), message, wparam, lparam);
}

void PlatformPostQuitMessage(int exit_code) {
    PostQuitMessage(exit_code);
}

int PlatformPeekMessage(PlatformMessageRecord* message) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
    message->window = FromHwnd(msg.hwnd);
    message->message = msg.message;
    message->wparam = msg.wParam;
    message->lparam = msg.lParam;
    return 1;
}

int PlatformTranslateMessage(const PlatformMessageRecord* message) {
    if (message == nullptr) return 0;
    MSG msg = ToMsg(message);
    return TranslateMessage(&msg);
}

MessageResult PlatformDispatchMessage(const PlatformMessageRecord* message) {
    if (message == nullptr) return 0;
    MSG msg = ToMsg(message);
    return DispatchMessageA(&msg);
}

DeviceContextHandle PlatformGetDC(WindowHandle window) {
    return reinterpret_cast<DeviceContextHandle>(GetDC(ToHwnd(window)));
}

int PlatformChoosePixelFormat(DeviceContextHandle dc, const PixelFormatDescriptor* request) {
    if (request == nullptr) return 0;
    PIXELFORMATDESCRIPTOR pfd;
    std::memcpy(&pfd, request, sizeof pfd);
    return ChoosePixelFormat(ToHdc(dc), &pfd);
}

int PlatformSetPixelFormat(DeviceContextHandle dc, int format,
                           const PixelFormatDescriptor* request) {
    if (request == nullptr) return 0;
    PIXELFORMATDESCRIPTOR pfd;
    std::memcpy(&pfd, request, sizeof pfd);
    return SetPixelFormat(ToHdc(dc), format, &pfd);
}

RenderContextHandle PlatformCreateContext(DeviceContextHandle dc) {
    return reinterpret_cast<RenderContextHandle>(wglCreateContext(ToHdc(dc)));
}

int PlatformMakeCurrent(DeviceContextHandle dc, RenderContextHandle context) {
    return wglMakeCurrent(ToHdc(dc), ToHglrc(context));
}

int PlatformDeleteContext(RenderContextHandle context) {
    return wglDeleteContext(ToHglrc(context));
}

int PlatformSwapBuffers(DeviceContextHandle dc) {
    return SwapBuffers(ToHdc(dc));
}

int PlatformMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
    // The same line as on other systems, for a console or a redirected standard error; the
    // box itself is what a Windows user sees.
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "",
                 text != nullptr ? text : "");
    return MessageBoxA(ToHwnd(owner), text, caption, style);
}

CursorHandle PlatformLoadCursorFromFile(const char* file_name) {
    if (file_name == nullptr) return nullptr;
    return reinterpret_cast<CursorHandle>(LoadCursorFromFileA(file_name));
}

int PlatformRestoreDisplaySettings() {
    return ChangeDisplaySettingsA(nullptr, 0);
}

int16_t PlatformGetAsyncKeyState(int virtual_key) {
    return GetAsyncKeyState(virtual_key);
}
