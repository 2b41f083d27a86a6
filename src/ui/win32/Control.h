// A thin object over one Win32 window: its text, font, enabling, and its place under the
// alignment rule. Containers own their children, create them through Add and place the aligned
// ones at creation and whenever their own size changes.
#pragma once

#include "Font.h"
#include "ui/layout/AlignmentLayout.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace halvex::ui {

class Container;

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return handle_; }

    std::string Text() const;
    void SetText(const std::string& text);

    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    const FontSpec& Font() const { return font_->Requested(); }
    void SetFont(const FontSpec& font);

    Alignment Align() const { return alignment_; }
    void SetAlign(Alignment alignment);
    // The control's own rectangle in its parent's client area; see LayoutChild for what the
    // alignment keeps of it.
    const LayoutRect& Bounds() const { return bounds_; }
    void SetBounds(const LayoutRect& bounds);
    void SetSize(int width, int height);

    // The object behind a window made by this layer, or nullptr.
    static Control* FromHandle(HWND handle);

protected:
    // Creates the window as a child of parent, or as a top-level window when parent is null,
    // with the parent's font.
    Control(Container* parent, const char* className, DWORD style, DWORD extendedStyle);

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // Notifications that the parent receives about this control.
    virtual void HandleCommand(WORD /*code*/) {}
    virtual void HandleNotify(const NMHDR& /*header*/) {}
    // The background brush for WM_CTLCOLOR*, or nullptr for the system's.
    virtual HBRUSH HandleColor(HDC /*context*/) { return nullptr; }
    virtual void TextOrFontChanged() {}

    HFONT FontHandle() const { return font_->Handle(); }
    // Moves the window without changing the control's own rectangle.
    void Place(const LayoutRect& rect);
    void DestroyHandle();

private:
    friend class Container;

    static LRESULT CALLBACK SubclassProcedure(HWND handle, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR self);

    HWND handle_ = nullptr;
    Container* parent_;
    std::shared_ptr<const GdiFont> font_;
    Alignment alignment_ = Alignment::None;
    LayoutRect bounds_;
};

class Container : public Control {
public:
    ~Container() override;

    // Creates a T(*this, arguments...) as the last child and lays the children out again.
    template <class T, class... Arguments> T& Add(Arguments&&... arguments) {
        auto child = std::make_unique<T>(*this, std::forward<Arguments>(arguments)...);
        T& added = *child;
        children_.push_back(std::move(child));
        Layout();
        return added;
    }

    void SetGap(int gap);
    void Layout();

protected:
    using Control::Control;

    // Where the aligned children go: the client area unless the container says otherwise.
    virtual LayoutRect LayoutArea() const;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }

private:
    std::vector<std::unique_ptr<Control>> children_;
    int gap_ = 0;
};

// The class of the windows this layer draws itself (top-level window, panels, tab pages).
const char* ContainerClassName();

} // namespace halvex::ui
