// The Win32, WGL and DirectSound backend on a real window system (Wine on a virtual X
// display): the window gets the class and styles asked for, the procedure receives its
// messages with their parameters, paint requests keep coming while the window is never
// validated, keys reach the key state and the key messages, closing ends the window and
// queues the quit message, a GL context draws into the window, the sound device plays, and
// file opening refuses what is no file.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/polled_keys.h"

namespace {

std::vector<PlatformMessageRecord> Seen;  // messages the test procedure received
int PaintsSeen = 0;

MessageResult RecordingProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) {
    Seen.push_back(PlatformMessageRecord{window, message, wparam, lparam});
    switch (message) {
        case MessageCreate:
        case MessageSize:
        case MessageMouseMove:
        case MessageKeyDown:
        case MessageKeyUp:
        case MessageChar:
            return 1;
        case MessagePaint:
            ++PaintsSeen;  // never validated, as in the viewer
            return 1;
        default:
            return PlatformDefWindowProc(window, message, wparam, lparam);
    }
}

// Peeks, translates and dispatches until `done` holds or the (generous) time runs out.
bool PumpUntil(const std::function<bool()>& done, double seconds = 20.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    PlatformMessageRecord message;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        if (PlatformPeekMessage(&message)) {
            PlatformTranslateMessage(&message);
            PlatformDispatchMessage(&message);
        } else {
            Sleep(1);
        }
    }
    return done();
}

bool SawMessage(WindowHandle window, uint32_t message, uintptr_t wparam) {
    for (const auto& m : Seen)
        if (m.window == window && m.message == message && m.wparam == wparam) return true;
    return false;
}

constexpr uint32_t ViewerStyle =
    WindowStylePopup | WindowStyleClipSiblings | WindowStyleClipChildren | WindowStyleMaximize;

const char ClassName[] = "DesertBackendTest";

void RegisterTestClass() {
    static bool registered = false;
    if (registered) return;
    PlatformWindowClass window_class = {ClassStyleOwnDC, RecordingProc, 0,       0,
                                        nullptr,         nullptr,       nullptr, nullptr,
                                        nullptr,         ClassName};
    ASSERT_NE(PlatformRegisterClass(&window_class), 0);
    registered = true;
}

// A window as the viewer makes it: created hidden, then shown, updated and focused.
WindowHandle MakeViewerWindow() {
    Seen.clear();
    PaintsSeen = 0;
    RegisterTestClass();
    WindowHandle window = PlatformCreateWindow(0, ClassName, "desert", ViewerStyle, 0, 0, 399, 300,
                                               nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) return nullptr;
    PlatformShowWindow(window, ShowDefault);
    PlatformUpdateWindow(window);
    PlatformSetFocus(window);
    SetForegroundWindow(reinterpret_cast<HWND>(window));
    return window;
}

void Close(WindowHandle window) {
    if (PlatformIsWindow(window)) PlatformDestroyWindow(window);
    PumpUntil([] { return false; }, 0.05);
}

TEST(Win32Window, HasTheClassStylesAndPlacementAskedFor) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    HWND hwnd = reinterpret_cast<HWND>(window);

    // The creation message reached the procedure before the creation call returned.
    ASSERT_FALSE(Seen.empty());
    EXPECT_TRUE(SawMessage(window, MessageCreate, 0));

    char class_name[64] = {};
    GetClassNameA(hwnd, class_name, sizeof class_name);
    EXPECT_STREQ(class_name, ClassName);
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_STYLE) & CS_OWNDC, ULONG_PTR(CS_OWNDC));
    char title[64] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "desert");

    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    for (uint32_t bit : {WindowStylePopup, WindowStyleClipSiblings, WindowStyleClipChildren})
        EXPECT_EQ(uint32_t(style) & bit, bit) << std::hex << bit;
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsZoomed(hwnd));  // maximized

    // The restored placement is the one given at creation.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, 0);
    EXPECT_EQ(placement.rcNormalPosition.top, 0);
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 399);
    EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, 300);

    // Maximized: the window covers more than its restored size.
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_GT(client.right, 399);
    EXPECT_GT(client.bottom, 300);
    Close(window);
}

TEST(Win32Window, PaintRequestsKeepComingAndPostedMessagesArriveWithTheirParameters) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    // UpdateWindow delivered one paint request at once.
    EXPECT_GE(PaintsSeen, 1);
    int before = PaintsSeen;
    ASSERT_TRUE(PumpUntil([&] { return PaintsSeen >= before + 50; }));

    // Pointer positions come through in lParam, x low and y high, 16 bits unsigned each.
    const intptr_t positions[] = {MAKELPARAM(0, 0), MAKELPARAM(321, 150), MAKELPARAM(65535, 7)};
    for (intptr_t lparam : positions) {
        Seen.clear();
        PostMessageA(reinterpret_cast<HWND>(window), WM_MOUSEMOVE, 0, lparam);
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& m : Seen)
                if (m.message == MessageMouseMove && m.lparam == lparam) return true;
            return false;
        })) << std::hex
            << lparam;
    }
    Close(window);
}

