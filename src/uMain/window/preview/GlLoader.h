// OpenGL, GLU and WGL loaded at run time: the program links neither library, and every entry
// point is looked up by name.
#pragma once

#include <GL/gl.h>
#include <string>
#include <windows.h>

namespace halvex {

// The entry points the preview uses, in the order in which start-up looks them up: the first
// sixteen in the OpenGL library, the last two in GLU. glDeleteTextures comes after them, so that
// a new preview can free the texture of the one it replaces.
struct GlEntryPoints {
    void(WINAPI* glClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
    BOOL(WINAPI* wglDeleteContext)(HGLRC);
    void(WINAPI* glClear)(GLbitfield);
    void(WINAPI* glLoadIdentity)();
    void(WINAPI* glEnable)(GLenum);
    void(WINAPI* glBindTexture)(GLenum, GLuint);
    void(WINAPI* glBegin)(GLenum);
    void(WINAPI* glEnd)();
    void(WINAPI* glDisable)(GLenum);
    void(WINAPI* glTexCoord2f)(GLfloat, GLfloat);
    void(WINAPI* glVertex2f)(GLfloat, GLfloat);
    void(WINAPI* glGenTextures)(GLsizei, GLuint*);
    void(WINAPI* glTexEnvi)(GLenum, GLenum, GLint);
    void(WINAPI* glTexParameteri)(GLenum, GLenum, GLint);
    void(WINAPI* glViewport)(GLint, GLint, GLsizei, GLsizei);
    void(WINAPI* glMatrixMode)(GLenum);
    void(WINAPI* gluPerspective)(GLdouble, GLdouble, GLdouble, GLdouble);
    GLint(WINAPI* gluBuild2DMipmaps)(GLenum, GLint, GLint, GLint, GLenum, GLenum, const void*);
    void(WINAPI* glDeleteTextures)(GLsizei, const GLuint*);
};

// Filled once at start-up by LookUpGlEntryPoints; the preview calls OpenGL only through it.
extern GlEntryPoints Gl;

// Frees libraries an earlier call loaded, loads both by name and looks up the WGL entry points.
// True when the OpenGL library loaded; the GLU library is not part of the result.
bool LoadGlLibraries(const std::string& openGlName, const std::string& gluName);
HMODULE OpenGlLibrary();
HMODULE GluLibrary();

// GetProcAddress in library (the OpenGL library when library is null), else wglGetProcAddress;
// null when neither knows the name.
void* GetGlEntry(const char* name, HMODULE library);

// Fills Gl in the table's order. On failure names the first entry point that is missing.
bool LookUpGlEntryPoints(std::string& missing);

// Chooses and sets a pixel format for the device context (only when it has another one) and
// creates a context for it. On failure, reason says which step failed.
HGLRC CreateGlContext(HDC deviceContext, bool doubleBuffered, BYTE colorBits, BYTE depthBits,
                      BYTE stencilBits, BYTE accumulationBits, BYTE auxiliaryBuffers, BYTE layer,
                      std::string& reason);
bool MakeGlContextCurrent(HDC deviceContext, HGLRC context);
bool ReleaseGlContext();

} // namespace halvex
