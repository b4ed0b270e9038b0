// The shell against the scripted window system: the window procedure message by message,
// the message loop's endings, start-up order and its failure paths, and the rendering
// context's steps.
#include "shell/shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "sound/sound.h"
#include "tests/support/fake_sound.h"
#include "tests/support/fake_window.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/program_state.h"

namespace {

using fake_window::Call;

// Drives the shell's window procedure, WinMain and CreateRenderContext against the fake window
// layer and the GL call recorder. Each test is judged by the recorded calls and by the globals the
// shell leaves behind. ResetProgram clears the fake's call log and failure set, the GL log and the
// shell's globals, so every test needs it first; both fixtures run it in SetUp. Message-loop tests
// queue a close message from the OnPeek hook at a chosen peek count, which is how each of them
// ends the loop. Start-up failures are injected by naming a platform call in fake_window::Failing.
void ResetProgram() {
    fake_window::Reset();
    ClearGlCalls();
    QuitRequested = 0;
    MainWindow = nullptr;
    MainDC = nullptr;
    MainRC = nullptr;
    FramesDrawn = 0;
    ResetPassState();
}

// Registers the class and creates a window whose procedure is WindowProc.
WindowHandle MakeMainWindow() {
    // Only the procedure and class name are filled in; every other field stays zeroed by the brace
    // initialiser.
    PlatformWindowClass window_class = {};
    window_class.procedure = WindowProc;
    window_class.class_name = "Kestrane";
    EXPECT_NE(PlatformRegisterClass(&window_class), 0);
    // Creation runs WindowProc's create handling inside this call. By the time it returns, MainDC
    // and MainRC are set, or the window has already been destroyed and the result is null.
    return PlatformCreateWindow(0, "Kestrane", "desert", WindowStylePopup, 0, 0, 399, 300, nullptr,
                                nullptr, nullptr, nullptr);
}

// Keeps the recorded text of each PlatformMessageBox call in call order, so tests can compare the
// exact sequence of reported errors.
std::vector<std::string> MessageBoxTexts() {
    std::vector<std::string> out;
    for (const Call& c : fake_window::CallsNamed("PlatformMessageBox")) out.push_back(c.text);
    return out;
}

// Linear search that starts at from and returns -1 when the name is absent. Tests use it both to
// assert absence and to compare the order of two calls; an absent name ranks below any present
// one.
int IndexOf(const std::vector<std::string>& names, const std::string& name, int from = 0) {
    for (int i = from; i < int(names.size()); ++i)
        if (names[i] == name) return i;
    return -1;
}

// Only resets the shared state; each test builds its own window or runs WinMain itself.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
    }
};

// --- The window procedure, message by message -----------------------------------------------

