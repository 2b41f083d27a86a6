// The OpenGL drawing area of the main window: one rendering context on the preview panel, the
// texture of the latest tile preview, and that texture drawn as one quad over the whole panel.
#pragma once

#include "uCompression/ByteStream.h"

#include <GL/gl.h>
#include <cstdint>
#include <functional>
#include <string>
#include <windows.h>

namespace halvex {

// Held by the main window.
struct PreviewState {
    HDC PreviewDC = nullptr;            // the panel's device context, from start-up to teardown
    HGLRC PreviewContext = nullptr;     // the one context, current from start-up to teardown
    GLuint PreviewTexture = 0;          // the latest preview's texture
    bool PreviewShown = false;          // paints do nothing until the first preview
    bool PreviewContextCurrent = false; // start-up got that far, so teardown releases it
    bool PreviewStarted = false;        // start-up went through: OpenGL may be called
};

struct GlLibraryNames {
    std::string openGl = "OpenGL32.dll";
    std::string glu = "GLU32.dll";
};

// Tells the user, before the window closes, why the view cannot start.
using PreviewStartFailure = std::function<void(const std::string& message)>;

// Start-up, when the window is first shown: loads the libraries, makes the context on panel
// and clears it to black. When OpenGL cannot work here, reports why and asks window to close.
void InitPreviewView(PreviewState& state, HWND window, HWND panel,
                     const PreviewStartFailure& reportFailure, const GlLibraryNames& names = {});
void ClearPreview(PreviewState& state);
void DrawPreview(PreviewState& state);
// The window's paint handler: redraws the latest preview over the panel's current size.
void RepaintPreview(PreviewState& state, HWND panel);
// The panel's own paint: the latest preview again, or black before the first one; nothing when
// start-up failed.
void RefreshPreviewPanel(PreviewState& state, HWND panel);
// Teardown: releases what start-up made, and only that.
void ClosePreviewView(PreviewState& state, HWND panel);

// A texture of width x height pixels (R, G, B, A bytes each, rows top first); left bound.
GLuint CreateTexture(std::uint16_t width, std::uint16_t height, const std::uint32_t* pixels);

// Shows data as tiles: the panel is filled with its own background, then the picture of the
// data becomes the texture and is drawn. Empty data leaves the panel cleared. The stream's
// position is put back.
void ShowTilePreview(PreviewState& state, HWND panel, ByteStream& data);

} // namespace halvex
