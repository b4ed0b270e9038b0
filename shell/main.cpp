// The viewer's entry point.
#include "shell/shell.h"

int main(int, char**) {
    int result = WinMain(nullptr, nullptr, nullptr, ShowDefault);
    // A run that never drew a frame (no window, or no rendering context) did not do its job.
    if (FramesDrawn == 0) return 1;
    return result;
}
