/*
 * Keeps OpenGL and GLU in file-wide state: two library handles, three window-system pointers and
 * the table Gl. Calls build on each other: LoadGlLibraries finds the window-system entries,
 * CreateGlContext and MakeGlContextCurrent use them, and LookUpGlEntryPoints then fills Gl, with
 * the context current so that the driver can answer. Failures come back as false or null, with a
 * text in an output parameter where there is one.
 */
#include "GlLoader.h"

#include <utility>

namespace halvex {

// One table for the whole program; its pointers are null until LookUpGlEntryPoints has run.
GlEntryPoints Gl{};

namespace {

HMODULE openGl = nullptr;
HMODULE glu = nullptr;

// The window-system entry points, from the OpenGL library; wglDeleteContext is in the table.
HGLRC(WINAPI* wglCreateContextEntry)(HDC) = nullptr;
BOOL(WINAPI* wglMakeCurrentEntry)(HDC, HGLRC) = nullptr;
PROC(WINAPI* wglGetProcAddressEntry)(LPCSTR) = nullptr;

// Takes the pointer's type from the variable it fills, so the cast cannot drift from the
// declaration.
template <typename Function> void LookUp(Function& function, const char* name, HMODULE library) {
    function = reinterpret_cast<Function>(GetGlEntry(name, library));
}

// The three pointers lead into the OpenGL library, so they are cleared along with the handles.
// Null handles are skipped, which makes a repeated call harmless.
void FreeLibraries() {
    for (HMODULE* library : {&openGl, &glu}) {
        if (*library != nullptr) {
            FreeLibrary(*library);
            *library = nullptr;
        }
    }
    wglCreateContextEntry = nullptr;
    wglMakeCurrentEntry = nullptr;
    wglGetProcAddressEntry = nullptr;
}

} // namespace

// The result speaks for OpenGL alone. A GLU library that did not load shows up later, when
// LookUpGlEntryPoints reports gluPerspective as missing.
bool LoadGlLibraries(const std::string& openGlName, const std::string& gluName) {
    FreeLibraries();
    openGl = LoadLibraryA(openGlName.c_str());
    glu = LoadLibraryA(gluName.c_str());
    if (openGl != nullptr) {
        // wglGetProcAddress first: GetGlEntry falls back on it for the others.
        LookUp(wglGetProcAddressEntry, "wglGetProcAddress", openGl);
        LookUp(wglCreateContextEntry, "wglCreateContext", openGl);
        LookUp(wglMakeCurrentEntry, "wglMakeCurrent", openGl);
    }
    return openGl != nullptr;
}

HMODULE OpenGlLibrary() {
    return openGl;
}

HMODULE GluLibrary() {
    return glu;
}

// Searches the library's exports first, then asks the driver. A null library stands for the OpenGL
// one, so a caller that means a different library must check its handle first.
void* GetGlEntry(const char* name, HMODULE library) {
    if (library == nullptr) {
        library = openGl;
    }
    if (library != nullptr) {
        if (FARPROC entry = GetProcAddress(library, name)) {
            return reinterpret_cast<void*>(entry);
        }
    }
    if (wglGetProcAddressEntry != nullptr) {
        return reinterpret_cast<void*>(wglGetProcAddressEntry(name));
    }
    return nullptr;
}

bool LookUpGlEntryPoints(std::string& missing) {
    const std::pair<void**, const char*> openGlEntries[] = {
        {reinterpret_cast<void**>(&Gl.glClearColor), "glClearColor"},
        {reinterpret_cast<void**>(&Gl.wglDeleteContext), "wglDeleteContext"},
        {reinterpret_cast<void**>(&Gl.glClear), "glClear"},
        {reinterpret_cast<void**>(&Gl.glLoadIdentity), "glLoadIdentity"},
        {reinterpret_cast<void**>(&Gl.glEnable), "glEnable"},
        {reinterpret_cast<void**>(&Gl.glBindTexture), "glBindTexture"},
        {reinterpret_cast<void**>(&Gl.glBegin), "glBegin"},
        {reinterpret_cast<void**>(&Gl.glEnd), "glEnd"},
        {reinterpret_cast<void**>(&Gl.glDisable), "glDisable"},
        {reinterpret_cast<void**>(&Gl.glTexCoord2f), "glTexCoord2f"},
        {reinterpret_cast<void**>(&Gl.glVertex2f), "glVertex2f"},
        {reinterpret_cast<void**>(&Gl.glGenTextures), "glGenTextures"},
        {reinterpret_cast<void**>(&Gl.glTexEnvi), "glTexEnvi"},
        {reinterpret_cast<void**>(&Gl.glTexParameteri), "glTexParameteri"},
        {reinterpret_cast<void**>(&Gl.glViewport), "glViewport"},
        {reinterpret_cast<void**>(&Gl.glMatrixMode), "glMatrixMode"},
    };
    // Kept apart from the list above because these names are exported by the GLU library.
    const std::pair<void**, const char*> gluEntries[] = {
        {reinterpret_cast<void**>(&Gl.gluPerspective), "gluPerspective"},
        {reinterpret_cast<void**>(&Gl.gluBuild2DMipmaps), "gluBuild2DMipmaps"},
    };
    missing.clear();
    // A library that is not loaded gives null directly, since GetGlEntry would search OpenGL
    // instead. The loop goes on after a miss, so every slot is written, but only the first missing
    // name is kept.
    const auto lookUpAll = [&missing](const auto& entries, HMODULE library) {
        for (const auto& [slot, name] : entries) {
            *slot = library != nullptr ? GetGlEntry(name, library) : nullptr;
            if (*slot == nullptr && missing.empty()) {
                missing = name;
            }
        }
    };
    lookUpAll(openGlEntries, openGl);
    lookUpAll(gluEntries, glu);
    // Looked up last, so it is reported only when nothing before it was missing: with GLU absent
    // too, the name given is gluPerspective.
    Gl.glDeleteTextures =
        reinterpret_cast<decltype(Gl.glDeleteTextures)>(GetGlEntry("glDeleteTextures", openGl));
    if (Gl.glDeleteTextures == nullptr && missing.empty()) {
        missing = "glDeleteTextures";
    }
    return missing.empty();
}

// Returns null and fills reason on failure; on success reason is left as it was. The caller owns
// the context.
HGLRC CreateGlContext(HDC deviceContext, bool doubleBuffered, BYTE colorBits, BYTE depthBits,
                      BYTE stencilBits, BYTE accumulationBits, BYTE auxiliaryBuffers, BYTE layer,
                      std::string& reason) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags =
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (doubleBuffered ? PFD_DOUBLEBUFFER : 0);
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = colorBits;
    format.cDepthBits = depthBits;
    format.cStencilBits = stencilBits;
    format.cAccumBits = accumulationBits;
    format.cAuxBuffers = auxiliaryBuffers;
    format.iLayerType = layer;

