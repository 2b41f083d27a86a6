/*
 * Pairs each tab with a page window of the same index. Adding a page inserts the tab, creates the
 * page and updates visibility, which later selection changes update again.
 */
#include "TabControl.h"

#include <commctrl.h>

namespace halvex::ui {

TabPage::TabPage(Container& tabs)
    : Container(&tabs, ContainerClassName(), WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT) {
    SetAlign(Alignment::Fill);
}

TabControl::TabControl(Container& parent)
    : Container(&parent, WC_TABCONTROLA,
                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_FOCUSNEVER,
                WS_EX_CONTROLPARENT) {}

TabPage& TabControl::AddPage(const std::string& caption) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption.c_str());
    // Taken before Add, the child count is the new page's own index, so tab and page numbers
    // match.
    const auto index = static_cast<WPARAM>(Children().size());
    SendMessageA(Handle(), TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    TabPage& page = Add<TabPage>();
    ShowSelectedPage();
    return page;
}

int TabControl::SelectedPage() const {
    return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
}

LayoutRect TabControl::LayoutArea() const {
    RECT display{};
    GetClientRect(Handle(), &display);
    // FALSE asks for the way from the whole control to the display area left beside the tabs.
    SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    return {display.left, display.top, display.right - display.left, display.bottom - display.top};
}

void TabControl::HandleNotify(const NMHDR& header) {
    if (header.code == TCN_SELCHANGE) {
        ShowSelectedPage();
    }
}

// With no tab selected the index is -1, so no page matches and all are hidden.
void TabControl::ShowSelectedPage() {
    const int selected = SelectedPage();
    int index = 0;
    for (const auto& page : Children()) {
        ShowWindow(page->Handle(), index == selected ? SW_SHOW : SW_HIDE);
        ++index;
    }
}

} // namespace halvex::ui
