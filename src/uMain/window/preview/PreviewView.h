// The OpenGL drawing area of the main window: one rendering context, the texture of the latest
// tile preview, and that texture drawn as one quad over the whole panel.
#pragma once

#include "GlLibraries.h"
#include "OffscreenTarget.h"
#include "uCompression/ByteStream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvex {

// What tests change; the program always takes the defaults.
struct PreviewOptions {
    GlLibraryNames libraries;
    // Nothing: the platform's choice (DefaultPreviewOutput).
    std::optional<PreviewOutput> output;
    // Runs after each lookup of entry points, so that a test can put stubs in their place.
    std::function<void(GlEntryPoints&)> replaceEntries;
};

// Tells the user, before the window closes, why the view cannot start.
using PreviewStartFailure = std::function<void(const std::string& message)>;

class PreviewView {
public:
    explicit PreviewView(PreviewOptions options = {});
    ~PreviewView();
    PreviewView(const PreviewView&) = delete;
    PreviewView& operator=(const PreviewView&) = delete;

    // Start-up, when the window is first shown: loads the libraries, makes the context and
    // clears the panel to black. When OpenGL cannot work here, reports why and asks window
    // to close.
    void InitPreviewView(HWND window, HWND panel, const PreviewStartFailure& reportFailure);
    // Shows data as tiles: the panel is filled with its own background, then the picture of
    // the data becomes the texture and is drawn. Empty data leaves the panel black. The
    // stream's position is put back.
    void ShowTilePreview(ByteStream& data);
    // The window's paint: the latest preview again, over the panel's current size.
    void RepaintPreview();
    // The panel's own paint: the latest preview again, or black before the first one.
    void RefreshPreviewPanel();
    // Teardown: releases what start-up made, and only that.
    void ClosePreviewView();

    void ClearPreview();
    void DrawPreview();
    // A texture of width x height pixels (R, G, B, A bytes each, rows top first); left bound.
    GLuint CreateTexture(std::uint16_t width, std::uint16_t height, const std::uint32_t* pixels);

    HDC PreviewDC() const { return previewDC_; }
    HGLRC PreviewContext() const { return previewContext_; }
    GLuint PreviewTexture() const { return previewTexture_; }
    bool PreviewShown() const { return previewShown_; }
    PreviewOutput Output() const { return output_; }

private:
    Status Start();
    // The device context that OpenGL draws through.
    HDC DrawingDC() const;
    // The frame just drawn, onto the screen.
    void Present();
    void FitOffscreenToPanel();
    void ForgetTexture();

    PreviewOptions options_;
    PreviewOutput output_;
    GlLibraries gl_;
    HWND window_ = nullptr;
    HWND panel_ = nullptr;
    HDC previewDC_ = nullptr;          // the panel's, from start-up to teardown
    HGLRC previewContext_ = nullptr;   // the one context, current from start-up to teardown
    GLuint previewTexture_ = 0;        // the latest preview's
    bool previewShown_ = false;        // paints do nothing until the first preview
    bool contextCurrent_ = false;      // start-up got that far, so teardown releases it
    bool started_ = false;             // start-up went through: OpenGL may be called
    OffscreenTarget offscreen_;        // drawn in for PreviewOutput::Offscreen
    std::vector<std::uint32_t> frame_; // the frame read back from offscreen_
    // The latest tile image, kept for the next: a new buffer of the largest image costs more
    // than building the image in it.
    std::vector<std::uint32_t> image_;
};

} // namespace halvex
