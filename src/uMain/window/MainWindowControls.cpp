// The controls of the main window, container by container, in creation order: the order is what
// the alignment rule goes by.
#include "MainWindow.h"
#include "ui/win32/Label.h"

namespace halvex {

namespace {

// CodecTabsHeight is fixed while the preview panel fills, so the preview gets the height that the
// codec pages leave over.
constexpr int CodecTabsHeight = 191;
constexpr int CodecTabsGap = 2;
constexpr int PageGap = 2;
constexpr int ParamsStripHeight = 23;
constexpr int HexFieldWidth = 90;
constexpr int RowHeight = 26;
constexpr int ActionButtonFontHeight = 18;
constexpr int DecompressButtonX = 152;
constexpr int CompressButtonX = 168;
constexpr int ActionButtonY = 74;

// The two alignments do different jobs: alignment docks the label inside its parent, textAlignment
// places the caption inside the label.
ui::Label& AddLabel(ui::Container& parent, Alignment alignment, const char* caption,
                    ui::TextAlignment textAlignment) {
    auto& label = parent.Add<ui::Label>(caption, textAlignment);
    label.SetAlign(alignment);
    return label;
}

// Starts from the font the new field already has and changes only its weight, so the bold text
// keeps the face and height of the other controls.
ui::Edit& AddField(ui::Container& parent, Alignment alignment, ui::EditMode mode) {
    auto& field = parent.Add<ui::Edit>(mode);
    ui::FontSpec bold = field.Font();
    bold.bold = true;
    field.SetFont(bold);
    field.SetAlign(alignment);
    return field;
}

// Only the width is chosen here. Callers dock the field Left or Right in a strip whose own height
// is ParamsStripHeight, so the height is passed as 0.
ui::Edit& AddHexField(ui::Container& strip, Alignment alignment) {
    auto& field = AddField(strip, alignment, ui::EditMode::Editable);
    field.SetSize(HexFieldWidth, 0);
    return field;
}

// Disabled until both of its path fields hold text.
ui::Button& AddActionButton(ui::Container& page, const char* caption, int x) {
    auto& button = page.Add<ui::Button>(caption);
    ui::FontSpec font = button.Font();
    font.bold = true;
    font.height = ActionButtonFontHeight;
    button.SetFont(font);
    // This button is placed by hand instead of being aligned. Its width and height are read back
    // from the control, so only its position changes.
    button.SetBounds({x, ActionButtonY, button.Bounds().width, button.Bounds().height});
    button.SetEnabled(false);
    return button;
}

// Points at the two controls of a row that the window's members need later. It owns neither; the
// row's panel and label are not handed back.
struct PathRow {
    ui::Edit* field;
    ui::Button* browse;
};

// Builds one line of a page: caption at the left end, browse button at the right end, path field
// in the space between. The browse button does nothing yet; its pointer is returned so that events
// can be connected to it.
PathRow AddPathRow(ui::Container& page, const char* caption, ui::EditMode mode) {
    auto& row = page.Add<ui::Panel>(ui::PanelEdge::Sunken);
    row.SetAlign(Alignment::Top);
    row.SetSize(0, RowHeight);
    AddLabel(row, Alignment::Left, caption, ui::TextAlignment::Right);
    ui::Edit& field = AddField(row, Alignment::Fill, mode);
    auto& browse = row.Add<ui::Button>("...");
    browse.SetAlign(Alignment::Right);
    return {&field, &browse};
}

// Codec pages and operation pages both come through here, so they share the same gap.
ui::TabPage& AddPage(ui::TabControl& tabs, const char* caption) {
    ui::TabPage& page = tabs.AddPage(caption);
    page.SetGap(PageGap);
    return page;
}

void AddParametersLabel(ui::Container& page) {
    AddLabel(page, Alignment::Top, "Parameters:", ui::TextAlignment::Left);
}

// The "Decompression" and "Compression" pages that both codec pages have.
struct OperationPages {
    // Filled by AddOperationPages and copied straight into the Lzh or Rle members, so the struct
    // itself need not outlive CreateControls.
    ui::TabControl* tabs;
    ui::Button* decompressButton;
    PathRow decompressionRom;
    PathRow decompressionOutput;
    ui::Button* compressButton;
    PathRow compressionInput;
    PathRow compressionRom;
};

// Called once for each codec. It returns pointers instead of setting members because the same
// controls end up in different members. The tab control fills its page, so callers add the
// parameters strip, docked at the top, before calling this.
OperationPages AddOperationPages(ui::Container& codecPage) {
    OperationPages pages{};
    auto& tabs = codecPage.Add<ui::TabControl>();
    tabs.SetAlign(Alignment::Fill);
    pages.tabs = &tabs;

    ui::TabPage& decompression = AddPage(tabs, "Decompression");
    AddParametersLabel(decompression);
    pages.decompressButton = &AddActionButton(decompression, "Decompress", DecompressButtonX);
    // Both decompression paths are read-only while both compression paths below can be edited, so
    // each row is given its mode by the caller.
    pages.decompressionRom = AddPathRow(decompression, "TF3.bin: ", ui::EditMode::ReadOnly);
    pages.decompressionOutput =
        AddPathRow(decompression, "Decompress to: ", ui::EditMode::ReadOnly);

    ui::TabPage& compression = AddPage(tabs, "Compression");
    AddParametersLabel(compression);
    pages.compressButton = &AddActionButton(compression, "Compress", CompressButtonX);
    pages.compressionInput = AddPathRow(compression, "Compress from: ", ui::EditMode::Editable);
    pages.compressionRom = AddPathRow(compression, "TF3.bin: ", ui::EditMode::Editable);
    return pages;
}

// The strip holds the numbers that decompression and compression share, which is why it sits on
// the codec page above the operation tabs and not inside either of them.
ui::Panel& AddParamsStrip(ui::Container& codecPage) {
    auto& strip = codecPage.Add<ui::Panel>(ui::PanelEdge::None);
    strip.SetAlign(Alignment::Top);
    strip.SetSize(0, ParamsStripHeight);
    return strip;
}

} // namespace

// The control pointers are null until this has run, so anything that reads a field or connects an
// event must come after it. A second call would add a second set of controls and leave the members
// pointing at the newer one.
void MainWindow::CreateControls() {
    PreviewPanel = &Window.Add<ui::Panel>(ui::PanelEdge::Sunken);
    PreviewPanel->SetAlign(Alignment::Fill);

    CodecTabs = &Window.Add<ui::TabControl>();
    CodecTabs->SetAlign(Alignment::Top);
    CodecTabs->SetSize(0, CodecTabsHeight);
    CodecTabs->SetGap(CodecTabsGap);

    ui::TabPage& lzhPage = AddPage(*CodecTabs, "LZH Compression");
    LzhParamsPanel = &AddParamsStrip(lzhPage);
    // Both captions are added before both fields. Creation order steers the alignment, so swapping
    // a caption with its field can put the field on the wrong side of it. The space at the start
    // of this caption, and at the end of the next, keeps the text off the field beside it.
    AddLabel(*LzhParamsPanel, Alignment::Right, " Table Index (HEX)", ui::TextAlignment::Right);
    AddLabel(*LzhParamsPanel, Alignment::Left, "Table offset (HEX) ", ui::TextAlignment::Right);
    LzhTableIndexEdit = &AddHexField(*LzhParamsPanel, Alignment::Right);
    LzhTableOffsetEdit = &AddHexField(*LzhParamsPanel, Alignment::Left);
    // From here on the pointers are only handed over; a control added to OperationPages needs a
    // line in this block and in the RLE block below.
    const OperationPages lzh = AddOperationPages(lzhPage);
    LzhTabs = lzh.tabs;
    LzhDecompressButton = lzh.decompressButton;
    LzhDecompRomEdit = lzh.decompressionRom.field;
    LzhDecompRomBrowse = lzh.decompressionRom.browse;
    LzhDecompOutEdit = lzh.decompressionOutput.field;
    LzhDecompOutBrowse = lzh.decompressionOutput.browse;
    LzhCompressButton = lzh.compressButton;
    LzhCompInEdit = lzh.compressionInput.field;
    LzhCompInBrowse = lzh.compressionInput.browse;
    LzhCompRomEdit = lzh.compressionRom.field;
    LzhCompRomBrowse = lzh.compressionRom.browse;

    ui::TabPage& rlePage = AddPage(*CodecTabs, "RLE Compression");
    RleParamsPanel = &AddParamsStrip(rlePage);
    // RLE data is found by one offset, with no table or index, so this strip has a single caption
    // and field, both docked left.
    AddLabel(*RleParamsPanel, Alignment::Left, "Offset (HEX) ", ui::TextAlignment::Right);
    RleOffsetEdit = &AddHexField(*RleParamsPanel, Alignment::Left);
    const OperationPages rle = AddOperationPages(rlePage);
    RleTabs = rle.tabs;
    RleDecompressButton = rle.decompressButton;
    RleDecompRomEdit = rle.decompressionRom.field;
    RleDecompRomBrowse = rle.decompressionRom.browse;
    RleDecompOutEdit = rle.decompressionOutput.field;
    RleDecompOutBrowse = rle.decompressionOutput.browse;
    RleCompressButton = rle.compressButton;
    RleCompInEdit = rle.compressionInput.field;
    RleCompInBrowse = rle.compressionInput.browse;
    RleCompRomEdit = rle.compressionRom.field;
    RleCompRomBrowse = rle.compressionRom.browse;
}

} // namespace halvex
