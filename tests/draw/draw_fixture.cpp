/*
 * Implements the drawing-test helpers: resetting the shared pass state and reading a recorded GL
 * call stream back. Outline and IssuedVertices both rely on IsVertexAt, which counts a vertex only
 * as three consecutive calls, glTexCoord2f, glNormal3f and glVertex3f, so any other call between
 * them breaks a run.
 */
#include "tests/draw/draw_fixture.h"

#include <cstring>

#include "assets/assets.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "tests/support/fake_window.h"
#include "tests/support/program_state.h"

void ResetDrawState() {
    ResetAssetArrays();
    ResetPassState();
    fake_window::Reset();
    ClearGlCalls();
}

double Float32(double value) {
    volatile float rounded = static_cast<float>(value);
    return rounded;
}

namespace {
bool IsVertexAt(const std::vector<GlCall>& calls, size_t i) {
    // The i + 2 bound keeps the check inside the vector, so an incomplete triple at the end is not
    // a vertex.
    return i + 2 < calls.size() && calls[i].name == "glTexCoord2f" &&
           calls[i + 1].name == "glNormal3f" && calls[i + 2].name == "glVertex3f";
}
}  // namespace

std::string Outline(const std::vector<GlCall>& calls) {
    std::string text;
    size_t i = 0;
    while (i < calls.size()) {
        if (!text.empty()) text += ' ';
        if (IsVertexAt(calls, i)) {
            int run = 0;
            // For example, six calls forming two triples become "v2", and i lands on the call
            // after them.
            while (IsVertexAt(calls, i)) {
                ++run;
                i += 3;
            }
            text += 'v' + std::to_string(run);
            continue;
        }
        const GlCall& call = calls[i++];
        text += call.name;
        // glBindTexture keeps its texture in args[1], after the target; glBegin keeps its mode in
        // args[0], so triangles show as "glBegin(4)".
        if (call.name == "glBindTexture")
            text += '(' + std::to_string(static_cast<long>(call.args[1])) + ')';
        else if (call.name == "glBegin")
            text += '(' + std::to_string(static_cast<long>(call.args[0])) + ')';
    }
    return text;
}

std::vector<IssuedVertex> IssuedVertices(const std::vector<GlCall>& calls) {
    std::vector<IssuedVertex> out;
    for (size_t i = 0; i < calls.size();) {
        // Other calls are skipped one at a time, so a triple is found wherever it starts.
        if (!IsVertexAt(calls, i)) {
            ++i;
            continue;
        }
        const GlCall& tex = calls[i];
        const GlCall& normal = calls[i + 1];
        const GlCall& vertex = calls[i + 2];
        out.push_back({tex.args[0], tex.args[1], normal.args[0], normal.args[1], normal.args[2],
                       vertex.args[0], vertex.args[1], vertex.args[2]});
        i += 3;
    }
    return out;
}
