// The OpenGL preview on a real window under Wine: what it draws, read back from the panel.
#include "CodecRuns.h"
#include "GlReadback.h"
#include "uMain/window/preview/GlLoader.h"
#include "uMain/window/preview/PreviewView.h"
#include "uMain/tiles/TileImage.h"

#include <array>
#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;

constexpr int PanelWidth = 473;
constexpr int PanelHeight = 244;

// A top-level window with one child panel, as the main window holds the preview panel.
class PreviewHost : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.hInstance = GetModuleHandleA(nullptr);
        type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        type.lpszClassName = "HalvexPreviewHost";
        RegisterClassA(&type);
        window = CreateWindowExA(0, "HalvexPreviewHost", "preview test",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr,
                                 type.hInstance, nullptr);
        panel =
            CreateWindowExA(WS_EX_CLIENTEDGE, "HalvexPreviewHost", "", WS_CHILD | WS_VISIBLE, 1, 1,
                            PanelWidth, PanelHeight, window, nullptr, type.hInstance, nullptr);
        ASSERT_NE(panel, nullptr);
        Pump();
    }

    void TearDown() override {
        ClosePreviewView(state, panel);
        DestroyWindow(window);
        Pump();
    }

    void Pump() {
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&message);
        }
    }

    void Start() {
        InitPreviewView(state, window, panel,
                        [this](const std::string& message) { failures.push_back(message); });
        ASSERT_TRUE(failures.empty()) << failures.front();
    }

    void Show(const Bytes& data) {
        ByteStream stream = samples::MemoryStreamOf(data);
        ShowTilePreview(state, panel, stream);
    }

    std::array<int, 3> ColourAt(int x, int y) { return uitest::DrawnColourAt(panel, x, y); }

    static std::array<int, 3> PaletteColour(int index) {
        return uitest::ColourOf(PreviewPalette[static_cast<std::size_t>(index)]);
    }

    // A band of palette colour 9 (red) above a band of colour 11 (yellow).
    static Bytes TwoBands() {
        Bytes data(2 * BandBytes, 0x99);
        std::fill(data.begin() + BandBytes, data.end(), 0xBB);
        return data;
    }

    // The corners of the panel's client area, a little inside: the picture's edges blend with
    // the rows that the repeating texture wraps around to.
    std::array<std::pair<int, int>, 4> Corners() {
        RECT client{};
        GetClientRect(panel, &client);
        constexpr int inset = 12;
        return {{{inset, inset},
                 {client.right - inset, inset},
                 {inset, client.bottom - inset},
                 {client.right - inset, client.bottom - inset}}};
    }

    HWND window = nullptr;
    HWND panel = nullptr;
    PreviewState state;
    std::vector<std::string> failures;
};

int glCalls = 0;

// Puts a stub that only counts in place of an entry point.
template <typename Result, typename... Arguments>
void CountCallsOf(Result(WINAPI*& entry)(Arguments...)) {
    entry = [](Arguments...) -> Result {
        ++glCalls;
        return Result();
    };
}

