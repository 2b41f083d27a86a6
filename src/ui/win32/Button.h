// A push button sized to fit its caption.
#pragma once

#include "Control.h"

#include <functional>
#include <string>

namespace halvex::ui {

class Button : public Control {
public:
    Button(Container& parent, const std::string& caption);

    void OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

protected:
    void HandleCommand(WORD code) override;
    void TextOrFontChanged() override;

private:
    std::function<void()> onClick_;
};

} // namespace halvex::ui
