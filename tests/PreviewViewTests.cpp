// The OpenGL preview on a real window under Wine, with either output: what reaches the panel,
// read back from it.
#include "CodecRuns.h"
#include "GlReadback.h"
#include "uMain/tiles/TileImage.h"
#include "uMain/window/preview/PreviewView.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace halvex {
namespace {

using samples::Bytes;
using uitest::Colour;

// The outer size of the child window. Its sunken edge comes off this, so Corners asks for the
// client area instead.
constexpr int PanelWidth = 473;
constexpr int PanelHeight = 244;
constexpr Colour Black{0, 0, 0};

// Global because the stubs are plain functions with no object to count in; a test sets it to zero
// before it counts.
int glCalls = 0;

// A stub for every entry point of the list, which only counts its calls.
template <typename Entry> struct CountingStub;
// Takes the pointer type apart so that each stub has the exact signature and calling convention of
// its entry. With WINAPI on 32-bit x86 the callee removes the arguments, so a wrong parameter list
// would upset the stack.
template <typename Result, typename... Arguments>
struct CountingStub<Result(WINAPI*)(Arguments...)> {
    static Result WINAPI Call(Arguments...) {
        ++glCalls;
        // Zero, null or FALSE according to the type; for void this is a valid empty return.
        return Result();
    }
};

// The list applies the macro to each entry, and decltype picks the matching stub, so an entry
// added to the list gets one without a change here.
void PutCountingStubs(GlEntryPoints& gl) {
#define HALVEX_COUNTING_STUB(library, name, result, parameters)                                    \
    gl.name = &CountingStub<decltype(gl.name)>::Call;
    HALVEX_GL_ENTRY_POINTS(HALVEX_COUNTING_STUB)
#undef HALVEX_COUNTING_STUB
}

// A top-level window with one child panel, as the main window holds the preview panel.
class PreviewHost : public testing::TestWithParam<PreviewOutput> {
protected:
    void SetUp() override {
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.hInstance = GetModuleHandleA(nullptr);
        // The background is the button-face colour rather than black, so black read from the panel
        // shows that the preview drew it.
        type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        type.lpszClassName = "HalvexPreviewHost";
        // The class stays registered for the process. Later tests find the name taken, and their
        // windows use the class that is already there.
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
        // The preview goes first, while the panel whose device context it uses still exists.
        preview.reset();
        DestroyWindow(window);
        Pump();
    }

    void Pump() {
        // Empties this thread's queue without waiting for more, so a test goes on once the pending
        // messages are handled.
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&message);
        }
    }

    // Starts a preview with this test's output; entries then points at its entry points.
    PreviewView& Init(PreviewOptions options = {}) {
        options.output = GetParam();
        // The caller's hook is moved out before the member is overwritten; the new hook records
        // the table, then runs the caller's if there is one.
        auto replace = std::move(options.replaceEntries);
        options.replaceEntries = [this, replace](GlEntryPoints& gl) {
            entries = &gl;
            if (replace) {
                replace(gl);
            }
        };
        // An earlier preview is destroyed here, so a test may call Init repeatedly. The failures
        // list is not emptied with it.
        preview.emplace(std::move(options));
        preview->InitPreviewView(
            window, panel, [this](const std::string& message) { failures.push_back(message); });
        return *preview;
    }

    PreviewView& Start() {
        Init();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        return *preview;
    }

    void Show(const Bytes& data) {
        // The stream ends with this function, so later repaints have to work from what the preview
        // kept.
        ByteStream stream = samples::MemoryStreamOf(data);
        preview->ShowTilePreview(stream);
    }

    Colour ColourAt(int x, int y) { return uitest::DrawnColourAt(panel, x, y); }

    static Colour PaletteColour(int index) {
        return uitest::ColourOf(PreviewPalette[static_cast<std::size_t>(index)]);
    }

    // A band of palette colour 9 (red) above a band of colour 11 (yellow).
    static Bytes TwoBands() {
        // A byte holds two pixels of four bits: 0x99 is colour 9 twice.
        Bytes data(2 * BandBytes, 0x99);
        std::fill(data.begin() + BandBytes, data.end(), 0xBB);
        return data;
    }

    // The corners of the panel's client area, a little inside: the picture's edges blend with
    // the rows that the repeating texture wraps around to.
    std::array<std::pair<int, int>, 4> Corners() {
        // The order is top left, top right, bottom left, bottom right; tests take the first two as
        // the upper band.
        RECT client{};
        GetClientRect(panel, &client);
        constexpr int inset = 12;
        return {{{inset, inset},
                 {client.right - inset, inset},
                 {inset, client.bottom - inset},
                 {client.right - inset, client.bottom - inset}}};
    }

    // What a window over the panel leaves behind, drawn over both the panel and the frame
    // OpenGL holds.
    void Cover() {
        // Needs a started preview whose context is current. The clear colour is state of that
        // context, so it is set back to black for the clears that follow.
        entries->glClearColor(1, 1, 1, 0);
        entries->glClear(GL_COLOR_BUFFER_BIT);
        entries->glClearColor(0, 0, 0, 0);
        HDC context = GetDC(panel);
        RECT client{};
        GetClientRect(panel, &client);
        FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(panel, context);
    }

    HWND window = nullptr;
    HWND panel = nullptr;
    std::optional<PreviewView> preview;
    GlEntryPoints* entries = nullptr;
    std::vector<std::string> failures;
};

