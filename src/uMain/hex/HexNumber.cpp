/*
 * Reads and prints hexadecimal numbers. Two parsers share one digit function: the strict one
 * rejects the whole text at the first bad character or overflow, while the lenient one keeps what
 * it has read so far.
 */
#include "HexNumber.h"

#include <cstdio>

namespace halvex {

namespace {

// The value of a digit 0-9, A-F or a-f; nothing for any other character.
std::optional<unsigned> HexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return static_cast<unsigned>(character - '0');
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<unsigned>(character - 'A' + 10);
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<unsigned>(character - 'a' + 10);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> ParseHexNumber(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        text.remove_prefix(1);
    }
    // A prefix with no digits, such as "0x" or "$", is not a number.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char character : text) {
        const std::optional<unsigned> digit = HexDigitValue(character);
        if (!digit) {
            return std::nullopt;
        }
        value = value * 16 + *digit;
        // Checked after every digit, so value is at most 32 bits before the next multiplication
        // and the 64-bit sum cannot overflow.
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t HexFieldValue(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    }
    // Not an else: "0x$1F" gives 0x1F here, though ParseHexNumber refuses it.
    if (text.starts_with("$")) {
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    for (const char character : text) {
        const std::optional<unsigned> digit = HexDigitValue(character);
        if (!digit) {
            break;
        }
        // Unsigned wrapping drops the oldest digits: "123456789" leaves 0x23456789.
        value = value * 16 + *digit;
    }
    // Values from 80000000 up come out negative; "FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(value);
}

std::string HexText(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace halvex
