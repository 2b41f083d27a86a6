#include "PreviewView.h"

#include "GlLoader.h"
#include "uMain/tiles/TileImage.h"

namespace halvex {

namespace {

void ForgetTexture(PreviewState& state) {
    if (state.PreviewTexture != 0) {
        Gl.glDeleteTextures(1, &state.PreviewTexture);
        state.PreviewTexture = 0;
    }
}

} // namespace

void InitPreviewView(PreviewState& state, HWND window, HWND panel,
                     const PreviewStartFailure& reportFailure, const GlLibraryNames& names) {
    std::string problem;
    if (!LoadGlLibraries(names.openGl, names.glu)) {
        problem = "The OpenGL library \"" + names.openGl + "\" cannot be loaded";
    } else {
        state.PreviewDC = GetDC(panel);
        std::string reason;
        state.PreviewContext =
            CreateGlContext(state.PreviewDC, true, 32, 24, 0, 0, 0, PFD_MAIN_PLANE, reason);
        if (state.PreviewContext == nullptr) {
            problem = "The tile preview cannot start: " + reason;
        } else if (!(state.PreviewContextCurrent =
                         MakeGlContextCurrent(state.PreviewDC, state.PreviewContext))) {
            problem = "The tile preview cannot start: its OpenGL context cannot be made current";
        } else if (!LookUpGlEntryPoints(reason)) {
            problem = GluLibrary() == nullptr
                          ? "The GLU library \"" + names.glu + "\" cannot be loaded"
                          : "The OpenGL entry point \"" + reason + "\" is missing";
        }
    }
    if (!problem.empty()) {
        // Told first, then closed: a close posted before the message box would end the window
        // while the box is still up.
        reportFailure(problem + "; Halvex cannot show tiles without it and will close.");
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    state.PreviewStarted = true;
    ClearPreview(state);
}

void ClearPreview(PreviewState& state) {
    Gl.glClearColor(0, 0, 0, 0);
    Gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(state.PreviewDC);
}

void DrawPreview(PreviewState& state) {
    Gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Gl.glLoadIdentity();
    Gl.glEnable(GL_TEXTURE_2D);
    Gl.glBindTexture(GL_TEXTURE_2D, state.PreviewTexture);
    // t runs from 0 at the bottom to -1 at the top and the texture repeats, so the first image
    // row shows at the top.
    Gl.glBegin(GL_QUADS);
    Gl.glTexCoord2f(0.0f, 0.0f);
    Gl.glVertex2f(-1.0f, -1.0f);
    Gl.glTexCoord2f(0.0f, -1.0f);
    Gl.glVertex2f(-1.0f, 1.0f);
    Gl.glTexCoord2f(1.0f, -1.0f);
    Gl.glVertex2f(1.0f, 1.0f);
    Gl.glTexCoord2f(1.0f, 0.0f);
    Gl.glVertex2f(1.0f, -1.0f);
    Gl.glEnd();
    Gl.glDisable(GL_TEXTURE_2D);
    SwapBuffers(state.PreviewDC);
    state.PreviewShown = true;
}

void RepaintPreview(PreviewState& state, HWND panel) {
    if (!state.PreviewShown) {
        return;
    }
    RECT client{};
    GetClientRect(panel, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    Gl.glViewport(0, 0, width, height);
    // A field of view of 0 leaves the projection the identity: the quad at z = 0 stays in view
    // and the picture is stretched over the panel whatever its proportions.
    Gl.glMatrixMode(GL_PROJECTION);
    Gl.glLoadIdentity();
    Gl.gluPerspective(0.0, height != 0 ? static_cast<double>(width) / height : 1.0, 1.0, 100.0);
    Gl.glMatrixMode(GL_MODELVIEW);
    Gl.glLoadIdentity();
    DrawPreview(state);
}

void RefreshPreviewPanel(PreviewState& state, HWND panel) {
    if (state.PreviewShown) {
        RepaintPreview(state, panel);
    } else if (state.PreviewStarted) {
        ClearPreview(state);
    }
}

void ClosePreviewView(PreviewState& state, HWND panel) {
    if (state.PreviewContextCurrent) {
        ReleaseGlContext();
        state.PreviewContextCurrent = false;
    }
    if (state.PreviewContext != nullptr) {
        Gl.wglDeleteContext(state.PreviewContext);
        state.PreviewContext = nullptr;
    }
    if (state.PreviewDC != nullptr) {
        ReleaseDC(panel, state.PreviewDC);
        state.PreviewDC = nullptr;
    }
    state.PreviewTexture = 0;
    state.PreviewShown = false;
    state.PreviewStarted = false;
}

GLuint CreateTexture(std::uint16_t width, std::uint16_t height, const std::uint32_t* pixels) {
    GLuint name = 0;
    Gl.glGenTextures(1, &name);
    Gl.glBindTexture(GL_TEXTURE_2D, name);
    Gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Gl.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

void ShowTilePreview(PreviewState& state, HWND panel, ByteStream& data) {
    RECT client{};
    GetClientRect(panel, &client);
    auto background = reinterpret_cast<HBRUSH>(GetClassLongPtrA(panel, GCLP_HBRBACKGROUND));
    FillRect(state.PreviewDC, &client,
             background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));

    const TileImage image = BuildTileImage(data);
    ForgetTexture(state);
    if (image.height == 0) {
        // Nothing to show: the panel goes back to black and paints leave it so.
        state.PreviewShown = false;
        ClearPreview(state);
        return;
    }
    state.PreviewTexture = CreateTexture(image.width, image.height, image.pixels.get());
    DrawPreview(state);
}

} // namespace halvex
