/*
 * Sends notices through one process-wide sink, created on first use, which a guard swaps out and
 * later restores; nested guards must therefore end in the reverse order of their creation.
 */
#include "Notice.h"

#include <cstdio>

namespace halvex {

namespace {

void WriteToStandardError(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

NoticeSink& CurrentSink() {
    static NoticeSink sink = WriteToStandardError;
    return sink;
}

} // namespace

void ShowErrorNotice(const std::string& caption, const std::string& text) {
    CurrentSink()(caption, text);
}

ScopedNoticeSink::ScopedNoticeSink(NoticeSink sink) : previous_(std::move(CurrentSink())) {
    CurrentSink() = std::move(sink);
}

ScopedNoticeSink::~ScopedNoticeSink() {
    CurrentSink() = std::move(previous_);
}

} // namespace halvex