// The 23 keys the viewer polls: each, pressed, shows the held bit in the key state and
// arrives as a key-down message with its own code; released, the held bit clears.
TEST(Win32Window, EveryPolledKeyReachesTheKeyStateAndTheKeyMessages) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == (HWND)window; }));
    for (int key : PolledKeys) {
        SCOPED_TRACE(key);
        Seen.clear();
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = WORD(key);
        input.ki.wScan = WORD(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        if (key >= VirtualKeyLeft && key <= VirtualKeyDown)
            input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        ASSERT_TRUE(PumpUntil([&] { return SawMessage(window, MessageKeyDown, key); }));
        EXPECT_NE(PlatformGetAsyncKeyState(key) & KeyStateHeld, 0);
        // No other polled key is held.
        for (int other : PolledKeys) {
            if (other != key) {
                EXPECT_EQ(PlatformGetAsyncKeyState(other) & KeyStateHeld, 0) << other;
            }
        }

        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        ASSERT_TRUE(PumpUntil([&] { return SawMessage(window, MessageKeyUp, key); }));
        EXPECT_EQ(PlatformGetAsyncKeyState(key) & KeyStateHeld, 0);
        // Letters are translated into their characters.
        if (key >= 'A' && key <= 'Z') {
            EXPECT_TRUE(SawMessage(window, MessageChar, key - 'A' + 'a'));
        }
    }
    Close(window);
}

TEST(Win32Window, CloseRequestDestroysTheWindowAndTheQuitMessageFollows) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    Seen.clear();
    PostMessageA(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
    // The default handling of the close request destroys the window.
    ASSERT_TRUE(PumpUntil([&] { return !PlatformIsWindow(window); }));
    EXPECT_TRUE(SawMessage(window, MessageClose, 0));
    EXPECT_TRUE(SawMessage(window, MessageDestroy, 0));

    // With the window gone the queue drains: the posted quit message, then nothing.
    PlatformPostQuitMessage(7);
    PlatformMessageRecord message = {};
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, uint32_t(MessageQuit));
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.wparam, 7u);
    EXPECT_EQ(PlatformDispatchMessage(&message), 0);
    EXPECT_TRUE(PumpUntil([&] { return !PlatformPeekMessage(&message); }));
    // Destroying it again fails: it is no window any more.
    EXPECT_EQ(PlatformDestroyWindow(window), 0);
}

TEST(Win32Window, RenderingContextDrawsIntoTheWindow) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    DeviceContextHandle dc = PlatformGetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(PlatformGetDC(window), dc);  // the class's own device context

    PixelFormatDescriptor request = {};
    request.size = 40;
    request.version = 1;
    request.flags = PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer;
    request.pixel_type = PixelTypeRGBA;
    request.color_bits = 16;
    request.depth_bits = 32;
    int format = PlatformChoosePixelFormat(dc, &request);
    ASSERT_GT(format, 0);
    PIXELFORMATDESCRIPTOR got = {};
    DescribePixelFormat(reinterpret_cast<HDC>(dc), format, sizeof got, &got);
    EXPECT_NE(got.dwFlags & PFD_DOUBLEBUFFER, 0u);
    EXPECT_NE(got.dwFlags & PFD_SUPPORT_OPENGL, 0u);
    EXPECT_GT(got.cDepthBits, 0);

    ASSERT_NE(PlatformSetPixelFormat(dc, format, &request), 0);
    RenderContextHandle context = PlatformCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(PlatformMakeCurrent(dc, context), 0);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);

    // The viewport took the window's size when the context was first made current.
    RECT client;
    GetClientRect(reinterpret_cast<HWND>(window), &client);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], client.right);
    EXPECT_EQ(viewport[3], client.bottom);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NE(PlatformSwapBuffers(dc), 0);

    EXPECT_NE(PlatformMakeCurrent(nullptr, nullptr), 0);
    EXPECT_NE(PlatformDeleteContext(context), 0);
    Close(window);
}

