// A probe of the platform layer, run by tests/contract/contract.sh against each real backend.
// It calls nothing but platform/platform.h (with the table of polled keys) and standard C++,
// so the same source builds for every system. It prints one line per event of interest on
// standard output, flushed at once:
//
//   platform_contract            makes the window as the viewer does and runs the message loop:
//                                  context made | context failed   (creation message)
//                                  window ready                    (shown, updated, focused)
//                                  keydown 0xVK | keyup 0xVK       (key messages)
//                                  held 0xVK | released 0xVK       (the key state's held bit of
//                                                                   a polled key, on change)
//                                  mouse X Y                       (pointer-move parameter)
//                                  size W H                        (size-message parameter)
//                                  close | destroy | quit          (the ending messages)
//                                  loop ended                      (the loop saw the flag)
//   platform_contract open NAME MODE
//                                prints "opened TEXT" (TEXT: the file's first line) or "null".
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "tests/support/polled_keys.h"

namespace {

bool Held[PolledKeyCount];  // the held bit last printed for each polled key
int QuitSeen = 0;           // set by the destroy message, ends the loop

const PixelFormatDescriptor FormatRequest = {
    40,
    1,
    PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer,
    PixelTypeRGBA,
    16,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    32,
    0,
    0,
    LayerMainPlane,
    0,
    0,
    0,
    0,
};

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void SayKey(const char* what, uintptr_t key) {
    std::printf("%s 0x%02X\n", what, unsigned(key));
    std::fflush(stdout);
}

void SayPair(const char* what, intptr_t lparam) {
    std::printf("%s %u %u\n", what, unsigned(lparam & 0xFFFF), unsigned((lparam >> 16) & 0xFFFF));
    std::fflush(stdout);
}

// The viewer's rendering-context steps: pixel format, context, made current.
bool MakeContext(WindowHandle window) {
    DeviceContextHandle dc = PlatformGetDC(window);
    int format = PlatformChoosePixelFormat(dc, &FormatRequest);
    if (format == 0 || !PlatformSetPixelFormat(dc, format, &FormatRequest)) return false;
    RenderContextHandle context = PlatformCreateContext(dc);
    if (context == nullptr) return false;
    if (PlatformMakeCurrent(dc, context)) return true;
    PlatformDeleteContext(context);
    return false;
}

MessageResult ContractProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
    switch (message) {
        case MessageCreate:
            Say(MakeContext(window) ? "context made" : "context failed");
            return 1;
        case MessageDestroy:
            Say("destroy");
            PlatformPostQuitMessage(0);
            QuitSeen = 1;
            return 1;
        case MessageSize:
            SayPair("size", lparam);
            return 1;
        case MessagePaint:
            return 1;  // never validated, like the viewer's window
        case MessageClose:
            Say("close");
            PlatformDestroyWindow(window);
            return 1;
        case MessageQuit:
            Say("quit");
            QuitSeen = 1;
            return 1;
        case MessageKeyDown:
            SayKey("keydown", wparam);
            return 1;
        case MessageKeyUp:
            SayKey("keyup", wparam);
            return 1;
        case MessageMouseMove:
            SayPair("mouse", lparam);
            return 1;
        default:
            return PlatformDefWindowProc(window, message, wparam, lparam);
    }
}

void PollKeys() {
    for (int i = 0; i < PolledKeyCount; ++i) {
        bool held = (PlatformGetAsyncKeyState(PolledKeys[i]) & KeyStateHeld) != 0;
        if (held == Held[i]) continue;
        Held[i] = held;
        SayKey(held ? "held" : "released", uintptr_t(PolledKeys[i]));
    }
}

int RunWindow() {
    PlatformWindowClass window_class = {};
    window_class.style = ClassStyleOwnDC;
    window_class.procedure = ContractProc;
    window_class.class_name = "Kestrane";
    if (PlatformRegisterClass(&window_class) == 0) {
        Say("register failed");
        return 1;
    }
    WindowHandle window = PlatformCreateWindow(
        0, "Kestrane", "desert",
        WindowStylePopup | WindowStyleClipSiblings | WindowStyleClipChildren | WindowStyleMaximize,
        0, 0, 399, 300, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        Say("create failed");
        return 1;
    }
    PlatformShowWindow(window, ShowDefault);
    PlatformUpdateWindow(window);
    PlatformSetFocus(window);
    Say("window ready");

    PlatformMessageRecord message;
    while (!QuitSeen) {
        while (PlatformPeekMessage(&message)) {
            // The quit message is addressed to no window, so dispatching it reaches nobody.
            if (message.message == MessageQuit && message.window == nullptr) Say("quit");
            PlatformTranslateMessage(&message);
            PlatformDispatchMessage(&message);
            PollKeys();
        }
    }
    Say("loop ended");
    return 0;
}

int RunOpen(const char* name, const char* mode) {
    FILE* file = PlatformOpenFile(name, mode);
    if (file == nullptr) {
        Say("null");
        return 0;
    }
    char line[256] = {};
    if (std::fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
    std::fclose(file);
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("opened %s\n", line);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "open") == 0) return RunOpen(argv[2], argv[3]);
    if (argc == 1) return RunWindow();
    std::fprintf(stderr, "usage: platform_contract [open NAME MODE]\n");
    return 2;
}
