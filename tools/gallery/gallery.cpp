// desert-shapes: a window showing every routine of the shape library, turning slowly, drawn
// through the program's own platform layer.
//
//   desert-shapes               runs until the window is closed (Escape closes it too;
//                               C switches back-face culling on and off)
//   desert-shapes --save FILE   draws a still frame, writes it to FILE (PNG for ".png", binary
//                               PPM for ".ppm"; other names are refused with status 2 before
//                               any window opens) and exits (status 1 if the frame could not
//                               be had or written)
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line/command_line.h"
#include "platform/platform.h"
#include "shapes/shapes.h"
#include "tools/gallery/image_file.h"

namespace {

const char ClassName[] = "DesertShapes";
constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 620;
constexpr int VirtualKeyEscape = 0x1B;

// The grid of cells, one routine per cell, in the order of the library's header.
constexpr int Columns = 5;
constexpr int Rows = 3;
constexpr float CellSize = 2.2f;

const PixelFormatDescriptor FormatRequest = {
    40,  // size
    1,   // version
    PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer,
    PixelTypeRGBA,
    24,  // colour bits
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
    24,  // depth bits
    0,   // stencil bits
    0,   // auxiliary buffers
    LayerMainPlane,
    0,  // reserved
    0,
    0,
    0,  // layer, visible and damage masks
};

int Quit = 0;        // set once the window is gone
int ExitStatus = 0;  // what main returns
DeviceContextHandle Surface = nullptr;
RenderContextHandle Context = nullptr;
bool SceneReady = false;                      // GL state and the texture set up
bool Culling = false;                         // back faces culled (C toggles)
long FrameCount = 0;                          // frames drawn
const char* SavePath = nullptr;               // --save: write the first frame here and close
ImageFormat SaveFormat = ImageFormatUnknown;  // the format SavePath's name asks for

const OptionSpec Options[] = {
    {"--save", "FILE", "draw one still frame, write it to FILE (.png or .ppm) and exit"},
};
const ProgramUsage Usage = {
    "desert-shapes",
    "",
    "Shows every routine of the shape library in a window, turning slowly. Escape closes it;\n"
    "C switches back-face culling on and off.\n",
    Options,
    1,
    0,
    0,
};

// A 64 x 64 texture: a checkerboard of 8 squares across, shaded from dark at s = 0 to light
// at s = 1, so that texture columns and their direction show on every surface.
void MakeTexture() {
    constexpr int Side = 64;
    static unsigned char pixels[Side * Side * 3];
    for (int t = 0; t < Side; ++t) {
        for (int s = 0; s < Side; ++s) {
            const bool light = ((s / 8) + (t / 8)) % 2 == 0;
            const int ramp = 120 + s * 2;
            unsigned char* p = &pixels[(t * Side + s) * 3];
            p[0] = static_cast<unsigned char>(light ? ramp : ramp * 3 / 5);
            p[1] = static_cast<unsigned char>(light ? ramp : ramp * 3 / 5);
            p[2] = static_cast<unsigned char>(light ? 255 : 170);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, Side, Side, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void SetUpScene() {
    const GLfloat light_position[] = {0.3f, 0.8f, 1.0f, 0.0f};
    const GLfloat light_diffuse[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat ambient[] = {0.45f, 0.45f, 0.45f, 1.0f};
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The facets' normals are not unit length (their y is a diagonal's length).
    glEnable(GL_NORMALIZE);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    MakeTexture();
    SceneReady = true;
}

void DrawCell(int index) {
    const float tints[][3] = {{1.0f, 0.75f, 0.55f}, {0.7f, 1.0f, 0.7f}, {0.8f, 0.8f, 1.0f}};
    const float* tint = tints[index % 3];
    glColor3f(tint[0], tint[1], tint[2]);
    // Tubes and discs issue no normal of their own: give them one facing the viewer.
    glNormal3f(0.0f, 0.0f, 1.0f);
    switch (index) {
        case 0:
            DrawTubeFacet(-0.6, 0.6, 0.6, -0.6, 0.6, 0.6, -0.6, -0.6, 0, 0, 0, 0, 1, 1, M_PI / 2);
            break;
        case 1:
            DrawBoxFace(-0.6, 0.6, 0.6, -0.6, 0.6, 0.6, -0.6, -0.6, 0, 0, 0, 0, 2, 2, 0, 0, 1);
            break;
        case 2:
            DrawFlatTriangle(-0.6, 0.6, 0.0, -0.5, -0.5, 0.6, 0, 0, 0);
            break;
        case 3:
            // A tapering box: the quad A in front is larger than the quad B behind.
            DrawBox(-0.55, 0.55, 0.55, -0.55, 0.45, 0.45, -0.45, -0.45, 0.4, 0.4, 0.4, 0.4, -0.35,
                    0.35, 0.35, -0.35, 0.3, 0.3, -0.3, -0.3, -0.4, -0.4, -0.4, -0.4, 1, 1);
            break;
        case 4:
            DrawTube(0, 0, 0, 0.55f, 0.3f, 0.55f, 16, 1);
            break;
        case 5:
            DrawDisc(0, 0, 0, 0.6f);
            break;
        case 6:
            DrawCappedTube(0, 0, 0, 0.45f, 0.35f, 0.5f, 16, 1);
            break;
        case 7:
            glScalef(0.75f, 0.75f, 0.75f);
            DrawTubeRing(0.7f, 0, 0, 0.1f, 8, 1);
            break;
        case 8:
            DrawEllipticFrustum(0, 0, 0, 0.55f, 0.6f, 0.35f, 0.3f, 0.2f, 16, 1);
            break;
        case 9:
            DrawCappedEllipticFrustum(0, 0, 0, 0.5f, 0.55f, 0.35f, 0.35f, 0.25f, 16, 1);
            break;
        case 10:
            DrawEllipsoid(0, 0, 0, 14, 0.45, 0.55, 0.35);
            break;
        case 11:
            DrawSplitEllipticTube(0, 0, 0, 0.55f, 0.5f, 0.35f, 0.4f, 0.3f, 24, 1);
            break;
        case 12:
            glScalef(0.6f, 0.6f, 0.6f);
            DrawHalfCylinder(0, 0, 0, 0.9f, 0, 0, 0, 0, 0, 1);
            break;
        case 13:
            DrawSlicedEllipticTube(0, 0, 0, 0.55f, 0.55f, 0.35f, 0.45f, 0.3f, 10, 1);
            break;
        case 14:
            DrawQuadrantEllipticTube(0, 0, 0, 0.55f, 0.55f, 0.35f, 0.45f, 0.3f, 10, 1);
            break;
        default:
            break;
    }
}

// Writes the back buffer as a binary PPM, top row first. False if the file cannot be written.
bool SaveFrame(const char* path, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * height), top_down(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(&top_down[y * row], &pixels[(height - 1 - y) * row], row);
    return WriteImage(path, SaveFormat, width, height, top_down.data());
}

void DrawFrame(WindowHandle window) {
    if (!SceneReady) SetUpScene();
    GLint viewport[4] = {0, 0, WindowWidth, WindowHeight};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2] > 0 ? viewport[2] : 1;
    const int height = viewport[3] > 0 ? viewport[3] : 1;

    // Fit the grid into the window whatever its shape.
    const double half_w = Columns * CellSize / 2, half_h = Rows * CellSize / 2;
    const double aspect = double(width) / height;
    double sx = half_w, sy = half_h;
    if (sx / sy < aspect)
        sx = sy * aspect;
    else
        sy = sx / aspect;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-sx, sx, -sy, sy, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(0.12f, 0.13f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (Culling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    // A still pose for saved pictures, a slow turn otherwise.
    const float turn = SavePath != nullptr ? 35.0f : float(FrameCount % 720) * 0.5f;
    for (int index = 0; index < Columns * Rows; ++index) {
        const int column = index % Columns, row = index / Columns;
        glPushMatrix();
        glTranslatef((column - (Columns - 1) / 2.0f) * CellSize,
                     ((Rows - 1) / 2.0f - row) * CellSize, 0);
        glRotatef(20, 1, 0, 0);
        glRotatef(turn, 0, 1, 0);
        DrawCell(index);
        glPopMatrix();
    }
    glFlush();
    ++FrameCount;

    // Saved from the third frame, once the window has surely been mapped.
    if (SavePath != nullptr && FrameCount >= 3) {
        if (!SaveFrame(SavePath, width, height)) {
            std::fprintf(stderr, "desert-shapes: cannot write %s\n", SavePath);
            ExitStatus = 1;
        }
        PlatformDestroyWindow(window);
        return;
    }
    PlatformSwapBuffers(Surface);
}

RenderContextHandle MakeContext() {
    const int format = PlatformChoosePixelFormat(Surface, &FormatRequest);
    if (format == 0 || !PlatformSetPixelFormat(Surface, format, &FormatRequest)) return nullptr;
    RenderContextHandle context = PlatformCreateContext(Surface);
    if (context == nullptr) return nullptr;
    if (PlatformMakeCurrent(Surface, context)) return context;
    PlatformDeleteContext(context);
    return nullptr;
}

MessageResult GalleryProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                          intptr_t lparam) {
    switch (message) {
        case MessageCreate:
            Surface = PlatformGetDC(window);
            Context = MakeContext();
            if (Context == nullptr) {
                PlatformMessageBox(nullptr, "Failed to create an OpenGL rendering context.",
                                   "desert-shapes", MessageBoxIconError);
                ExitStatus = 1;
                PlatformDestroyWindow(window);
            }
            return 1;
        case MessagePaint:
            DrawFrame(window);
            return 1;
        case MessageKeyDown:
            if (wparam == VirtualKeyEscape) PlatformDestroyWindow(window);
            if (wparam == 'C') Culling = !Culling;
            return 1;
        case MessageClose:
            PlatformDestroyWindow(window);
            return 1;
        case MessageDestroy:
            PlatformPostQuitMessage(0);
            Quit = 1;
            return 1;
        default:
            return PlatformDefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine command_line;
    const int status = HandleCommandLine(Usage, argc, argv, &command_line);
    if (status >= 0) return status;
    if (const std::string* save = FindOption(command_line, "--save")) {
        SavePath = save->c_str();
        SaveFormat = ImageFormatForName(*save);
        if (SaveFormat == ImageFormatUnknown) {
            std::fprintf(stderr, "desert-shapes: cannot write \"%s\": name the file .png or .ppm\n",
                         SavePath);
            return 2;
        }
    }

    PlatformWindowClass window_class = {};
    window_class.style = ClassStyleOwnDC;
    window_class.procedure = GalleryProc;
    window_class.class_name = ClassName;
    if (PlatformRegisterClass(&window_class) == 0) {
        std::fprintf(stderr, "desert-shapes: cannot register the window class\n");
        return 1;
    }
    WindowHandle window =
        PlatformCreateWindow(0, ClassName, "desert shapes",
                             WindowStylePopup | WindowStyleClipSiblings | WindowStyleClipChildren,
                             0, 0, WindowWidth, WindowHeight, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "desert-shapes: cannot open a window\n");
        return 1;
    }
    PlatformShowWindow(window, ShowDefault);
    PlatformSetFocus(window);

    PlatformMessageRecord message;
    while (Quit == 0) {
        while (PlatformPeekMessage(&message)) {
            PlatformTranslateMessage(&message);
            PlatformDispatchMessage(&message);
        }
        if (!PlatformIsWindow(window)) break;
    }
    return ExitStatus;
}
