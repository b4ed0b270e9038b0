/*
 * Owns one SDL window and GL context at file scope. MakeRealGlContext tears down any earlier pair,
 * needs a display from EnsureTestDisplay, and starts SDL video only if it is not already running.
 * It then makes a hidden window and a context and makes them current. ReadMatrix and ReadPixels
 * query whatever context is current on the calling thread.
 */
#include "tests/support/real_gl.h"

#include <SDL.h>

#include "tests/support/display.h"

namespace {
SDL_Window* Window = nullptr;
SDL_GLContext Context = nullptr;
}  // namespace

bool MakeRealGlContext(int width, int height) {
    // Dropping the previous pair makes every call start from default GL state.
    DestroyRealGlContext();
    if (EnsureTestDisplay().empty()) return false;
    // SDL video is started at most once and is never shut down here.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL reads these attributes when the window is created, so they must come first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Window =
        SDL_CreateWindow("desert-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (Window == nullptr) return false;
    Context = SDL_GL_CreateContext(Window);
    if (Context == nullptr) {
        // Also destroys the window, so a failed call leaves nothing behind.
        DestroyRealGlContext();
        return false;
    }
    SDL_GL_MakeCurrent(Window, Context);
    glViewport(0, 0, width, height);
    return true;
}

void DestroyRealGlContext() {
    if (Context != nullptr) SDL_GL_DeleteContext(Context);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Context = nullptr;
    Window = nullptr;
}

std::array<float, 16> ReadMatrix(GLenum which) {
    // Zero-initialised, so the result stays all zeros if GL writes nothing.
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

std::vector<unsigned char> ReadPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // With the default alignment of 4, rows would be padded. For example, width 5 would use 16
    // bytes per row instead of 15 and run past the packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Drawing goes to the back buffer of this double-buffered context until a swap.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
