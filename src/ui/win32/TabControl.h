// A tab control with one row of tabs; its pages fill its display area and only the selected
// one is visible. It never takes the focus and is no tab stop.
#pragma once

#include "Control.h"

#include <string>

namespace halvex::ui {

class TabPage : public Container {
public:
    explicit TabPage(Container& tabs);
};

class TabControl : public Container {
public:
    explicit TabControl(Container& parent);

    TabPage& AddPage(const std::string& caption);
    int SelectedPage() const;

protected:
    LayoutRect LayoutArea() const override;
    void HandleNotify(const NMHDR& header) override;

private:
    void ShowSelectedPage();
};

} // namespace halvex::ui