TEST_P(PreviewHost, StartsBlackAndPaintsNothingBeforeTheFirstPreview) {
    PreviewView& view = Start();
    EXPECT_EQ(ColourAt(PanelWidth / 2, PanelHeight / 2), Black);
    EXPECT_FALSE(view.PreviewShown());

    // The whole table is kept so that the real functions are back before teardown, which has to
    // delete a real context.
    const GlEntryPoints real = *entries;
    PutCountingStubs(*entries);
    glCalls = 0;
    view.RepaintPreview();
    EXPECT_EQ(glCalls, 0);
    // Without this call, a count of zero could also mean that the preview does not go through the
    // replaced table.
    view.ClearPreview();
    EXPECT_GT(glCalls, 0) << "the stubs are the ones called";
    *entries = real;
}

TEST_P(PreviewHost, ShowsTheFirstImageRowAtTheTopInThePaletteColours) {
    PreviewView& view = Start();
    Show(TwoBands());
    EXPECT_TRUE(view.PreviewShown());
    EXPECT_NE(view.PreviewTexture(), 0u);
    // OpenGL counts rows from the bottom, so an image handed over without regard to that would
    // show the two bands swapped.
    const auto corners = Corners();
    EXPECT_EQ(ColourAt(corners[0].first, corners[0].second), PaletteColour(9));
    EXPECT_EQ(ColourAt(corners[1].first, corners[1].second), PaletteColour(9));
    EXPECT_EQ(ColourAt(corners[2].first, corners[2].second), PaletteColour(11));
    EXPECT_EQ(ColourAt(corners[3].first, corners[3].second), PaletteColour(11));
}

TEST_P(PreviewHost, ASecondPreviewReplacesTheFirstAlsoAfterARepaint) {
    PreviewView& view = Start();
    Show(TwoBands());
    const GLuint first = view.PreviewTexture();
    Show(Bytes(BandBytes, 0x55));
    for (const auto& [x, y] : Corners()) {
        EXPECT_EQ(ColourAt(x, y), PaletteColour(5)) << x << "," << y;
    }
    view.RepaintPreview();
    EXPECT_EQ(ColourAt(PanelWidth / 2, PanelHeight / 2), PaletteColour(5));

    using IsTexture = GLboolean(WINAPI*)(GLuint);
    const auto isTexture = uitest::OpenGlEntry<IsTexture>("glIsTexture");
    // This also needs the new texture to have another name than the old: a name freed before the
    // new one was generated could be given out again.
    EXPECT_FALSE(isTexture(first)) << "the replaced texture is freed";
}

TEST_P(PreviewHost, ARepaintStretchesTheImageOverAResizedPanel) {
    PreviewView& view = Start();
    Show(TwoBands());
    SetWindowPos(panel, nullptr, 0, 0, 640, 400, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    view.RepaintPreview();
    const auto corners = Corners();
    EXPECT_EQ(corners[3].first, 640 - 12 - 4) << "the client area inside the sunken edge";
    // Corners 0 and 1 lie in the upper band, 2 and 3 in the lower.
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        EXPECT_EQ(ColourAt(corners[corner].first, corners[corner].second),
                  PaletteColour(corner < 2 ? 9 : 11))
            << corners[corner].first << "," << corners[corner].second;
    }
    // The client area is 396 high, so the bands meet at 198 and row 180 lies just above.
    EXPECT_EQ(ColourAt(320, 180), PaletteColour(9)) << "the top band reaches down to the middle";

    // A panel with no height still repaints (its aspect ratio counts as 1).
    SetWindowPos(panel, nullptr, 0, 0, 640, 0, SWP_NOMOVE | SWP_NOZORDER);
    view.RepaintPreview();
    EXPECT_TRUE(view.PreviewShown());
}

// Whatever covered the panel is drawn over again when the panel repaints itself.
TEST_P(PreviewHost, APanelPaintDrawsThePreviewOrBlackAgain) {
    PreviewView& view = Start();
    // White goes over the panel first, so the black read back comes from the panel's paint and not
    // from start-up.
    Cover();
    view.RefreshPreviewPanel();
    EXPECT_EQ(ColourAt(20, 20), Black);
    Show(TwoBands());
    Cover();
    view.RefreshPreviewPanel();
    EXPECT_EQ(ColourAt(20, 20), PaletteColour(9));
}

