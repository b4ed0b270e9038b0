/*
 * Creates a full-screen popup window and runs a peek-based message loop in which paint messages
 * draw frames through RenderFrame and pointer moves feed MouseLook. MessageCreate arrives during
 * PlatformCreateWindow, so MainDC and any rendering context are set up before InitScene runs. The
 * loop ends when QuitRequested is set by a destroy or quit message, or once the window no longer
 * exists. FramesDrawn records how many frames were drawn, and main turns a count of 0 into exit
 * status 1.
 */
#include "shell/shell.h"

#include "scene/scene.h"

int32_t QuitRequested = 0;
WindowHandle MainWindow = nullptr;
DeviceContextHandle MainDC = nullptr;
RenderContextHandle MainRC = nullptr;
int64_t FramesDrawn = 0;

const PixelFormatDescriptor PixelFormatRequest = {
    40,  // size
    1,   // version
    PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer,
    PixelTypeRGBA,
    16,  // colour bits
    0,
    0,
    0,
    0,
    0,
    0,  // red, green, blue bits and shifts
    0,
    0,  // no alpha
    0,
    0,
    0,
    0,
    0,   // no accumulation buffer
    32,  // depth bits
    0,   // stencil bits
    0,   // auxiliary buffers
    LayerMainPlane,
    0,  // reserved
    0,
    0,
    0,  // layer, visible and damage masks
};

namespace {
const char ClassName[] = "Kestrane";
}

RenderContextHandle CreateRenderContext() {
    int format = PlatformChoosePixelFormat(MainDC, &PixelFormatRequest);
    if (format == 0) return nullptr;
    if (!PlatformSetPixelFormat(MainDC, format, &PixelFormatRequest)) return nullptr;
    RenderContextHandle context = PlatformCreateContext(MainDC);
    if (context == nullptr) return nullptr;
    if (PlatformMakeCurrent(MainDC, context)) return context;
    PlatformDeleteContext(context);
    return nullptr;
}

MessageResult WindowProc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
        case MessageCreate:
            MainDC = PlatformGetDC(window);
            MainRC = CreateRenderContext();
            // Destroying the window here sends MessageDestroy, which sets QuitRequested; the loop
            // then stops with no frame drawn.
            if (MainRC == nullptr) {
                PlatformMessageBox(nullptr, "Failed to Create OpenGL Rendering Context.", "VireZ",
                                   MessageBoxIconError);
                PlatformDestroyWindow(window);
            }
            return 1;
        case MessageDestroy:
            PlatformPostQuitMessage(0);
            QuitRequested = 1;
            return 1;
        case MessageSize:
            return 1;
        case MessagePaint:
            // Never validated: the window stays due for painting, so every empty peek
            // brings the next frame.
            RenderFrame();
            // Counted after RenderFrame returns, so main can tell a run that drew nothing from one
            // that drew frames.
            ++FramesDrawn;
            return 1;
        case MessageClose:
            PlatformDestroyWindow(window);
            return 1;
        case MessageQuit:
            QuitRequested = 1;
            return 1;
        case MessageMouseMove:
            // The low 16 bits of lparam hold the x position and the next 16 bits hold y, each
            // taken as unsigned.
            MouseLook(static_cast<uint16_t>(lparam & 0xFFFF),
                      static_cast<uint16_t>((lparam >> 16) & 0xFFFF));
            return 1;
        default:
            return PlatformDefWindowProc(window, message, wparam, lparam);
    }
}

int WinMain(InstanceHandle instance, InstanceHandle, char*, int) {
    // Cleared on entry so that a flag left set by an earlier run cannot end this loop before it
    // starts.
    QuitRequested = 0;

    PlatformWindowClass window_class = {};
    window_class.style = ClassStyleOwnDC;
    window_class.procedure = WindowProc;
    window_class.class_extra = 0;
    window_class.window_extra = 0;
    window_class.instance = instance;
    window_class.icon = nullptr;
    window_class.cursor = PlatformLoadCursorFromFile("grip.ico");
    window_class.background = nullptr;
    window_class.menu_name = nullptr;
    window_class.class_name = ClassName;
    if (PlatformRegisterClass(&window_class) == 0) {
        PlatformMessageBox(nullptr, "Couldn't Register Window Class", ClassName,
                           MessageBoxIconError);
    }

    MainWindow = PlatformCreateWindow(
        0, ClassName, "desert",
        WindowStylePopup | WindowStyleClipSiblings | WindowStyleClipChildren | WindowStyleMaximize,
        0, 0, 399, 300, nullptr, nullptr, instance, nullptr);
    // The failure is only reported: MainWindow stays null, PlatformIsWindow then fails, and the
    // loop ends once the queue is empty.
    if (MainWindow == nullptr) {
        PlatformMessageBox(nullptr, "Couldn't Create Window", ClassName, MessageBoxIconError);
    }

    PlatformShowWindow(MainWindow, ShowDefault);
    PlatformUpdateWindow(MainWindow);
    PlatformSetFocus(MainWindow);

    // Runs after window creation, so the context made in MessageCreate is already current when the
    // scene is set up.
    InitScene();

    PlatformMessageRecord message;
    while (QuitRequested == 0) {
        while (PlatformPeekMessage(&message)) {
            PlatformTranslateMessage(&message);
            PlatformDispatchMessage(&message);
        }
        // With no window left nothing could ever set the flag: stop once the queue is empty.
        if (!PlatformIsWindow(MainWindow)) break;
    }

    PlatformRestoreDisplaySettings();
    return 0;
}
