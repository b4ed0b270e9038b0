// A real OpenGL context (Mesa) on a hidden window of a virtual display, for tests that read
// back matrices, textures and pixels.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

// Makes a double-buffered RGBA context with a depth buffer current on this thread, on a
// window of the given size. Returns false when no display or context could be had. Each call
// makes a fresh context, so GL state starts from its defaults.
bool MakeRealGlContext(int width = 64, int height = 64);

// Releases the context made by MakeRealGlContext.
void DestroyRealGlContext();

// The current matrix of the given mode (GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX), column
// major as GL stores it.
std::array<float, 16> ReadMatrix(GLenum which);

// RGB bytes of the back buffer, bottom row first.
std::vector<unsigned char> ReadPixels(int width, int height);
