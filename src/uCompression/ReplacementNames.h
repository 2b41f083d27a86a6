// The names of the files that a save writes before they replace their target: short, so that a
// target name near the length limit still works, and recognisable, so that the leftovers of a
// killed writer can be found and removed.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvex {

inline constexpr std::string_view ReplacementPrefix = ".halvex-";
inline constexpr std::string_view ReplacementSuffix = ".tmp";

// ".halvex-<process>-<counter>.tmp"
inline std::string ReplacementName(std::uint64_t process, std::uint64_t counter) {
    return std::string(ReplacementPrefix) + std::to_string(process) + "-" +
           std::to_string(counter) + std::string(ReplacementSuffix);
}

// The process that wrote the replacement file called name; nothing when name is none.
inline std::optional<std::uint64_t> ReplacementWriter(std::string_view name) {
    if (!name.starts_with(ReplacementPrefix) || !name.ends_with(ReplacementSuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(ReplacementPrefix.size());
    std::uint64_t process = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    if (error != std::errc() || end == name.data() || *end != '-') {
        return std::nullopt;
    }
    return process;
}

// The folder part of path with its last separator, so that a name can be appended; empty for a
// bare name.
inline std::string FolderOf(const std::string& path, std::string_view separators) {
    const std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

} // namespace halvex
