// The top-level window: caption, a client area of a given size above a simple-mode status bar,
// and the events show (the first time only), paint and close.
#pragma once

#include "Control.h"

#include <functional>
#include <string>

namespace halvex::ui {

class Window : public Container {
public:
    explicit Window(const std::string& caption);

    // The size of the area above the status bar; the window grows or shrinks to give it.
    void SetClientSize(int width, int height);
    // Shows text in the status bar, which is made on first use.
    void SetStatusText(const std::string& text);
    void CenterOnScreen();
    void Show();
    void Destroy();

    void OnShow(std::function<void()> handler) { onShow_ = std::move(handler); }
    void OnPaint(std::function<void()> handler) { onPaint_ = std::move(handler); }
    // The close is always accepted: it ends the message loop.
    void OnClose(std::function<void()> handler) { onClose_ = std::move(handler); }

protected:
    LayoutRect LayoutArea() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int StatusBarHeight() const;
    void ApplyClientSize();

    HWND statusBar_ = nullptr;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool shown_ = false;
    std::function<void()> onShow_;
    std::function<void()> onPaint_;
    std::function<void()> onClose_;
};

} // namespace halvex::ui
