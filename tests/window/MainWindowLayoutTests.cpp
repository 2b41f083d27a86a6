/*
 * Reads the real positions of the main window's controls from Windows and compares them with exact
 * pixel rectangles, at the starting size and, in most tests, again after enlarging the frame.
 * Rectangles are relative to the parent, so an expected place is given within the panel around the
 * control. Sizes set by the font or the system, such as label widths and the status bar's height,
 * are measured in the running window and worked into the expected values. A table of the four
 * operation pages feeds one shared check before and after enlarging.
 */
#include "MainWindowFixture.h"

#include <commctrl.h>

namespace halvex::uitest {
namespace {

constexpr int ExtraWidth = 100;
constexpr int ExtraHeight = 60;

// The gap comes off both sides: {0, 0, 100, 50} with a gap of 2 gives {2, 2, 96, 46}.
LayoutRect Inset(const LayoutRect& rect, int gap) {
    return {rect.x + gap, rect.y + gap, rect.width - 2 * gap, rect.height - 2 * gap};
}

LayoutRect RectOf(const ui::Control& control) {
    return RectInParent(control.Handle());
}

// Grows the outer frame; borders and caption keep their thickness, so the client area gains the
// same amounts. SetWindowPos delivers the size change before it returns, so positions can be read
// straight away.
void Enlarge(MainWindow& window, int width, int height) {
    RECT frame{};
    GetWindowRect(window.Window.Handle(), &frame);
    SetWindowPos(window.Window.Handle(), nullptr, 0, 0, frame.right - frame.left + width,
                 frame.bottom - frame.top + height, SWP_NOMOVE | SWP_NOZORDER);
}

int StatusBarHeight(const MainWindow& window) {
    HWND bar = FindWindowExA(window.Window.Handle(), nullptr, STATUSCLASSNAMEA, nullptr);
    return RectInParent(bar).height;
}

using MainWindowLayout = MainWindowTest;

TEST_F(MainWindowLayout, GivesTheAreaAboveTheStatusBarItsSizeAndCentresTheWindow) {
    MainWindow& window = Start();
    HWND frame = window.Window.Handle();
    HWND bar = FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(bar, nullptr);
    const int barHeight = StatusBarHeight(window);
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(ClientRect(frame), (LayoutRect{0, 0, 475, 438 + barHeight}));
    EXPECT_EQ(RectInParent(bar), (LayoutRect{0, 438, 475, barHeight}));
    EXPECT_EQ(SendMessageA(bar, SB_ISSIMPLE, 0, 0), TRUE);
    // SB_GETTEXTA takes no buffer length, so the array must have room for the whole text and its
    // end mark.
    char text[128] = {};
    // A simple bar has one text; Wine reads it as part 0.
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Thanks to: Merrow (for TF3 Hacking Guide), Tessan (for good advices)");

    RECT outer{};
    GetWindowRect(frame, &outer);
    // Centred on the whole screen, not the area beside the taskbar. The halves round down: 1024 -
    // 491 = 533 gives 266.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
    EXPECT_EQ(WindowText(frame), "Halvex v1.0 [by Quillfen]");
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(frame, GWL_STYLE));
    // The style is a group of bits; comparing with the full mask demands them all and ignores
    // others such as WS_VISIBLE.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
}

TEST_F(MainWindowLayout, PlacesTheCodecTabsAboveThePreview) {
    MainWindow& window = Start();
    // A margin of 1 runs around and between the two: 1 + 191 + 1 = 193 for the preview's top, and
    // 193 + 244 + 1 = 438, where the status bar begins.
    EXPECT_EQ(RectOf(*window.CodecTabs), (LayoutRect{1, 1, 473, 191}));
    EXPECT_EQ(RectOf(*window.PreviewPanel), (LayoutRect{1, 193, 473, 244}));

    Enlarge(window, ExtraWidth, ExtraHeight);
    EXPECT_EQ(RectOf(*window.CodecTabs), (LayoutRect{1, 1, 473 + ExtraWidth, 191}));
    EXPECT_EQ(RectOf(*window.PreviewPanel),
              (LayoutRect{1, 193, 473 + ExtraWidth, 244 + ExtraHeight}));
    const int barHeight = StatusBarHeight(window);
    EXPECT_EQ(ClientRect(window.Window.Handle()),
              (LayoutRect{0, 0, 475 + ExtraWidth, 438 + ExtraHeight + barHeight}));
}

// The pages of a tab control fill its display area, less the tab control's gap.
TEST_F(MainWindowLayout, PagesFillTheDisplayAreaOfTheirTabs) {
    MainWindow& window = Start();
    for (const int extra : {0, ExtraWidth}) {
        if (extra != 0) {
            Enlarge(window, extra, ExtraHeight);
        }
        for (ui::TabControl* tabs : {window.CodecTabs, window.LzhTabs, window.RleTabs}) {
            const int gap = tabs == window.CodecTabs ? 2 : 0;
            ASSERT_EQ(Pages(*tabs).size(), 2u);
            for (HWND page : Pages(*tabs)) {
                EXPECT_EQ(RectInParent(page), Inset(DisplayArea(*tabs), gap))
                    << WindowText(GetParent(tabs->Handle())) << " after " << extra;
            }
        }
    }
}

TEST_F(MainWindowLayout, PutsTheParameterStripsAboveTheInnerTabs) {
    MainWindow& window = Start();
    const LayoutRect codecPage = ClientRect(GetParent(window.LzhParamsPanel->Handle()));
    const int width = codecPage.width - 4;
    const LayoutRect strip{2, 2, width, 23};
    // The top is 2 + 23 + 2 = 27; a height of 29 less than the page's leaves 2 free at the bottom.
    const LayoutRect inner{2, 27, width, codecPage.height - 29};
    EXPECT_EQ(RectOf(*window.LzhParamsPanel), strip);
    EXPECT_EQ(RectOf(*window.RleParamsPanel), strip);
    EXPECT_EQ(RectOf(*window.LzhTabs), inner);
    EXPECT_EQ(RectOf(*window.RleTabs), inner);

    // Offset field right of its label, index field left of its label at the right end.
    const std::vector<HWND> lzh = ChildWindows(window.LzhParamsPanel->Handle());
    ASSERT_EQ(lzh.size(), 4u);
    const LayoutRect indexLabel = RectInParent(lzh[0]);
    const LayoutRect offsetLabel = RectInParent(lzh[1]);
    EXPECT_EQ(indexLabel.x + indexLabel.width, width);
    EXPECT_EQ(offsetLabel.x, 0);
    // The index field ends where its label begins: in a strip 465 wide with a label of 60, the
    // label is at 405 and the field at 315.
    EXPECT_EQ(RectOf(*window.LzhTableIndexEdit), (LayoutRect{indexLabel.x - 90, 0, 90, 23}));
    EXPECT_EQ(RectOf(*window.LzhTableOffsetEdit), (LayoutRect{offsetLabel.width, 0, 90, 23}));
    const LayoutRect rleLabel = RectInParent(ChildWindows(window.RleParamsPanel->Handle())[0]);
    EXPECT_EQ(RectOf(*window.RleOffsetEdit), (LayoutRect{rleLabel.width, 0, 90, 23}));

    Enlarge(window, ExtraWidth, ExtraHeight);
    EXPECT_EQ(RectOf(*window.LzhParamsPanel), (LayoutRect{2, 2, width + ExtraWidth, 23}));
    EXPECT_EQ(RectOf(*window.LzhTabs), (LayoutRect{2, 27, width + ExtraWidth, inner.height}));
    // indexLabel was measured before enlarging, so the shift to the right is added here; the
    // offset field stays at the left.
    EXPECT_EQ(RectOf(*window.LzhTableIndexEdit),
              (LayoutRect{indexLabel.x - 90 + ExtraWidth, 0, 90, 23}));
    EXPECT_EQ(RectOf(*window.LzhTableOffsetEdit), (LayoutRect{offsetLabel.width, 0, 90, 23}));
}

// Pointers to members, since the table is built before any window exists; the same entry then
// serves each test's own window.
struct PageRows {
    ui::Button* MainWindow::*action;
    // x of the action button, the one position that differs between pages: 152 to decompress, 168
    // to compress.
    int actionX;
    ui::Edit* MainWindow::*firstField;
    ui::Button* MainWindow::*firstBrowse;
    ui::Edit* MainWindow::*secondField;
    ui::Button* MainWindow::*secondBrowse;
};

const PageRows OperationPages[] = {
    {&MainWindow::LzhDecompressButton, 152, &MainWindow::LzhDecompRomEdit,
     &MainWindow::LzhDecompRomBrowse, &MainWindow::LzhDecompOutEdit,
     &MainWindow::LzhDecompOutBrowse},
    {&MainWindow::LzhCompressButton, 168, &MainWindow::LzhCompInEdit, &MainWindow::LzhCompInBrowse,
     &MainWindow::LzhCompRomEdit, &MainWindow::LzhCompRomBrowse},
    {&MainWindow::RleDecompressButton, 152, &MainWindow::RleDecompRomEdit,
     &MainWindow::RleDecompRomBrowse, &MainWindow::RleDecompOutEdit,
     &MainWindow::RleDecompOutBrowse},
    {&MainWindow::RleCompressButton, 168, &MainWindow::RleCompInEdit, &MainWindow::RleCompInBrowse,
     &MainWindow::RleCompRomEdit, &MainWindow::RleCompRomBrowse},
};

// Checks one page of an inner tab control: the label, two rows of 26 below it and the action
// button at its fixed place; in each row the label, the field and the browse button.
void ExpectPageLayout(MainWindow& window, const PageRows& rows) {
    ui::Button& action = *(window.*rows.action);
    HWND page = GetParent(action.Handle());
    const LayoutRect pageArea = ClientRect(page);
    const std::vector<HWND> children = ChildWindows(page);
    ASSERT_EQ(children.size(), 4u);
    const LayoutRect label = RectInParent(children[0]);
    // The height compares with itself here; the next check holds it against the font.
    EXPECT_EQ(label, (LayoutRect{2, 2, pageArea.width - 4, label.height}));
    EXPECT_EQ(label.height,
              ui::TextExtent(children[0], FontHandleOf(children[0]), "Parameters:").cy)
        << "the height of a line of the window's font";
    // With a label 13 high the rows start at 17 and 45, and the second ends at 71, above the
    // button at 74.
    const int firstRow = 2 + label.height + 2;
    EXPECT_EQ(RectInParent(children[2]), (LayoutRect{2, firstRow, pageArea.width - 4, 26}));
    EXPECT_EQ(RectInParent(children[3]), (LayoutRect{2, firstRow + 28, pageArea.width - 4, 26}));
    const LayoutRect button = RectOf(action);
    EXPECT_EQ(button.x, rows.actionX);
    EXPECT_EQ(button.y, 74);

    for (const auto& [field, browse] : {std::pair{rows.firstField, rows.firstBrowse},
                                        std::pair{rows.secondField, rows.secondBrowse}}) {
        HWND row = GetParent((window.*field)->Handle());
        const LayoutRect rowArea = ClientRect(row);
        const LayoutRect rowLabel = RectInParent(ChildWindows(row)[0]);
        const LayoutRect browseRect = RectOf(*(window.*browse));
        EXPECT_EQ(rowLabel, (LayoutRect{0, 0, rowLabel.width, rowArea.height}));
        EXPECT_EQ(browseRect, (LayoutRect{rowArea.width - browseRect.width, 0, browseRect.width,
                                          rowArea.height}));
        // The field takes what the label and the browse button leave: a row 300 wide with 40 and
        // 30 gives x 40 and width 230.
        EXPECT_EQ(RectOf(*(window.*field)),
                  (LayoutRect{rowLabel.width, 0, browseRect.x - rowLabel.width, rowArea.height}));
    }
}

TEST_F(MainWindowLayout, PlacesTheRowsFieldsAndButtonsOfEachOperationPage) {
    MainWindow& window = Start();
    for (const PageRows& rows : OperationPages) {
        ExpectPageLayout(window, rows);
    }
}

TEST_F(MainWindowLayout, GivesTheExtraWidthToThePathFieldsAndKeepsEverythingElseInPlace) {
    MainWindow& window = Start();
    // Three rectangles per page, twelve in all, in the order first field, second field, action
    // button; the loop after enlarging has to read them in the same order.
    std::vector<LayoutRect> before;
    for (const PageRows& rows : OperationPages) {
        for (auto field : {rows.firstField, rows.secondField}) {
            before.push_back(RectOf(*(window.*field)));
        }
        before.push_back(RectOf(*(window.*rows.action)));
    }
    Enlarge(window, ExtraWidth, ExtraHeight);
    std::size_t index = 0;
    for (const PageRows& rows : OperationPages) {
        for (auto field : {rows.firstField, rows.secondField}) {
            LayoutRect wider = before[index++];
            wider.width += ExtraWidth;
            EXPECT_EQ(RectOf(*(window.*field)), wider);
        }
        EXPECT_EQ(RectOf(*(window.*rows.action)), before[index++]);
        // The full check runs again because the field's new width alone does not show where the
        // browse buttons went.
        ExpectPageLayout(window, rows);
    }
}

} // namespace
} // namespace halvex::uitest
