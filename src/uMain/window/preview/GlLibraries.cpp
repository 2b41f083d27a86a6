/*
 * Loads the two libraries and fills Entries in two stages, because the driver's lookup works only
 * with a current context. Load comes first and gives what is needed to make that context;
 * LookUpWithContext follows once it is current. Both go through LookUp, which takes the entries of
 * one group from the shared list and finds each with Find. Free returns the object to its unloaded
 * state, and Load and the destructor both start with it.
 */
#include "GlLibraries.h"

namespace halvex {

GlLibraries::~GlLibraries() {
    Free();
}

Status GlLibraries::Load(const GlLibraryNames& names) {
    Free();
    // Kept so that LookUpWithContext can name the GLU library in its message.
    names_ = names;
    openGl_ = LoadLibraryA(names.openGl.c_str());
    if (openGl_ == nullptr) {
        return Failure{"The OpenGL library \"" + names.openGl + "\" cannot be loaded"};
    }
    glu_ = LoadLibraryA(names.glu.c_str());
    return LookUp(GlLibrary::WindowSystem);
}

Status GlLibraries::LookUpWithContext() {
    // Checked before any lookup, so Find is never asked to search a null GLU handle.
    if (glu_ == nullptr) {
        return Failure{"The GLU library \"" + names_.glu + "\" cannot be loaded"};
    }
    if (Status found = LookUp(GlLibrary::OpenGl); !found) {
        return found;
    }
    return LookUp(GlLibrary::Glu);
}

void GlLibraries::Free() {
    for (HMODULE* library : {&openGl_, &glu_}) {
        if (*library != nullptr) {
            FreeLibrary(*library);
            *library = nullptr;
        }
    }
    // The pointers lead into the libraries just freed, so they must not outlast them.
    Entries = {};
}

void* GlLibraries::Find(const char* name, GlLibrary library) const {
    if (FARPROC entry = GetProcAddress(library == GlLibrary::Glu ? glu_ : openGl_, name)) {
        return reinterpret_cast<void*>(entry);
    }
    // Entry points past OpenGL 1.1 come only from the driver.
    if (library != GlLibrary::WindowSystem && Entries.wglGetProcAddress != nullptr) {
        return reinterpret_cast<void*>(Entries.wglGetProcAddress(name));
    }
    return nullptr;
}

// The macro turns the list into one test per entry, and the first missing name ends the lookup.
// Entries found before it stay set.
Status GlLibraries::LookUp(GlLibrary which) {
#define HALVEX_GL_LOOK_UP(library, name, result, parameters)                                       \
    if (GlLibrary::library == which) {                                                             \
        Entries.name = reinterpret_cast<decltype(Entries.name)>(Find(#name, GlLibrary::library));  \
        if (Entries.name == nullptr) {                                                             \
            return Failure{"The OpenGL entry point \"" #name "\" is missing"};                     \
        }                                                                                          \
    }
    HALVEX_GL_ENTRY_POINTS(HALVEX_GL_LOOK_UP)
#undef HALVEX_GL_LOOK_UP
    return {};
}

} // namespace halvex