TEST_F(PreviewHost, StartsBlackAndPaintsNothingBeforeTheFirstPreview) {
    Start();
    EXPECT_EQ(ColourAt(PanelWidth / 2, PanelHeight / 2), (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(state.PreviewShown);

    const GlEntryPoints real = Gl;
    std::apply([](auto&... entries) { (CountCallsOf(entries), ...); },
               std::tie(Gl.glClearColor, Gl.wglDeleteContext, Gl.glClear, Gl.glLoadIdentity,
                        Gl.glEnable, Gl.glBindTexture, Gl.glBegin, Gl.glEnd, Gl.glDisable,
                        Gl.glTexCoord2f, Gl.glVertex2f, Gl.glGenTextures, Gl.glTexEnvi,
                        Gl.glTexParameteri, Gl.glViewport, Gl.glMatrixMode, Gl.gluPerspective,
                        Gl.gluBuild2DMipmaps, Gl.glDeleteTextures));
    glCalls = 0;
    RepaintPreview(state, panel);
    Gl = real;
    EXPECT_EQ(glCalls, 0);
}

TEST_F(PreviewHost, ShowsTheFirstImageRowAtTheTopInThePaletteColours) {
    Start();
    Show(TwoBands());
    EXPECT_TRUE(state.PreviewShown);
    EXPECT_NE(state.PreviewTexture, 0u);
    const auto corners = Corners();
    EXPECT_EQ(ColourAt(corners[0].first, corners[0].second), PaletteColour(9));
    EXPECT_EQ(ColourAt(corners[1].first, corners[1].second), PaletteColour(9));
    EXPECT_EQ(ColourAt(corners[2].first, corners[2].second), PaletteColour(11));
    EXPECT_EQ(ColourAt(corners[3].first, corners[3].second), PaletteColour(11));
}

TEST_F(PreviewHost, ASecondPreviewReplacesTheFirstAlsoAfterARepaint) {
    Start();
    Show(TwoBands());
    const GLuint first = state.PreviewTexture;
    Show(Bytes(BandBytes, 0x55));
    for (const auto& [x, y] : Corners()) {
        EXPECT_EQ(ColourAt(x, y), PaletteColour(5)) << x << "," << y;
    }
    RepaintPreview(state, panel);
    EXPECT_EQ(ColourAt(PanelWidth / 2, PanelHeight / 2), PaletteColour(5));

    using IsTexture = GLboolean(WINAPI*)(GLuint);
    const auto isTexture = reinterpret_cast<IsTexture>(GetGlEntry("glIsTexture", nullptr));
    EXPECT_FALSE(isTexture(first)) << "the replaced texture is freed";
}

TEST_F(PreviewHost, ARepaintStretchesTheImageOverAResizedPanel) {
    Start();
    Show(TwoBands());
    SetWindowPos(panel, nullptr, 0, 0, 640, 400, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RepaintPreview(state, panel);
    const auto corners = Corners();
    EXPECT_EQ(corners[3].first, 640 - 12 - 4) << "the client area inside the sunken edge";
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        EXPECT_EQ(ColourAt(corners[corner].first, corners[corner].second),
                  PaletteColour(corner < 2 ? 9 : 11))
            << corners[corner].first << "," << corners[corner].second;
    }
    EXPECT_EQ(ColourAt(320, 180), PaletteColour(9)) << "the top band reaches down to the middle";

    // A panel with no height still repaints (its aspect ratio counts as 1).
    SetWindowPos(panel, nullptr, 0, 0, 640, 0, SWP_NOMOVE | SWP_NOZORDER);
    RepaintPreview(state, panel);
    EXPECT_TRUE(state.PreviewShown);
}

// Whatever covered the panel is drawn over again when the panel repaints itself.
TEST_F(PreviewHost, APanelPaintDrawsThePreviewOrBlackAgain) {
    Start();
    const auto cover = [] {
        Gl.glClearColor(1, 1, 1, 0);
        Gl.glClear(GL_COLOR_BUFFER_BIT);
        Gl.glClearColor(0, 0, 0, 0);
    };
    cover();
    RefreshPreviewPanel(state, panel);
    EXPECT_EQ(ColourAt(20, 20), (std::array<int, 3>{0, 0, 0}));
    Show(TwoBands());
    cover();
    RefreshPreviewPanel(state, panel);
    EXPECT_EQ(ColourAt(20, 20), PaletteColour(9));
}

TEST_F(PreviewHost, EmptyDataLeavesThePanelBlack) {
    Start();
    Show(TwoBands());
    Show({});
    EXPECT_EQ(state.PreviewTexture, 0u);
    EXPECT_FALSE(state.PreviewShown);
    EXPECT_EQ(ColourAt(20, 20), (std::array<int, 3>{0, 0, 0}));
    RepaintPreview(state, panel);
    EXPECT_EQ(ColourAt(20, 20), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PreviewHost, ShowingPutsTheStreamPositionBack) {
    Start();
    ByteStream stream = samples::MemoryStreamOf(TwoBands());
    stream.Seek(100, SeekOrigin::Start);
    ShowTilePreview(state, panel, stream);
    EXPECT_EQ(stream.Position(), 100u);
}

bool CloseWasPosted(HWND window) {
    MSG message;
    return PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
}

TEST_F(PreviewHost, AMissingOpenGlLibraryIsReportedAndTheWindowAskedToClose) {
    InitPreviewView(state, window, panel,
                    [this](const std::string& message) { failures.push_back(message); },
                    {"halvex-no-such-opengl.dll", "GLU32.dll"});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"halvex-no-such-opengl.dll\" cannot be loaded"), std::string::npos)
        << failures[0];
    EXPECT_TRUE(CloseWasPosted(window));
    // Start-up stopped before it made anything, so teardown has nothing to release, and the
    // panel's paints draw nothing.
    EXPECT_EQ(state.PreviewDC, nullptr);
    EXPECT_EQ(state.PreviewContext, nullptr);
    RefreshPreviewPanel(state, panel);
    ClosePreviewView(state, panel);
    EXPECT_EQ(state.PreviewDC, nullptr);
}

TEST_F(PreviewHost, AMissingGluLibraryIsReportedAndWhatWasMadeIsReleased) {
    InitPreviewView(state, window, panel,
                    [this](const std::string& message) { failures.push_back(message); },
                    {"OpenGL32.dll", "halvex-no-such-glu.dll"});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"halvex-no-such-glu.dll\" cannot be loaded"), std::string::npos)
        << failures[0];
    EXPECT_TRUE(CloseWasPosted(window));
    EXPECT_NE(state.PreviewContext, nullptr);
    RefreshPreviewPanel(state, panel);
    ClosePreviewView(state, panel);
    EXPECT_EQ(state.PreviewContext, nullptr);
    EXPECT_EQ(state.PreviewDC, nullptr);
}

} // namespace
} // namespace halvex
