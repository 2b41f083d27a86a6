// How the core tells the user something while it works, without knowing who the user is: the
// program shows a message box, the command line writes to standard error, a test records it.
#pragma once

#include <functional>
#include <string>

namespace halvex {

using NoticeSink = std::function<void(const std::string& caption, const std::string& text)>;

// Shows an error notice through the current sink (standard error until one is set).
void ShowErrorNotice(const std::string& caption, const std::string& text);

// Installs sink for as long as the guard lives, then puts the previous one back.
class ScopedNoticeSink {
public:
    explicit ScopedNoticeSink(NoticeSink sink);
    ~ScopedNoticeSink();
    ScopedNoticeSink(const ScopedNoticeSink&) = delete;
    ScopedNoticeSink& operator=(const ScopedNoticeSink&) = delete;

private:
    NoticeSink previous_;
};

} // namespace halvex
