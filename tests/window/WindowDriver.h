// Drives the window in-process as a user would, through the messages the controls get.
#pragma once

#include "LayoutPrinting.h"
#include "ui/win32/Button.h"
#include "ui/win32/Edit.h"
#include "ui/win32/TabControl.h"

#include <string>
#include <vector>

namespace halvex::uitest {

// A window's rectangle in its parent's client area.
LayoutRect RectInParent(HWND window);
LayoutRect ClientRect(HWND window);
// Where the pages of tabs go: its display area.
LayoutRect DisplayArea(const ui::TabControl& tabs);

// Clicks the tab of page as the mouse does: the selection changes and the parent is told.
void SelectTab(ui::TabControl& tabs, int page);
// Types text at the caret, one character at a time ('\b' deletes the one before it).
void Type(ui::Edit& field, const std::string& text);
// Releases key in field.
void ReleaseKey(ui::Edit& field, unsigned key);
void Click(ui::Button& button);

// The child windows of parent, in creation order.
std::vector<HWND> ChildWindows(HWND parent);
// The pages of tabs, without the other windows it makes for itself.
std::vector<HWND> Pages(const ui::TabControl& tabs);
std::string ClassName(HWND window);
std::string WindowText(HWND window);
HFONT FontHandleOf(HWND window);
LOGFONTA FontOf(HWND window);

} // namespace halvex::uitest