TEST_P(PreviewHost, EmptyDataLeavesThePanelBlack) {
    PreviewView& view = Start();
    Show(TwoBands());
    // Follows a real preview, so the texture and the shown state have to be taken back, not merely
    // left unset.
    Show({});
    EXPECT_EQ(view.PreviewTexture(), 0u);
    EXPECT_FALSE(view.PreviewShown());
    EXPECT_EQ(ColourAt(20, 20), Black);
    view.RepaintPreview();
    EXPECT_EQ(ColourAt(20, 20), Black);
}

TEST_P(PreviewHost, ShowingPutsTheStreamPositionBack) {
    PreviewView& view = Start();
    ByteStream stream = samples::MemoryStreamOf(TwoBands());
    // Neither the start nor the end, so a stream left rewound or read to its end would show.
    stream.Seek(100, SeekOrigin::Start);
    view.ShowTilePreview(stream);
    EXPECT_EQ(stream.Position(), 100u);
}

bool CloseWasPosted(HWND window) {
    MSG message;
    // Takes the message out of the queue without dispatching it. DefWindowProc would destroy the
    // window on WM_CLOSE, and a message left behind would satisfy the check for the next failure.
    return PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
}

// Watches teardown delete the context that a failing wglMakeCurrent left behind.
BOOL(WINAPI* realDeleteContext)(HGLRC) = nullptr;
HGLRC deletedContext = nullptr;

void FailToMakeCurrent(GlEntryPoints& gl) {
    // The entries are plain function pointers, so these lambdas capture nothing and hand the
    // context over through globals.
    gl.wglMakeCurrent = [](HDC, HGLRC) -> BOOL { return FALSE; };
    // The entry is null when the hook runs before it has been looked up; there is nothing to wrap
    // then.
    if (gl.wglDeleteContext != nullptr) {
        realDeleteContext = gl.wglDeleteContext;
        gl.wglDeleteContext = [](HGLRC context) -> BOOL {
            deletedContext = context;
            return realDeleteContext(context);
        };
    }
}

struct StartFailure {
    const char* what;
    GlLibraryNames libraries;
    std::function<void(GlEntryPoints&)> replaceEntries;
    const char* message;
    bool contextMade; // start-up stopped after it, so teardown deletes it
};

// The rows stop start-up at different points: without OpenGL no context is made, while a missing
// GLU or a refused wglMakeCurrent comes after one was made.
const StartFailure StartFailures[] = {
    {"no OpenGL",
     {"halvex-no-such-opengl.dll", "GLU32.dll"},
     nullptr,
     "\"halvex-no-such-opengl.dll\" cannot be loaded",
     false},
    {"no GLU",
     {"OpenGL32.dll", "halvex-no-such-glu.dll"},
     nullptr,
     "\"halvex-no-such-glu.dll\" cannot be loaded",
     true},
    {"no current context", {}, FailToMakeCurrent, "cannot be made current", true},
};

TEST_P(PreviewHost, AStartThatFailsIsReportedOnceAndReleasesWhatItMade) {
    for (const StartFailure& failure : StartFailures) {
        SCOPED_TRACE(failure.what);
        // Init only appends messages, so the count of one below holds only if the list is empty
        // before each row.
        failures.clear();
        deletedContext = nullptr;
        PreviewView& view = Init({failure.libraries, std::nullopt, failure.replaceEntries});
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(failure.message), std::string::npos) << failures[0];
        EXPECT_TRUE(CloseWasPosted(window));
        EXPECT_EQ(view.PreviewDC() != nullptr, failure.contextMade);
        // Kept before closing, since the view gives null afterwards and the handle is still to be
        // compared with the deleted one.
        const HGLRC context = view.PreviewContext();
        EXPECT_EQ(context != nullptr, failure.contextMade);

        // The panel's paints draw nothing, and teardown releases what was made.
        view.RefreshPreviewPanel();
        view.ClosePreviewView();
        EXPECT_EQ(view.PreviewContext(), nullptr);
        EXPECT_EQ(view.PreviewDC(), nullptr);
        // Only the row with a hook records deletions; in the others deletedContext stays null.
        if (failure.replaceEntries) {
            EXPECT_EQ(deletedContext, context);
        }
    }
}

// Each PreviewHost test runs once per output; Init puts the parameter into the options over
// whatever the test passed.
INSTANTIATE_TEST_SUITE_P(BothOutputs, PreviewHost,
                         testing::Values(PreviewOutput::Panel, PreviewOutput::Offscreen),
                         uitest::OutputName);

TEST(PreviewOutputChoice, UnderWineThePreviewIsCopiedFromOffscreen) {
    ASSERT_TRUE(RunsUnderWine()) << "these tests run under Wine";
    EXPECT_EQ(DefaultPreviewOutput(), PreviewOutput::Offscreen);
    // A view built without options has its output before InitPreviewView is called, so no window
    // is needed here.
    EXPECT_EQ(PreviewView().Output(), PreviewOutput::Offscreen);
}

} // namespace
} // namespace halvex
