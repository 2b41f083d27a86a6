// The OpenGL, GLU and WGL entry points the preview calls, listed once: the table of pointers,
// its lookup and the tests' stubs are all made from HALVEX_GL_ENTRY_POINTS.
#pragma once

#include <GL/gl.h>
#include <windows.h>

namespace halvex {

enum class GlLibrary {
    // From the OpenGL library as soon as it loads: teardown needs wglDeleteContext even when
    // start-up stopped after making the context.
    WindowSystem,
    // Looked up once the context is current: wglGetProcAddress only answers then.
    OpenGl,
    Glu,
};

// X(library, name, result type, parameter list), in lookup order.
#define HALVEX_GL_ENTRY_POINTS(X)                                                                  \
    X(WindowSystem, wglGetProcAddress, PROC, (LPCSTR))                                             \
    X(WindowSystem, wglCreateContext, HGLRC, (HDC))                                                \
    X(WindowSystem, wglMakeCurrent, BOOL, (HDC, HGLRC))                                            \
    X(WindowSystem, wglDeleteContext, BOOL, (HGLRC))                                               \
    X(OpenGl, glClearColor, void, (GLclampf, GLclampf, GLclampf, GLclampf))                        \
    X(OpenGl, glClear, void, (GLbitfield))                                                         \
    X(OpenGl, glLoadIdentity, void, ())                                                            \
    X(OpenGl, glEnable, void, (GLenum))                                                            \
    X(OpenGl, glBindTexture, void, (GLenum, GLuint))                                               \
    X(OpenGl, glBegin, void, (GLenum))                                                             \
    X(OpenGl, glEnd, void, ())                                                                     \
    X(OpenGl, glDisable, void, (GLenum))                                                           \
    X(OpenGl, glTexCoord2f, void, (GLfloat, GLfloat))                                              \
    X(OpenGl, glVertex2f, void, (GLfloat, GLfloat))                                                \
    X(OpenGl, glGenTextures, void, (GLsizei, GLuint*))                                             \
    X(OpenGl, glTexEnvi, void, (GLenum, GLenum, GLint))                                            \
    X(OpenGl, glTexParameteri, void, (GLenum, GLenum, GLint))                                      \
    X(OpenGl, glViewport, void, (GLint, GLint, GLsizei, GLsizei))                                  \
    X(OpenGl, glMatrixMode, void, (GLenum))                                                        \
    X(Glu, gluPerspective, void, (GLdouble, GLdouble, GLdouble, GLdouble))                         \
    X(Glu, gluBuild2DMipmaps, GLint, (GLenum, GLint, GLint, GLint, GLenum, GLenum, const void*))   \
    X(OpenGl, glDeleteTextures, void, (GLsizei, const GLuint*))                                    \
    X(OpenGl, glReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))

struct GlEntryPoints {
// A type and a parameter list cannot stand in parentheses.
#define HALVEX_GL_ENTRY_MEMBER(library, name, result, parameters)                                  \
    result(WINAPI* name) parameters = nullptr; // NOLINT(bugprone-macro-parentheses)
    HALVEX_GL_ENTRY_POINTS(HALVEX_GL_ENTRY_MEMBER)
#undef HALVEX_GL_ENTRY_MEMBER
};

} // namespace halvex
