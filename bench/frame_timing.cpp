// desert-frame-timing: the viewer's start-up and frame loop, timed, on whichever platform
// backend it is linked with (the Linux one, or the Windows one under Wine). Run it in a data
// folder on a display. Prints, in milliseconds from the start of main: the first frame (drawn
// by the window's update, before the scene is set up), the first frame after the scene set-up,
// and the mean wall-clock cost of the frames after that.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "scene/scene.h"
#include "shell/shell.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    auto start = std::chrono::steady_clock::now();
    const int frames = argc > 1 ? std::atoi(argv[1]) : 200;

    PlatformWindowClass window_class = {};
    window_class.style = ClassStyleOwnDC;
    window_class.procedure = WindowProc;
    window_class.cursor = PlatformLoadCursorFromFile("grip.ico");
    window_class.class_name = "Kestrane";
    PlatformRegisterClass(&window_class);
    MainWindow = PlatformCreateWindow(
        0, "Kestrane", "desert",
        WindowStylePopup | WindowStyleClipSiblings | WindowStyleClipChildren | WindowStyleMaximize,
        0, 0, 399, 300, nullptr, nullptr, nullptr, nullptr);
    if (MainWindow == nullptr) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    PlatformShowWindow(MainWindow, ShowDefault);
    PlatformUpdateWindow(MainWindow);
    double first_frame = MillisecondsSince(start);
    PlatformSetFocus(MainWindow);
    InitScene();

    // Frames of the running loop, as the viewer's loop draws them.
    PlatformMessageRecord message;
    int64_t before = FramesDrawn;
    double scene_frame = -1;
    auto loop_start = std::chrono::steady_clock::now();
    while (FramesDrawn < before + 1 + frames && PlatformPeekMessage(&message)) {
        PlatformTranslateMessage(&message);
        PlatformDispatchMessage(&message);
        if (scene_frame < 0 && FramesDrawn > before) {
            scene_frame = MillisecondsSince(start);
            loop_start = std::chrono::steady_clock::now();
        }
    }
    double per_frame = MillisecondsSince(loop_start) / double(FramesDrawn - before - 1);
    std::printf("first_frame_ms %.1f\nfirst_scene_frame_ms %.1f\nframe_ms %.3f\n", first_frame,
                scene_frame, per_frame);
    PlatformDestroyWindow(MainWindow);
    return 0;
}
