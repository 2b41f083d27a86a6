/*
 * Checks the main window's controls as Windows sees them, by asking the real window handles for
 * class, text, style, font and colours. One test compares the tree of child windows with expected
 * lists, another walks all descendants and checks each by its kind, and the last switches tabs and
 * looks at which page is shown. The window's named members tie the handles found to the controls
 * the program uses.
 */
#include "MainWindowFixture.h"
#include "ui/win32/MessageParameter.h"

#include <algorithm>
#include <commctrl.h>
#include <functional>

namespace halvex::uitest {
namespace {

using MainWindowControls = MainWindowTest;

struct ExpectedChild {
    const char* className;
    const char* text;
    const ui::Control* control; // the named member it must be, if any
};

// Compares the direct children of container with expected, position by position, so a changed
// order fails as well as a wrong control. The count is asserted first, which keeps the loop inside
// both lists. ASSERT_EQ returns from this function only, so the calling test goes on.
void ExpectChildren(HWND container, const std::vector<ExpectedChild>& expected,
                    const std::string& where) {
    const std::vector<HWND> children = ChildWindows(container);
    ASSERT_EQ(children.size(), expected.size()) << where;
    for (std::size_t index = 0; index < children.size(); ++index) {
        EXPECT_EQ(ClassName(children[index]), expected[index].className) << where << " " << index;
        EXPECT_EQ(WindowText(children[index]), expected[index].text) << where << " " << index;
        // A null control leaves the identity unchecked, as for labels and panels that have no
        // named member.
        if (expected[index].control != nullptr) {
            EXPECT_EQ(children[index], expected[index].control->Handle()) << where << " " << index;
        }
    }
}

// Asks the native tab control itself for its captions, so the result is what it holds rather than
// what the wrapper was told.
std::vector<std::string> TabCaptions(const ui::TabControl& tabs) {
    std::vector<std::string> captions;
    const auto count = static_cast<int>(SendMessageA(tabs.Handle(), TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // The size includes the terminating zero, so a caption of up to 63 characters fits.
        item.cchTextMax = sizeof text;
        SendMessageA(tabs.Handle(), TCM_GETITEMA, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        captions.emplace_back(text);
    }
    return captions;
}

const char* const Panel = "HalvexContainer";
const char* const Tabs = "SysTabControl32";

TEST_F(MainWindowControls, EveryContainerHoldsItsControlsInCreationOrder) {
    MainWindow& w = Start();
    ExpectChildren(
        w.Window.Handle(),
        {{"msctls_statusbar32", "", nullptr}, {Panel, "", w.PreviewPanel}, {Tabs, "", w.CodecTabs}},
        "window");
    EXPECT_EQ(TabCaptions(*w.CodecTabs),
              (std::vector<std::string>{"LZH Compression", "RLE Compression"}));
    const std::vector<HWND> codecPages = Pages(*w.CodecTabs);
    // Stops the test here, because the next checks index both pages.
    ASSERT_EQ(codecPages.size(), 2u);
    ExpectChildren(codecPages[0], {{Panel, "", w.LzhParamsPanel}, {Tabs, "", w.LzhTabs}},
                   "LZH page");
    ExpectChildren(codecPages[1], {{Panel, "", w.RleParamsPanel}, {Tabs, "", w.RleTabs}},
                   "RLE page");
    ExpectChildren(w.LzhParamsPanel->Handle(),
                   {{"Static", " Table Index (HEX)", nullptr},
                    {"Static", "Table offset (HEX) ", nullptr},
                    {"Edit", "", w.LzhTableIndexEdit},
                    {"Edit", "", w.LzhTableOffsetEdit}},
                   "LZH parameters");
    ExpectChildren(w.RleParamsPanel->Handle(),
                   {{"Static", "Offset (HEX) ", nullptr}, {"Edit", "", w.RleOffsetEdit}},
                   "RLE parameters");

    // What one operation page should hold. The four pages share one layout and differ only in
    // their captions and members, so a single loop can check them.
    struct OperationPage {
        ui::TabControl* tabs;
        int page;
        ui::Button* action;
        const char* actionCaption;
        const char* firstRow;
        ui::Edit* firstField;
        ui::Button* firstBrowse;
        const char* secondRow;
        ui::Edit* secondField;
        ui::Button* secondBrowse;
    };
    // The rows follow the direction of the work: decompression has the ROM first and the output
    // second, compression has the input first and the ROM second.
    const OperationPage pages[] = {
        {w.LzhTabs, 0, w.LzhDecompressButton, "Decompress", "TF3.bin: ", w.LzhDecompRomEdit,
         w.LzhDecompRomBrowse, "Decompress to: ", w.LzhDecompOutEdit, w.LzhDecompOutBrowse},
        {w.LzhTabs, 1, w.LzhCompressButton, "Compress", "Compress from: ", w.LzhCompInEdit,
         w.LzhCompInBrowse, "TF3.bin: ", w.LzhCompRomEdit, w.LzhCompRomBrowse},
        {w.RleTabs, 0, w.RleDecompressButton, "Decompress", "TF3.bin: ", w.RleDecompRomEdit,
         w.RleDecompRomBrowse, "Decompress to: ", w.RleDecompOutEdit, w.RleDecompOutBrowse},
        {w.RleTabs, 1, w.RleCompressButton, "Compress", "Compress from: ", w.RleCompInEdit,
         w.RleCompInBrowse, "TF3.bin: ", w.RleCompRomEdit, w.RleCompRomBrowse},
    };
    for (const OperationPage& page : pages) {
        EXPECT_EQ(TabCaptions(*page.tabs),
                  (std::vector<std::string>{"Decompression", "Compression"}));
        const std::string where = std::string(page.actionCaption) + " page";
        // A missing page makes at() throw, which GoogleTest reports as a failure of this test.
        const HWND pageWindow = Pages(*page.tabs).at(static_cast<std::size_t>(page.page));
        // The last two children are the panels of the file rows. They have no named member, so
        // they are reached by their position, 2 and 3, and their content is compared below.
        ExpectChildren(pageWindow,
                       {{"Static", "Parameters:", nullptr},
                        {"Button", page.actionCaption, page.action},
                        {Panel, "", nullptr},
                        {Panel, "", nullptr}},
                       where);
        const std::vector<HWND> rows = ChildWindows(pageWindow);
        ExpectChildren(rows[2],
                       {{"Static", page.firstRow, nullptr},
                        {"Edit", "", page.firstField},
                        {"Button", "...", page.firstBrowse}},
                       where + ", first row");
        ExpectChildren(rows[3],
                       {{"Static", page.secondRow, nullptr},
                        {"Edit", "", page.secondField},
                        {"Button", "...", page.secondBrowse}},
                       where + ", second row");
    }
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

DWORD ExtendedStyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
}

// True only when all bits of style are set, which matters for styles made of several bits.
bool HasStyle(HWND window, DWORD style) {
    return (StyleOf(window) & style) == style;
}

// Visits a window before its own children and goes down to every level, pages of unselected tabs
// included.
void ForEachDescendant(HWND parent, const std::function<void(HWND)>& visit) {
    for (HWND child : ChildWindows(parent)) {
        visit(child);
        ForEachDescendant(child, visit);
    }
}

// What the parent answers when the control asks for its colours.
struct Colours {
    HBRUSH brush;
    // The labels' check looks at this mode, the edits' check at the background colour.
    int backgroundMode;
    COLORREF background;
};

// Plays the part of a control about to paint: it sends the parent the colour message with a device
// context and the control's handle. The answer comes in two ways, the brush as the return value
// and the mode and colour set in the context.
Colours ColoursOf(HWND control, UINT message) {
    HDC context = GetDC(control);
    const auto brush = ui::ToPointer<HBRUSH>(SendMessageA(GetParent(control), message,
                                                          reinterpret_cast<WPARAM>(context),
                                                          reinterpret_cast<LPARAM>(control)));
    // Must be read before the context is released.
    const Colours colours{brush, GetBkMode(context), GetBkColor(context)};
    ReleaseDC(control, context);
    return colours;
}

TEST_F(MainWindowControls, GivesEachKindOfControlItsSettings) {
    MainWindow& w = Start();
    // Only the file fields of the decompression pages are read-only; every other edit is checked
    // to be editable.
    const std::vector<HWND> readOnly = {w.LzhDecompRomEdit->Handle(), w.LzhDecompOutEdit->Handle(),
                                        w.RleDecompRomEdit->Handle(), w.RleDecompOutEdit->Handle()};
    const std::vector<HWND> actions = {
        w.LzhDecompressButton->Handle(), w.LzhCompressButton->Handle(),
        w.RleDecompressButton->Handle(), w.RleCompressButton->Handle()};
    int edits = 0;
    int labels = 0;
    ForEachDescendant(w.Window.Handle(), [&](HWND control) {
        const std::string kind = ClassName(control);
        const std::string where = kind + " \"" + WindowText(control) + "\"";
        // A tab control can create an up-down control by itself when its tabs do not fit, so one
        // may turn up in the walk.
        if (kind == Panel || kind == "msctls_updown32") {
            return; // no text of their own
        }
        const LOGFONTA font = FontOf(control);
        EXPECT_STREQ(font.lfFaceName, "Calibri") << where;
        // The two low bits hold the pitch, the higher ones the font family.
        EXPECT_EQ(font.lfPitchAndFamily & 3, VARIABLE_PITCH) << where;
        const bool isAction = std::find(actions.begin(), actions.end(), control) != actions.end();
        // A positive height is that of the whole character cell; a negative one would mean the
        // characters alone.
        EXPECT_EQ(font.lfHeight, isAction ? 18 : 16) << where;
        EXPECT_EQ(font.lfWeight, isAction || kind == "Edit" ? FW_BOLD : FW_NORMAL) << where;

        if (kind == "Edit") {
            ++edits;
            const bool isReadOnly =
                std::find(readOnly.begin(), readOnly.end(), control) != readOnly.end();
            EXPECT_EQ(HasStyle(control, ES_READONLY), isReadOnly) << where;
            EXPECT_TRUE(HasStyle(control, ES_AUTOHSCROLL)) << where;
            EXPECT_FALSE(HasStyle(control, ES_MULTILINE)) << where;
            // Windows sends the static message for a read-only edit, so each kind is asked with
            // the message it really uses. Both must get the window colour, which keeps read-only
            // fields from looking grey.
            const Colours colours =
                ColoursOf(control, isReadOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
            EXPECT_EQ(colours.brush, GetSysColorBrush(COLOR_WINDOW)) << where;
            EXPECT_EQ(colours.background, GetSysColor(COLOR_WINDOW)) << where;
        } else if (kind == "Static") {
            ++labels;
            // On a text label this style centres the line vertically.
            EXPECT_TRUE(HasStyle(control, SS_CENTERIMAGE)) << where;
            const bool rightAligned = WindowText(control) != "Parameters:";
            // The alignment is a number in the low bits and not a flag of its own: SS_RIGHT is 2,
            // and SS_ICON, 3, contains that bit. The mask is therefore compared as a whole.
            EXPECT_EQ((StyleOf(control) & SS_TYPEMASK) == SS_RIGHT, rightAligned) << where;
            const Colours colours = ColoursOf(control, WM_CTLCOLORSTATIC);
            // An empty brush and transparent text let the parent's background show through the
            // label.
            EXPECT_EQ(colours.brush, GetStockObject(NULL_BRUSH)) << where;
            EXPECT_EQ(colours.backgroundMode, TRANSPARENT) << where;
        } else if (kind == "Button") {
            // At the start the action buttons are disabled and the browse buttons enabled.
            EXPECT_EQ(IsWindowEnabled(control) != FALSE, !isAction) << where;
        } else if (kind == Tabs) {
            // Clicking a tab must not take the focus, and the Tab key must pass the tab control
            // by.
            EXPECT_TRUE(HasStyle(control, TCS_FOCUSNEVER)) << where;
            EXPECT_FALSE(HasStyle(control, WS_TABSTOP)) << where;
            EXPECT_FALSE(HasStyle(control, TCS_MULTILINE)) << where;
            EXPECT_EQ(ExtendedStyleOf(control) & WS_EX_CLIENTEDGE, 0u) << where;
        }
    });
    // The totals prove that the walk reached every page. Edits: 2 LZH and 1 RLE parameter fields
    // plus 2 on each of 4 pages make 11. Labels: 2 and 1 beside those fields plus 3 on each page
    // make 15.
    EXPECT_EQ(edits, 11);
    EXPECT_EQ(labels, 15);

    // The file row panels have no member of their own, so two of them are found as the parents of
    // their edits.
    const std::vector<HWND> sunken = {w.PreviewPanel->Handle(),
                                      GetParent(w.LzhDecompRomEdit->Handle()),
                                      GetParent(w.RleCompInEdit->Handle())};
    for (HWND panel : sunken) {
        EXPECT_NE(ExtendedStyleOf(panel) & WS_EX_CLIENTEDGE, 0u);
    }
    for (HWND strip : {w.LzhParamsPanel->Handle(), w.RleParamsPanel->Handle()}) {
        EXPECT_EQ(ExtendedStyleOf(strip) & WS_EX_CLIENTEDGE, 0u);
    }
}

TEST_F(MainWindowControls, ShowsOnlyThePageOfTheSelectedTab) {
    MainWindow& w = Start();
    // The outer tabs come first and stay on their second page, so the LZH tabs are then tested
    // while their own page is hidden.
    for (ui::TabControl* tabs : {w.CodecTabs, w.LzhTabs, w.RleTabs}) {
        const std::vector<HWND> pages = Pages(*tabs);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(tabs->SelectedPage(), 0);
        // Reads the page's own style bit. IsWindowVisible would also need every ancestor to be
        // visible and would fail for tabs on a hidden page.
        EXPECT_TRUE(HasStyle(pages[0], WS_VISIBLE));
        EXPECT_FALSE(HasStyle(pages[1], WS_VISIBLE));
        SelectTab(*tabs, 1);
        EXPECT_EQ(tabs->SelectedPage(), 1);
        EXPECT_FALSE(HasStyle(pages[0], WS_VISIBLE));
        EXPECT_TRUE(HasStyle(pages[1], WS_VISIBLE));
    }
}

} // namespace
} // namespace halvex::uitest
