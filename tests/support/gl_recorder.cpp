/*
 * A link-time replacement for the GL and GLU entry points. Each function, given C linkage so that
 * it resolves the program's calls, appends a GlCall to one file-scope vector. Scalar arguments
 * widen to double and enums are stored as their numeric values. The vector forms read a number of
 * values chosen from pname by LightParamCount. glTexImage2D also copies the pixel bytes, but only
 * for RGB unsigned-byte images. The free functions read, filter, clear and format that vector.
 */
#include "tests/support/gl_recorder.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <initializer_list>

namespace {
// The vector grows until ClearGlCalls. GlCalls returns it by reference, so tests can edit it.
std::vector<GlCall> Calls;

void Record(const char* name, std::initializer_list<double> args) {
    Calls.push_back(GlCall{name, std::vector<double>(args), {}});
}

// Reads exactly count floats from values, so the caller must supply at least that many.
void RecordVector(const char* name, std::initializer_list<double> head, const GLfloat* values,
                  int count) {
    GlCall call{name, std::vector<double>(head), {}};
    for (int i = 0; i < count; ++i) call.args.push_back(values[i]);
    Calls.push_back(call);
}

// Example: glLightfv(GL_LIGHT0, GL_POSITION, p) gives 4 here and records six args: light, pname,
// p[0..3]. Any pname not listed, such as GL_SHININESS, reads one value.
int LightParamCount(GLenum pname) {
    switch (pname) {
        case GL_AMBIENT:
        case GL_DIFFUSE:
        case GL_SPECULAR:
        case GL_POSITION:
        case GL_EMISSION:
        case GL_AMBIENT_AND_DIFFUSE:
        case GL_LIGHT_MODEL_AMBIENT:
        case GL_FOG_COLOR:
            return 4;
        case GL_SPOT_DIRECTION:
            return 3;
        default:
            return 1;
    }
}
}  // namespace

std::vector<GlCall>& GlCalls() {
    return Calls;
}

void ClearGlCalls() {
    Calls.clear();
}

// Returns copies in recorded order; changing them leaves the log alone.
std::vector<GlCall> GlCallsNamed(const std::string& name) {
    std::vector<GlCall> out;
    for (const GlCall& call : Calls)
        if (call.name == name) out.push_back(call);
    return out;
}

std::string DescribeGlCall(const GlCall& call) {
    std::string text = call.name + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        char number[64];
        // Nine significant digits tell any two floats apart, so 0.1f shows as 0.100000001.
        // Doubles, such as glFrustum bounds, are rounded to nine digits.
        std::snprintf(number, sizeof number, "%s%.9g", i ? ", " : "", call.args[i]);
        text += number;
    }
    return text + ")";
}

std::string DescribeGlCalls(const std::vector<GlCall>& calls) {
    std::string text;
    // Every call ends with a newline; an empty list gives an empty string.
    for (const GlCall& call : calls) text += DescribeGlCall(call) + "\n";
    return text;
}

extern "C" {

void glBegin(GLenum mode) {
    Record("glBegin", {double(mode)});
}
void glEnd(void) {
    Record("glEnd", {});
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("glVertex3f", {x, y, z});
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    Record("glVertex3d", {x, y, z});
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("glNormal3f", {x, y, z});
}
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    Record("glNormal3d", {x, y, z});
}
void glTexCoord2f(GLfloat s, GLfloat t) {
    Record("glTexCoord2f", {s, t});
}
void glTexCoord2d(GLdouble s, GLdouble t) {
    Record("glTexCoord2d", {s, t});
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    Record("glColor3f", {r, g, b});
}
void glBindTexture(GLenum target, GLuint texture) {
    Record("glBindTexture", {double(target), double(texture)});
}
void glPushMatrix(void) {
    Record("glPushMatrix", {});
}
void glPopMatrix(void) {
    Record("glPopMatrix", {});
}
void glLoadIdentity(void) {
    Record("glLoadIdentity", {});
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    Record("glRotatef", {angle, x, y, z});
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Record("glTranslatef", {x, y, z});
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    Record("glScalef", {x, y, z});
}
void glEnable(GLenum cap) {
    Record("glEnable", {double(cap)});
}
void glDisable(GLenum cap) {
    Record("glDisable", {double(cap)});
}
void glFogi(GLenum pname, GLint param) {
    Record("glFogi", {double(pname), double(param)});
}
void glFogf(GLenum pname, GLfloat param) {
    Record("glFogf", {double(pname), param});
}
void glFogfv(GLenum pname, const GLfloat* params) {
    RecordVector("glFogfv", {double(pname)}, params, LightParamCount(pname));
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    RecordVector("glLightfv", {double(light), double(pname)}, params, LightParamCount(pname));
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
    RecordVector("glLightModelfv", {double(pname)}, params, LightParamCount(pname));
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    RecordVector("glMaterialfv", {double(face), double(pname)}, params, LightParamCount(pname));
}
void glMaterialiv(GLenum face, GLenum pname, const GLint* params) {
    GlCall call{"glMaterialiv", {double(face), double(pname)}, {}};
    // Integer material parameters use the same count rule as the float forms.
    for (int i = 0; i < LightParamCount(pname); ++i) call.args.push_back(params[i]);
    Calls.push_back(call);
}
void glColorMaterial(GLenum face, GLenum mode) {
    Record("glColorMaterial", {double(face), double(mode)});
}
void glMatrixMode(GLenum mode) {
    Record("glMatrixMode", {double(mode)});
}
void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    Record("glFrustum", {l, r, b, t, n, f});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Record("glViewport", {double(x), double(y), double(w), double(h)});
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    Record("glClearColor", {r, g, b, a});
}
void glClear(GLbitfield mask) {
    Record("glClear", {double(mask)});
}
void glFlush(void) {
    Record("glFlush", {});
}
void glFrontFace(GLenum mode) {
    Record("glFrontFace", {double(mode)});
}
void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    GlCall call{"glTexImage2D",
                {double(target), double(level), double(internal_format), double(width),
                 double(height), double(border), double(format), double(type)},
                {}};
    // Null pixels, other formats or types, and non-positive sizes record only the arguments, with
    // empty data.
    if (pixels != nullptr && format == GL_RGB && type == GL_UNSIGNED_BYTE && width > 0 &&
        height > 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
        // Copies exactly width*height*3 bytes, taking rows as packed with no padding; for example,
        // 2×2 copies 12 bytes. The product is computed in size_t.
        call.data.assign(bytes, bytes + size_t(width) * size_t(height) * 3);
    }
    Calls.push_back(call);
}
void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    Record("glTexParameterf", {double(target), double(pname), param});
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    Record("glTexParameteri", {double(target), double(pname), double(param)});
}
void gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z, GLdouble center_x, GLdouble center_y,
               GLdouble center_z, GLdouble up_x, GLdouble up_y, GLdouble up_z) {
    Record("gluLookAt", {eye_x, eye_y, eye_z, center_x, center_y, center_z, up_x, up_y, up_z});
}

}  // extern "C"
