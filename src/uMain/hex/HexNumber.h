// Numbers in this tool are typed in hexadecimal, with an optional "0x" or "$" in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvex {

// The whole text as one unsigned 32-bit hexadecimal number ("1F", "0x1F", "$1F"); nothing when
// the text holds anything else or the value does not fit in 32 bits.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text);

// The number at the start of an edit field's text, as the window reads it: an optional "0x" or
// "0X", then an optional "$", then hexadecimal digits up to the first other character. Never
// fails: no digits give 0, and of more than eight digits the last eight count.
std::int32_t HexFieldValue(std::string_view text);

// How numbers appear in messages: "0x1F".
std::string HexText(std::uint64_t value);

} // namespace halvex