TEST(Win32Window, CursorFilesThatAreMissingOrNoIconGiveNoCursor) {
    EXPECT_EQ(PlatformLoadCursorFromFile("no-such-cursor.ico"), nullptr);
    FILE* file = std::fopen("not-an-icon.ico", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is no icon", file);
    std::fclose(file);
    EXPECT_EQ(PlatformLoadCursorFromFile("not-an-icon.ico"), nullptr);
    std::remove("not-an-icon.ico");
    EXPECT_EQ(PlatformRestoreDisplaySettings(), 0);
}

TEST(Win32Files, OpensRegularFilesIgnoringCaseAndRefusesFolders) {
    FILE* file = std::fopen("Mixed-Case.3d", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("data", file);
    std::fclose(file);
    ASSERT_EQ(CreateDirectoryA("folder.tga", nullptr), TRUE);

    struct Case {
        const char* name;
        bool opens;
        int error;  // errno when it does not open
    } cases[] = {
        {"Mixed-Case.3d", true, 0},    {"mixed-case.3D", true, 0},  // the file system ignores case
        {"folder.tga", false, EISDIR}, {"missing.tga", false, ENOENT}, {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        FILE* opened = PlatformOpenFile(c.name, "rb");
        EXPECT_EQ(opened != nullptr, c.opens);
        if (opened != nullptr) {
            char text[8] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text, opened), 4u);
            EXPECT_STREQ(text, "data");
            std::fclose(opened);
        } else if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
    // A file opened for reading only cannot be written through.
    FILE* read_only = PlatformOpenFile("Mixed-Case.3d", "rb");
    ASSERT_NE(read_only, nullptr);
    EXPECT_EQ(std::fputc('x', read_only), EOF);
    std::fclose(read_only);
    std::remove("Mixed-Case.3d");
    RemoveDirectoryA("folder.tga");
}

// The sound device as the sound bank uses it. Run with an ALSA device that writes to a file
// (see CMakeLists.txt), so a device exists even on a machine without sound hardware.
TEST(DirectSound, BankOperationsOnTheDevice) {
    WindowHandle window = MakeViewerWindow();
    ASSERT_NE(window, nullptr);
    SoundDeviceHandle device = nullptr;
    ASSERT_EQ(PlatformSoundCreate(nullptr, &device, nullptr), SoundOk);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(PlatformSoundSetCooperativeLevel(device, window, SoundCooperativeExclusive), SoundOk);

    SoundBufferDescription primary = {SoundBufferDescriptionSize, SoundBufferPrimary, 0, 0,
                                      nullptr};
    SoundBufferHandle primary_buffer = nullptr;
    ASSERT_EQ(PlatformSoundCreateBuffer(device, &primary, &primary_buffer, nullptr), SoundOk);
    const WaveFormat format = {1, 1, 11025, 11025, 1, 8, 0};
    EXPECT_EQ(PlatformSoundSetFormat(primary_buffer, &format), SoundOk);

    // A description of another size is refused, as the program's records are always 20.
    SoundBufferDescription wrong = primary;
    wrong.size = 40;
    SoundBufferHandle none = nullptr;
    EXPECT_NE(PlatformSoundCreateBuffer(device, &wrong, &none, nullptr), SoundOk);

    const uint32_t bytes = 2205;  // a fifth of a second
    SoundBufferDescription secondary = {SoundBufferDescriptionSize, SoundBufferStatic, bytes, 0,
                                        &format};
    SoundBufferHandle buffer = nullptr;
    ASSERT_EQ(PlatformSoundCreateBuffer(device, &secondary, &buffer, nullptr), SoundOk);
    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    ASSERT_EQ(PlatformSoundLock(buffer, 0, bytes, &region1, &length1, &region2, &length2, 0),
              SoundOk);
    EXPECT_EQ(length1 + length2, bytes);
    std::memset(region1, 0xC0, length1);
    ASSERT_EQ(PlatformSoundUnlock(buffer, region1, length1, region2, length2), SoundOk);

    uint32_t status = 0xFF;
    ASSERT_EQ(PlatformSoundGetStatus(buffer, &status), SoundOk);
    EXPECT_EQ(status & SoundStatusPlaying, 0u);
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, 0), SoundOk);
    ASSERT_EQ(PlatformSoundGetStatus(buffer, &status), SoundOk);
    EXPECT_NE(status & SoundStatusPlaying, 0u);
    ASSERT_EQ(PlatformSoundStop(buffer), SoundOk);
    ASSERT_EQ(PlatformSoundGetStatus(buffer, &status), SoundOk);
    EXPECT_EQ(status & SoundStatusPlaying, 0u);
    ASSERT_EQ(PlatformSoundSetCurrentPosition(buffer, 100), SoundOk);
    uint32_t play = 0, write = 0;
    ASSERT_EQ(PlatformSoundGetCurrentPosition(buffer, &play, &write), SoundOk);
    EXPECT_EQ(play, 100u);
    ASSERT_EQ(PlatformSoundSetCurrentPosition(buffer, 0), SoundOk);
    ASSERT_EQ(PlatformSoundGetCurrentPosition(buffer, &play, &write), SoundOk);
    EXPECT_EQ(play, 0u);

    // Looping play reports the looping bit too.
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, SoundPlayLooping), SoundOk);
    ASSERT_EQ(PlatformSoundGetStatus(buffer, &status), SoundOk);
    EXPECT_EQ(status & (SoundStatusPlaying | SoundStatusLooping),
              SoundStatusPlaying | SoundStatusLooping);
    PlatformSoundStop(buffer);
    PlatformSoundRelease(device);
    Close(window);
}

TEST(DirectSound, SetCooperativeLevelFailsWithoutAWindow) {
    SoundDeviceHandle device = nullptr;
    ASSERT_EQ(PlatformSoundCreate(nullptr, &device, nullptr), SoundOk);
    EXPECT_NE(PlatformSoundSetCooperativeLevel(device, nullptr, SoundCooperativeExclusive),
              SoundOk);
    PlatformSoundRelease(device);
}

}  // namespace
