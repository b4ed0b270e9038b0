// The SDL window-system backend on a real X server (a private Xvfb): the program's window
// procedure gets its context, paint requests keep coming, keys pressed and pointer moves
// made through the X server (xdotool) reach the key state and MouseLook, the close request
// and size changes arrive as messages.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/support/display.h"

namespace {

// Shared by every test in the suite: RecordingProc appends each dispatched message and SetUp
// clears it, so a test searches only the messages of its own run.
std::vector<PlatformMessageRecord> Seen;  // messages the test procedure received

// Records what arrives and hands it to the program's procedure.
MessageResult RecordingProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) {
    // The message is recorded before the program's procedure runs, so it is in Seen whatever that
    // procedure then does with the window.
    Seen.push_back(PlatformMessageRecord{window, message, wparam, lparam});
    return WindowProc(window, message, wparam, lparam);
}

// Runs the loop (peek, translate, dispatch) until `done` holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
    // The condition is checked before each message, so the loop returns as soon as it holds; the
    // final check after the deadline still counts a condition met by the last message handled.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    PlatformMessageRecord message;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        if (PlatformPeekMessage(&message)) {
            PlatformTranslateMessage(&message);
            PlatformDispatchMessage(&message);
        } else {
            // Sleeps only when nothing is queued, so an idle wait does not spin a core.
            usleep(1000);
        }
    }
    return done();
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

std::string WindowId() {
    // The title is matched exactly (anchored) and only the first visible match is kept; any
    // failure gives an empty id, which the callers assert against.
    FILE* pipe =
        popen("xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1", "r");
    char line[64] = {};
    if (pipe == nullptr) return "";
    if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = 0;
    pclose(pipe);
    std::string id(line);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

class SdlPlatform : public ::testing::Test {
protected:
    // Runs once for the suite, so every test shares this one window; the close test ends it, after
    // which the PlatformIsWindow check in SetUp fails for any test run later.
    static void SetUpTestSuite() {
        ASSERT_FALSE(EnsureTestDisplay().empty()) << "no virtual display";
        PlatformWindowClass window_class = {};
        window_class.style = ClassStyleOwnDC;
        window_class.procedure = RecordingProc;
        window_class.class_name = "Kestrane";
        ASSERT_NE(PlatformRegisterClass(&window_class), 0);
        // The 399 x 300 asked for here is not what the context ends with: the creation test
        // expects the viewport to cover the whole 1280 x 1024 screen.
        MainWindow = PlatformCreateWindow(0, "Kestrane", "desert",
                                          WindowStylePopup | WindowStyleClipSiblings |
                                              WindowStyleClipChildren | WindowStyleMaximize,
                                          0, 0, 399, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(MainWindow, nullptr);
        PlatformShowWindow(MainWindow, ShowDefault);
        PlatformUpdateWindow(MainWindow);
        PlatformSetFocus(MainWindow);
    }
    void SetUp() override {
        ASSERT_TRUE(PlatformIsWindow(MainWindow));
        Seen.clear();
    }
};

TEST_F(SdlPlatform, CreationBuildsACurrentContextCoveringTheScreen) {
    ASSERT_NE(MainDC, nullptr);
    ASSERT_NE(MainRC, nullptr);
    EXPECT_EQ(PlatformGetDC(MainWindow), MainDC) << "the window keeps one device context";
    // GL calls take effect on the context the window procedure made current.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[1], 0.5f);
    // The viewport took the window's size, the whole 1280x1024 screen, on first use.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 1024);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 16);
    GLint doubled = 0;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubled);
    EXPECT_EQ(doubled, GL_TRUE);
}

TEST_F(SdlPlatform, EmptyQueueAlwaysYieldsAPaintRequest) {
    PlatformMessageRecord message;
    int paints = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(PlatformPeekMessage(&message));
        if (message.message == MessagePaint) {
            EXPECT_EQ(message.window, MainWindow);
            ++paints;
        }
        PlatformDispatchMessage(&message);
    }
    // Five of the fifty messages may be of other kinds, since messages other than paint requests
    // may also still be queued.
    EXPECT_GE(paints, 45);
}

