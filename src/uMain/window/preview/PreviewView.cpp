/*
 * Turns tile data into an OpenGL texture and keeps its picture on a panel, either by swapping the
 * panel's buffers or by drawing in a hidden window and copying each frame over. InitPreviewView
 * must succeed first; ShowTilePreview then builds the image, replaces the texture and draws it,
 * and the paint calls draw the stored texture again. Drawing ends in Present, which hides the
 * difference between the two outputs. started_ tells whether OpenGL may be called, previewShown_
 * whether there is a picture to repeat; ClosePreviewView resets both.
 */
#include "PreviewView.h"

#include "GlContext.h"
#include "uMain/tiles/TileImage.h"

#include <utility>

namespace halvex {

namespace {

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

} // namespace

// output_ is computed from the member options_, because the parameter has been moved from by then;
// options_ has to stay declared before output_.
PreviewView::PreviewView(PreviewOptions options)
    : options_(std::move(options)), output_(options_.output.value_or(DefaultPreviewOutput())) {}

PreviewView::~PreviewView() {
    ClosePreviewView();
}

void PreviewView::InitPreviewView(HWND window, HWND panel,
                                  const PreviewStartFailure& reportFailure) {
    window_ = window;
    panel_ = panel;
    if (const Status started = Start(); !started) {
        // Told first, then closed: a close posted before the message box would end the window
        // while the box is still up.
        reportFailure(started.Error().message +
                      "; Halvex cannot show tiles without it and will close.");
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    started_ = true;
    ClearPreview();
}

// Stops at the first step that fails and leaves what was made so far in the members, where
// ClosePreviewView finds and releases it.
Status PreviewView::Start() {
    const auto replaceEntries = [this] {
        if (options_.replaceEntries) {
            options_.replaceEntries(gl_.Entries);
        }
    };
    if (Status loaded = gl_.Load(options_.libraries); !loaded) {
        return loaded;
    }
    replaceEntries();
    // Needed for both outputs: offscreen frames are copied to this device context.
    previewDC_ = GetDC(panel_);
    if (output_ == PreviewOutput::Offscreen) {
        const SIZE size = ClientSize(panel_);
        if (Status made = offscreen_.Create(size.cx, size.cy); !made) {
            return Failure{"The tile preview cannot start: " + made.Error().message};
        }
    }
    Result<HGLRC> context = CreateGlContext(gl_.Entries, DrawingDC());
    if (!context) {
        return Failure{"The tile preview cannot start: " + context.Error().message};
    }
    previewContext_ = *context;
    contextCurrent_ = gl_.Entries.wglMakeCurrent(DrawingDC(), previewContext_) != FALSE;
    if (!contextCurrent_) {
        return Failure{"The tile preview cannot start: its OpenGL context cannot be made current"};
    }
    if (Status found = gl_.LookUpWithContext(); !found) {
        return found;
    }
    replaceEntries();
    return {};
}

HDC PreviewView::DrawingDC() const {
    return output_ == PreviewOutput::Offscreen ? offscreen_.DeviceContext() : previewDC_;
}

void PreviewView::FitOffscreenToPanel() {
    if (output_ != PreviewOutput::Offscreen) {
        return;
    }
    const SIZE size = ClientSize(panel_);
    if (size.cx == offscreen_.Width() && size.cy == offscreen_.Height()) {
        return;
    }
    // The context moves over to a target of the new size; should that fail, frames keep the
    // old size.
    OffscreenTarget resized;
    // The old target supplies the pixel format, and the context becomes current on the new one
    // before the move destroys the old window.
    if (resized.Create(size.cx, size.cy, offscreen_.DeviceContext()) &&
        gl_.Entries.wglMakeCurrent(resized.DeviceContext(), previewContext_)) {
        offscreen_ = std::move(resized);
    }
}

void PreviewView::Present() {
    if (output_ == PreviewOutput::Panel) {
        SwapBuffers(previewDC_);
        return;
    }
    const int width = offscreen_.Width();
    const int height = offscreen_.Height();
    // Four bytes a pixel leave no padding at the row ends, so width times height elements hold the
    // frame exactly: 300 by 200 takes 60000.
    frame_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    gl_.Entries.glReadPixels(0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame_.data());
    CopyPixelsTo(previewDC_, width, height, frame_.data());
}

void PreviewView::ClearPreview() {
    FitOffscreenToPanel();
    const GlEntryPoints& gl = gl_.Entries;
    gl.glClearColor(0, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Present();
}

void PreviewView::DrawPreview() {
    FitOffscreenToPanel();
    const GlEntryPoints& gl = gl_.Entries;
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glLoadIdentity();
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, previewTexture_);
    // t runs from 0 at the bottom to -1 at the top and the texture repeats, so the first image
    // row shows at the top.
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(0.0f, 0.0f);
    gl.glVertex2f(-1.0f, -1.0f);
    gl.glTexCoord2f(0.0f, -1.0f);
    gl.glVertex2f(-1.0f, 1.0f);
    gl.glTexCoord2f(1.0f, -1.0f);
    gl.glVertex2f(1.0f, 1.0f);
    gl.glTexCoord2f(1.0f, 0.0f);
    gl.glVertex2f(1.0f, -1.0f);
    gl.glEnd();
    gl.glDisable(GL_TEXTURE_2D);
    Present();
    previewShown_ = true;
}

void PreviewView::RepaintPreview() {
    if (!previewShown_) {
        return;
    }
    const SIZE size = ClientSize(panel_);
    const GlEntryPoints& gl = gl_.Entries;
    // The viewport belongs to the context, so it stays in force when DrawPreview moves the context
    // to an offscreen target of the new size.
    gl.glViewport(0, 0, size.cx, size.cy);
    // A field of view of 0 leaves the projection the identity: the quad at z = 0 stays in view
    // and the picture is stretched over the panel whatever its proportions.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.gluPerspective(0.0, size.cy != 0 ? static_cast<double>(size.cx) / size.cy : 1.0, 1.0, 100.0);
    // The glLoadIdentity in DrawPreview has to act on the model-view matrix, so that mode is put
    // back.
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    DrawPreview();
}

void PreviewView::RefreshPreviewPanel() {
    if (previewShown_) {
        RepaintPreview();
    } else if (started_) {
        ClearPreview();
    }
}

// The order matters: the context is released, then deleted, then its window and the panel's device
// context go, and the libraries that hold the entry points come last. Handles are tested and
// cleared, so this also works after a start-up that stopped halfway. The texture needs no call of
// its own, since it goes with its context.
void PreviewView::ClosePreviewView() {
    if (contextCurrent_) {
        gl_.Entries.wglMakeCurrent(nullptr, nullptr);
        contextCurrent_ = false;
    }
    if (previewContext_ != nullptr) {
        gl_.Entries.wglDeleteContext(previewContext_);
        previewContext_ = nullptr;
    }
    offscreen_.Destroy();
    if (previewDC_ != nullptr) {
        ReleaseDC(panel_, previewDC_);
        previewDC_ = nullptr;
    }
    gl_.Free();
    frame_ = {};
    previewTexture_ = 0;
    previewShown_ = false;
    started_ = false;
}

GLuint PreviewView::CreateTexture(std::uint16_t width, std::uint16_t height,
                                  const std::uint32_t* pixels) {
    const GlEntryPoints& gl = gl_.Entries;
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // GLU scales a size that is not a power of two to one that is, so 100 rows become 128 and the
    // image still fills t from 0 to 1.
    gl.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

void PreviewView::ForgetTexture() {
    // glGenTextures never returns the name 0, so 0 stands for no texture.
    if (previewTexture_ != 0) {
        gl_.Entries.glDeleteTextures(1, &previewTexture_);
        previewTexture_ = 0;
    }
}

void PreviewView::ShowTilePreview(ByteStream& data) {
    if (!started_) {
        return;
    }
    RECT client{};
    GetClientRect(panel_, &client);
    // The class may hold a brush or a system colour number plus one; FillRect accepts both.
    auto background = reinterpret_cast<HBRUSH>(GetClassLongPtrA(panel_, GCLP_HBRBACKGROUND));
    FillRect(previewDC_, &client,
             background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));

    const std::uint16_t height = BuildTileImageInto(data, image_);
    // The old texture goes whether or not there is a new picture, so textures do not pile up from
    // one preview to the next.
    ForgetTexture();
    if (height == 0) {
        // Nothing to show: the panel goes back to black and paints leave it so.
        previewShown_ = false;
        ClearPreview();
        return;
    }
    previewTexture_ = CreateTexture(TileImageWidth, height, image_.data());
    DrawPreview();
}

} // namespace halvex