    const int chosen = ChoosePixelFormat(deviceContext, &format);
    if (chosen == 0) {
        reason = "no OpenGL pixel format with 32 colour and 24 depth bits";
        return nullptr;
    }
    // A window's pixel format can be set only once, so a device context that already has the
    // chosen one is left alone.
    if (GetPixelFormat(deviceContext) != chosen &&
        !SetPixelFormat(deviceContext, chosen, &format)) {
        reason = "the OpenGL pixel format cannot be set on the preview";
        return nullptr;
    }
    DescribePixelFormat(deviceContext, chosen, sizeof format, &format);
    // Without a loaded OpenGL library the pointer is null, which is reported like a failed
    // creation.
    HGLRC context =
        wglCreateContextEntry != nullptr ? wglCreateContextEntry(deviceContext) : nullptr;
    if (context == nullptr) {
        reason = "no OpenGL rendering context can be created";
    }
    return context;
}

// False also when the libraries are not loaded, so callers need no check of their own.
bool MakeGlContextCurrent(HDC deviceContext, HGLRC context) {
    return wglMakeCurrentEntry != nullptr && wglMakeCurrentEntry(deviceContext, context);
}

// Two nulls make wglMakeCurrent release the calling thread's context. This needs the entry
// pointer, so it has to happen before the libraries are freed.
bool ReleaseGlContext() {
    return MakeGlContextCurrent(nullptr, nullptr);
}

} // namespace halvex