TEST_F(Shell, CreateFetchesTheDeviceContextAndBuildsTheRenderingContext) {
    WindowHandle window = MakeMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(MainDC, nullptr);
    EXPECT_NE(MainRC, nullptr);
    auto names = fake_window::CallNames();
    int get_dc = IndexOf(names, "PlatformGetDC");
    ASSERT_GE(get_dc, 0);
    // The device context is fetched for the very window being created, whose handle is the first
    // recorded argument.
    EXPECT_EQ(fake_window::Calls[get_dc].args[0], reinterpret_cast<intptr_t>(window));
    // Make-current is the last step of building the context, so finding it after GetDC shows the
    // context was built on that device context.
    EXPECT_GT(IndexOf(names, "PlatformMakeCurrent"), get_dc);
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(Shell, CreateWithoutRenderingContextReportsAndDestroysTheWindow) {
    // Only context creation fails here; choosing and setting the pixel format still succeed.
    fake_window::Failing.insert("PlatformCreateContext");
    WindowHandle window = MakeMainWindow();
    EXPECT_EQ(window, nullptr);  // destroyed inside its own creation
    EXPECT_EQ(MainRC, nullptr);
    ASSERT_EQ(MessageBoxTexts(),
              std::vector<std::string>{"Failed to Create OpenGL Rendering Context.|VireZ"});
    Call box = fake_window::CallsNamed("PlatformMessageBox")[0];
    EXPECT_EQ(box.args[0], 0);     // no owner
    EXPECT_EQ(box.args[1], 0x10);  // error icon
    // Exactly one destroy: the window is torn down once, from within its own creation.
    EXPECT_EQ(fake_window::CallsNamed("PlatformDestroyWindow").size(), 1u);
    // The destroy handling posts the quit, so even a failed creation marks the program to end.
    EXPECT_EQ(QuitRequested, 1);
}

// One row per handled message. The name labels the test, and lparam is the only payload that
// varies, since wparam is passed as 0.
struct ProcCase {
    const char* name;
    uint32_t message;
    intptr_t lparam;
};

// Lets gtest show a row by its name in failure output instead of raw bytes.
void PrintTo(const ProcCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowProcRows : public ::testing::TestWithParam<ProcCase> {
protected:
    // The window is built first and both logs are then cleared, so each row sees only what its own
    // message causes. DefResult 77 makes a wrongly forwarded message show up as 77 instead of 1.
    void SetUp() override {
        ResetProgram();
        window = MakeMainWindow();
        ASSERT_NE(window, nullptr);
        fake_window::Calls.clear();
        ClearGlCalls();
        fake_window::DefResult = 77;
    }
    WindowHandle window = nullptr;
};

// Every handled message answers 1 and does its own action, and nothing else.
TEST_P(WindowProcRows, HandledMessageActsAndAnswersOne) {
    const ProcCase& c = GetParam();
    EXPECT_EQ(WindowProc(window, c.message, 0, c.lparam), 1);
    auto names = fake_window::CallNames();
    EXPECT_EQ(IndexOf(names, "PlatformDefWindowProc"), -1) << "handled messages are not forwarded";
    switch (c.message) {
        case MessageDestroy:
            EXPECT_EQ(names, std::vector<std::string>{"PlatformPostQuitMessage"});
            // The quit is posted with exit code 0.
            EXPECT_EQ(fake_window::Calls[0].args[0], 0);
            EXPECT_EQ(QuitRequested, 1);
            break;
        case MessageSize:
            // Even with a nonzero lparam, the size message makes no platform call.
            EXPECT_TRUE(names.empty());
            EXPECT_TRUE(GlCalls().empty()) << "a size change touches no drawing state";
            EXPECT_EQ(QuitRequested, 0);
            break;
        case MessagePaint:
            ASSERT_FALSE(GlCalls().empty());
            // A paint draws one whole frame: clear first, flush last, then the buffers are swapped
            // and the frame counter goes from 0 to 1.
            EXPECT_EQ(GlCalls().front().name, "glClear");
            EXPECT_EQ(GlCalls().back().name, "glFlush");
            EXPECT_EQ(names.back(), "PlatformSwapBuffers");
            EXPECT_EQ(FramesDrawn, 1);
            break;
        case MessageClose:
            // Destroy is the first call, and its destroy message then posts the quit.
            EXPECT_EQ(IndexOf(names, "PlatformDestroyWindow"), 0);
            EXPECT_FALSE(PlatformIsWindow(window));
            EXPECT_EQ(QuitRequested, 1);  // through the destroy message
            break;
        case MessageQuit:
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(QuitRequested, 1);
            EXPECT_TRUE(PlatformIsWindow(window)) << "the quit message ends nothing at once";
            break;
        case MessageMouseMove:
            // x and y are the low and high 16 bits, unsigned.
            EXPECT_DOUBLE_EQ(Camera.yaw, -4.0 - 65535.0 * 2.0 / 75.0);
            EXPECT_DOUBLE_EQ(Camera.target[1], 20.0 - 32768.0 * 2.0 / 15.0);
            break;
    }
}

// The last argument names each row after ProcCase::name, so a failing row reads as .../Paint or
// .../MouseMove.
INSTANTIATE_TEST_SUITE_P(
    Rows, WindowProcRows,
    ::testing::Values(ProcCase{"Destroy", MessageDestroy, 0},
                      ProcCase{"Size", MessageSize, 0x01000200}, ProcCase{"Paint", MessagePaint, 0},
                      ProcCase{"Close", MessageClose, 0}, ProcCase{"Quit", MessageQuit, 0},
                      ProcCase{"MouseMove", MessageMouseMove, intptr_t(0x8000FFFF)}),
    [](const ::testing::TestParamInfo<ProcCase>& info) { return std::string(info.param.name); });

TEST_F(Shell, OtherMessagesGoToTheDefaultProcedureWithTheirResult) {
    WindowHandle window = MakeMainWindow();
    fake_window::DefResult = 1234;
    // Key down, char, 0x0003 and 0x0400 are all left to the default procedure. Each is forwarded
    // exactly once with the window, the message, 42 and 99 unchanged, and its result 1234 is
    // returned as is.
    for (uint32_t message : {uint32_t(MessageKeyDown), uint32_t(MessageChar), 0x0003u, 0x0400u}) {
        fake_window::Calls.clear();
        EXPECT_EQ(WindowProc(window, message, 42, 99), 1234);
        auto forwarded = fake_window::CallsNamed("PlatformDefWindowProc");
        ASSERT_EQ(forwarded.size(), 1u) << std::hex << message;
        EXPECT_EQ(forwarded[0].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(window),
                                                            intptr_t(message), 42, 99}));
    }
    // None of the forwarded messages sets the quit flag.
    EXPECT_EQ(QuitRequested, 0);
}