TEST_F(SdlPlatform, HeldKeysReadAsHeldThroughTheXServer) {
    for (const char* key : {"a", "Left", "z"}) {
        // Letters are read by their upper-case code, so "a" is checked as 65.
        int code = std::string(key) == "Left" ? VirtualKeyLeft : std::toupper(key[0]);
        ASSERT_EQ(Shell(std::string("xdotool keydown ") + key), 0);
        EXPECT_TRUE(PumpUntil([&] { return (PlatformGetAsyncKeyState(code) & KeyStateHeld) != 0; }))
            << key << " not seen held";
        ASSERT_EQ(Shell(std::string("xdotool keyup ") + key), 0);
        EXPECT_TRUE(PumpUntil([&] { return (PlatformGetAsyncKeyState(code) & KeyStateHeld) == 0; }))
            << key << " still held after release";
    }
    // Q was never pressed, so this shows the held bit is not reported for every key.
    EXPECT_EQ(PlatformGetAsyncKeyState('Q') & KeyStateHeld, 0);
}

TEST_F(SdlPlatform, PointerMovesReachMouseLookInClientCoordinates) {
    ASSERT_EQ(Shell("xdotool mousemove 300 45"), 0);
    // Traced for the pointer at 300,45: look height 20 - 45 * 2 / 15 = 14 and yaw -4 - 300 * 2 /
    // 75 = -12.
    EXPECT_TRUE(PumpUntil([] { return Camera.target[1] == 20.0 - 45.0 * 2.0 / 15.0; }));
    EXPECT_DOUBLE_EQ(Camera.yaw, -4.0 - 300.0 * 2.0 / 75.0);
    bool moved = false;
    for (const auto& m : Seen)
        if (m.message == MessageMouseMove && m.lparam == ((45 << 16) | 300)) moved = true;
    EXPECT_TRUE(moved);
}

TEST_F(SdlPlatform, KeyDownIsTranslatedIntoACharacter) {
    ASSERT_EQ(Shell("xdotool key q"), 0);
    EXPECT_TRUE(PumpUntil([] {
        for (const auto& m : Seen)
            if (m.message == MessageChar && m.wparam == 'q') return true;
        return false;
    }));
}

TEST_F(SdlPlatform, SizeChangesArriveAsTheSizeMessageAndLeaveTheViewport) {
    std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    GLint before[4] = {};
    glGetIntegerv(GL_VIEWPORT, before);
    ASSERT_EQ(Shell("xdotool windowsize " + id + " 640 480"), 0);
    EXPECT_TRUE(PumpUntil([] {
        for (const auto& m : Seen)
            if (m.message == MessageSize && m.lparam == ((480 << 16) | 640)) return true;
        return false;
    }));
    GLint after[4] = {};
    glGetIntegerv(GL_VIEWPORT, after);
    // The size message arrives, yet the viewport keeps its first size: handling the size change
    // does not reset it.
    EXPECT_EQ(std::vector<GLint>(after, after + 4), std::vector<GLint>(before, before + 4));
}

TEST_F(SdlPlatform, CloseRequestArrivesAsTheCloseMessageAndEndsTheWindow) {
    const char* close_tool = X_CLOSE_BIN;  // sends the window manager's close request
    std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    // Cleared so that the 1 checked below can only come from this close request.
    QuitRequested = 0;
    ASSERT_EQ(Shell(std::string(close_tool) + " " + id), 0);
    EXPECT_TRUE(PumpUntil([] { return !PlatformIsWindow(MainWindow); }));
    EXPECT_EQ(QuitRequested, 1);
    bool closed = false;
    for (const auto& m : Seen) closed = closed || m.message == MessageClose;
    EXPECT_TRUE(closed);
    // The queue drains: the posted quit message, then nothing (no window, no paint).
    PlatformMessageRecord message;
    // With the window gone, the queue yields the posted quit message with no window, then nothing
    // at all, unlike the endless paint requests seen while the window lives.
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, MessageQuit);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_FALSE(PlatformPeekMessage(&message));
}

}  // namespace
