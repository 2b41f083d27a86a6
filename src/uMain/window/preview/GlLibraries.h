// OpenGL and GLU loaded at run time: the program links neither, and finds every entry point it
// uses by name.
#pragma once

#include "GlEntryPoints.h"
#include "uCompression/Result.h"

#include <string>

namespace halvex {

struct GlLibraryNames {
    std::string openGl = "OpenGL32.dll";
    std::string glu = "GLU32.dll";
};

class GlLibraries {
public:
    GlLibraries() = default;
    ~GlLibraries();
    GlLibraries(const GlLibraries&) = delete;
    GlLibraries& operator=(const GlLibraries&) = delete;

    // Loads both libraries and looks up the window-system entry points. Fails only when the
    // OpenGL library or one of those is missing; a missing GLU shows at LookUpWithContext.
    Status Load(const GlLibraryNames& names);
    // The OpenGL and GLU entry points, once a context is current.
    Status LookUpWithContext();
    // Frees both libraries and forgets every entry point.
    void Free();

    // Called through by the preview; tests put stubs in it.
    GlEntryPoints Entries;

private:
    void* Find(const char* name, GlLibrary library) const;
    Status LookUp(GlLibrary which);

    HMODULE openGl_ = nullptr;
    HMODULE glu_ = nullptr;
    GlLibraryNames names_;
};

} // namespace halvex