// --- The message loop ----------------------------------------------------------------------

TEST_F(Shell, CloseRequestEndsTheLoopAndWinMainReturnsZero) {
    // peek counts calls to the fake's peek; queuing the close on the fifth leaves four empty peeks
    // before it.
    fake_window::OnPeek = [](int peek) {
        if (peek == 5) fake_window::Queue(fake_window::LastWindow(), MessageClose);
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    // The update's frame, then one per empty peek before the close.
    EXPECT_EQ(FramesDrawn, 1 + 4);
    auto names = fake_window::CallNames();
    int destroy = IndexOf(names, "PlatformDestroyWindow");
    int post = IndexOf(names, "PlatformPostQuitMessage");
    ASSERT_GE(destroy, 0);
    // Destroy comes before the post, following close, then destroy, then post-quit.
    EXPECT_GT(post, destroy);
    // The quit message is taken from the queue and dispatched to no window.
    auto dispatched = fake_window::CallsNamed("PlatformDispatchMessage");
    EXPECT_EQ(dispatched.back().args[0], 0);
    EXPECT_EQ(dispatched.back().args[1], MessageQuit);
    // Display settings are restored as the very last call, once the loop has ended.
    EXPECT_EQ(names.back(), "PlatformRestoreDisplaySettings");
}

TEST_F(Shell, MessageQueuedBehindTheQuitMessageIsStillDispatched) {
    // The close is queued on peek 3; its destroy handling posts the quit, and peek 4 puts message
    // 0x0401 for no window behind it.
    fake_window::OnPeek = [](int peek) {
        if (peek == 3) fake_window::Queue(fake_window::LastWindow(), MessageClose);
        // By the next peek the destroy message has queued the quit message; this goes behind.
        if (peek == 4) fake_window::Queue(nullptr, 0x0401, 7, 8);
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    auto dispatched = fake_window::CallsNamed("PlatformDispatchMessage");
    ASSERT_GE(dispatched.size(), 2u);
    // Quit is second to last and the later message is last, so the loop goes on dispatching what
    // follows the quit.
    EXPECT_EQ(dispatched[dispatched.size() - 2].args[1], MessageQuit);
    EXPECT_EQ(dispatched.back().args[1], 0x0401);
}

TEST_F(Shell, QuitMessageSentToTheWindowKeepsFramesComingUntilItIsDestroyed) {
    // The value -1 marks that peek 4 was never reached.
    int64_t frames_at_quit = -1;
    fake_window::OnPeek = [&](int peek) {
        // A quit message queued for the window goes through the procedure and sets QuitRequested,
        // yet the loop goes on.
        if (peek == 3) fake_window::Queue(fake_window::LastWindow(), MessageQuit);
        // Read at the first peek after the quit was handled, as the baseline for counting later
        // frames.
        if (peek == 4) frames_at_quit = FramesDrawn;
        if (peek == 20) fake_window::Queue(fake_window::LastWindow(), MessageClose);
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    ASSERT_GE(frames_at_quit, 1);
    // Peeks 4 to 19 each bring a frame.
    EXPECT_EQ(FramesDrawn - frames_at_quit, 16) << "frames go on after the flag is set";
}

TEST_F(Shell, FirstFrameIsDrawnBeforeSceneSetUp) {
    // Closing at the first peek leaves only the start-up frame and the scene set-up in the GL log.
    fake_window::OnPeek = [](int peek) {
        if (peek == 1) fake_window::Queue(fake_window::LastWindow(), MessageClose);
    };
    WinMain(nullptr, nullptr, nullptr, 0);
    const auto& calls = GlCalls();
    auto first_clear = std::find_if(calls.begin(), calls.end(),
                                    [](const GlCall& c) { return c.name == "glClear"; });
    auto first_flush = std::find_if(calls.begin(), calls.end(),
                                    [](const GlCall& c) { return c.name == "glFlush"; });
    auto set_up = std::find_if(calls.begin(), calls.end(),
                               [](const GlCall& c) { return c.name == "glLightModelfv"; });
    ASSERT_NE(first_clear, calls.end());
    ASSERT_NE(set_up, calls.end());
    // The clear is the very first GL call, and glLightModelfv marks scene set-up here; the first
    // frame's flush lies before it.
    EXPECT_EQ(first_clear, calls.begin());
    EXPECT_LT(first_flush, set_up);
    // Start-up order of the window calls.
    auto names = fake_window::CallNames();
    int show = IndexOf(names, "PlatformShowWindow");
    int update = IndexOf(names, "PlatformUpdateWindow");
    int focus = IndexOf(names, "PlatformSetFocus");
    // The cursor is loaded before the class is registered, since registration takes the loaded
    // cursor.
    EXPECT_LT(IndexOf(names, "PlatformLoadCursorFromFile"),
              IndexOf(names, "PlatformRegisterClass"));
    EXPECT_LT(IndexOf(names, "PlatformRegisterClass"), IndexOf(names, "PlatformCreateWindow"));
    EXPECT_LT(IndexOf(names, "PlatformCreateWindow"), show);
    EXPECT_LT(show, update);
    EXPECT_LT(update, focus);
}

TEST_F(Shell, WindowClassAndWindowAreMadeAsTheProgramAsks) {
    fake_window::OnPeek = [](int peek) {
        if (peek == 1) fake_window::Queue(fake_window::LastWindow(), MessageClose);
    };
    WinMain(nullptr, nullptr, nullptr, 0);
    // Each lookup takes element [0], so each of these calls must have happened at least once.
    ASSERT_EQ(fake_window::CallsNamed("PlatformLoadCursorFromFile")[0].text, "grip.ico");
    Call reg = fake_window::CallsNamed("PlatformRegisterClass")[0];
    EXPECT_EQ(reg.text, "Kestrane");
    EXPECT_EQ(reg.args[0], 0x20);  // own device context
    EXPECT_EQ(reg.args[1], reinterpret_cast<intptr_t>(&WindowProc));
    EXPECT_NE(reg.args[2], 0);  // the cursor from the file
    Call create = fake_window::CallsNamed("PlatformCreateWindow")[0];
    EXPECT_EQ(create.text, "Kestrane|desert");
    // These are the same arguments MakeMainWindow passes: style 0x87000000, a 399 by 300 window at
    // the origin, and the four trailing handles null.
    EXPECT_EQ(create.args,
              (std::vector<intptr_t>{0, intptr_t(0x87000000u), 0, 0, 399, 300, 0, 0, 0, 0}));
    EXPECT_EQ(fake_window::CallsNamed("PlatformShowWindow")[0].args[1], 10);
}

TEST_F(Shell, MissingCursorDoesNotStopStartUp) {
    // With no cursor the class gets 0 in its cursor field and no box is shown. Closing at peek 2
    // gives two frames: the update's frame and one for the empty first peek.
    fake_window::Failing.insert("PlatformLoadCursorFromFile");
    fake_window::OnPeek = [](int peek) {
        if (peek == 2) fake_window::Queue(fake_window::LastWindow(), MessageClose);
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(fake_window::CallsNamed("PlatformRegisterClass")[0].args[2], 0);
    EXPECT_EQ(FramesDrawn, 2);
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// Start-up failures: each is shown, start-up goes on (the scene is still set up), and the
// loop ends by itself instead of spinning on with no window. A sound device is present, but
// with no window the sound bank is not started.
struct StartFailure {
    // The name of the platform call made to fail.
    const char* failing;
    // Expected message box texts, in order.
    std::vector<std::string> boxes;
    // Whether a context existed and must be deleted on the failure path.
    bool deletes_context;
};

void PrintTo(const StartFailure& f, std::ostream* out) {
    *out << f.failing;
}

class StartUpFailures : public ::testing::TestWithParam<StartFailure> {
protected:
    // A sound device is present and SoundReady starts at 0, so any sound start-up would show in
    // fake_sound::Calls or in SoundReady.
    void SetUp() override {
        ResetProgram();
        fake_sound::Reset();
        fake_sound::HasDevice = true;
        SoundReady = 0;
    }
};

TEST_P(StartUpFailures, AreReportedAndTheProgramStillEnds) {
    const StartFailure& f = GetParam();
    fake_window::Failing.insert(f.failing);
    fake_window::PeekLimit = 1000;  // a loop that spins on without a window aborts the test
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    // The box order shows how far each failure reached: a context failure is reported inside
    // creation, then creation as a whole.
    EXPECT_EQ(MessageBoxTexts(), f.boxes);
    for (const Call& box : fake_window::CallsNamed("PlatformMessageBox")) {
        EXPECT_EQ(box.args[0], 0);
        EXPECT_EQ(box.args[1], 0x10);
    }
    // No window survives and not one frame is drawn, so the loop ends without any rendering.
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(FramesDrawn, 0);
    // Only a failure after the context exists leaves one to delete.
    EXPECT_EQ(fake_window::CallsNamed("PlatformDeleteContext").size(), f.deletes_context ? 1u : 0u);
    EXPECT_FALSE(GlCallsNamed("glFrustum").empty()) << "scene set-up still runs";
    EXPECT_EQ(fake_window::CallNames().back(), "PlatformRestoreDisplaySettings");
    EXPECT_TRUE(fake_sound::Calls.empty()) << "sound started without a window";
    EXPECT_EQ(SoundReady, 0);
}

// A failed RegisterClass still reports the window failure too, because creation is attempted
// anyway. Only the MakeCurrent row comes after a context was created, so only it expects a
// deletion.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFailures,
    ::testing::Values(
        StartFailure{"PlatformRegisterClass",
                     {"Couldn't Register Window Class|Kestrane", "Couldn't Create Window|Kestrane"},
                     false},
        StartFailure{"PlatformCreateWindow", {"Couldn't Create Window|Kestrane"}, false},
        StartFailure{
            "PlatformChoosePixelFormat",
            {"Failed to Create OpenGL Rendering Context.|VireZ", "Couldn't Create Window|Kestrane"},
            false},
        StartFailure{
            "PlatformSetPixelFormat",
            {"Failed to Create OpenGL Rendering Context.|VireZ", "Couldn't Create Window|Kestrane"},
            false},
        StartFailure{
            "PlatformMakeCurrent",
            {"Failed to Create OpenGL Rendering Context.|VireZ", "Couldn't Create Window|Kestrane"},
            true}),
    [](const ::testing::TestParamInfo<StartFailure>& info) {
        // Row names drop the "Platform" prefix, so PlatformSetPixelFormat becomes SetPixelFormat.
        std::string name = info.param.failing;
        return name.substr(std::string("Platform").size());
    });

// --- The rendering context ----------------------------------------------------------------

TEST_F(Shell, RenderContextStepsAndTheirFailures) {
    WindowHandle window = MakeMainWindow();
    ASSERT_NE(window, nullptr);

    // Success: the four steps in order, the request passed unchanged to both format calls.
    fake_window::Calls.clear();
    // This builds a second context outside window creation, so the log holds only
    // CreateRenderContext's own calls.
    RenderContextHandle context = CreateRenderContext();
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(fake_window::CallNames(),
              (std::vector<std::string>{"PlatformChoosePixelFormat", "PlatformSetPixelFormat",
                                        "PlatformCreateContext", "PlatformMakeCurrent"}));
    // args[0] is skipped; only the request's fields are compared.
    Call choose = fake_window::Calls[0];
    // size, version, flags, pixel type, colour, alpha, accumulation, depth, stencil, aux, layer
    EXPECT_EQ(std::vector<intptr_t>(choose.args.begin() + 1, choose.args.end()),
              (std::vector<intptr_t>{40, 1, 0x25, 0, 16, 0, 0, 32, 0, 0, 0}));
    EXPECT_EQ(fake_window::Calls[1].args[1], 7);  // the format the fake chose
    EXPECT_EQ(fake_window::Calls[1].args[2], reinterpret_cast<intptr_t>(&PixelFormatRequest));

    // No format: null, and no format is set.
    fake_window::Calls.clear();
    // Failing is replaced rather than added to, so each case fails exactly one step.
    fake_window::Failing = {"PlatformChoosePixelFormat"};
    EXPECT_EQ(CreateRenderContext(), nullptr);
    EXPECT_EQ(fake_window::CallNames(), std::vector<std::string>{"PlatformChoosePixelFormat"});

    // Make-current fails: the new context is deleted.
    fake_window::Calls.clear();
    fake_window::Failing = {"PlatformMakeCurrent"};
    EXPECT_EQ(CreateRenderContext(), nullptr);
    auto names = fake_window::CallNames();
    ASSERT_EQ(names.back(), "PlatformDeleteContext");
    // The deleted handle is the one make-current received as its second argument, which is the
    // newly created context.
    EXPECT_EQ(fake_window::Calls.back().args[0],
              fake_window::CallsNamed("PlatformMakeCurrent")[0].args[1]);

    // Context creation fails: nothing to delete.
    fake_window::Calls.clear();
    fake_window::Failing = {"PlatformCreateContext"};
    EXPECT_EQ(CreateRenderContext(), nullptr);
    // Without a context, make-current is never tried and nothing is deleted.
    EXPECT_EQ(IndexOf(fake_window::CallNames(), "PlatformMakeCurrent"), -1);
}

}  // namespace
