/*
 * Reads a palette from text, from raw colour words or out of a ROM, and gives its first 16
 * colours. ReadPaletteFile loads the file, picks a parser by extension and puts the file's name
 * before the parser's message. The text parsers take trimmed lines from a Lines object, whose
 * count names the line in a failure, so a failure has to be made before the next line is taken.
 * Colour words from a file or a ROM both end in PaletteFromColorWords.
 */
#include "PaletteFiles.h"

#include "WholeFile.h"
#include "uCompression/ByteStream.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace halvex {

namespace {

// A Palette has 16 entries, and fewer colours would leave the last ones black.
constexpr std::size_t MinimumColours = 16;
constexpr std::size_t MaximumColours = 256;
// Larger than any palette file of at most 256 colours with names.
constexpr std::uint64_t MaximumPaletteFileSize = 1 << 20;

// Text lines, counted from 1, without their line break and surrounding blanks.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // An empty line gives an empty view, while the end of the text gives no value. "a\n" is one
    // line, not two. The views point into the text, which must outlive them.
    std::optional<std::string_view> Next() {
        if (rest_.empty()) {
            return std::nullopt;
        }
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        // Not reached at the end of the text, so a failure about a missing line names the last
        // line there is.
        ++number_;
        // Trimming also removes the carriage return of a Windows line break.
        return Trimmed(line);
    }
    std::size_t Number() const { return number_; }
    Failure At(const std::string& reason) const {
        // An empty text fails on its first line too.
        return Failure{"line " + std::to_string(std::max<std::size_t>(number_, 1)) + ": " + reason};
    }

    static std::string_view Trimmed(std::string_view text) {
        const auto blank = [](char character) {
            // std::isspace is undefined for negative values, which a plain char above 127 may
            // have.
            return std::isspace(static_cast<unsigned char>(character)) != 0;
        };
        while (!text.empty() && blank(text.front())) {
            text.remove_prefix(1);
        }
        while (!text.empty() && blank(text.back())) {
            text.remove_suffix(1);
        }
        return text;
    }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// Takes a number off the front of text: "12 7" gives 12 and leaves " 7". A sign or a number too
// large for unsigned gives no value.
std::optional<unsigned> ParseDecimal(std::string_view& text) {
    text = Lines::Trimmed(text);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// "R G B" at the start of a line, each 0-255; whatever follows must start with a blank.
std::optional<std::uint32_t> ParseColour(std::string_view line, std::string_view& rest) {
    unsigned levels[3];
    for (unsigned& level : levels) {
        const std::optional<unsigned> value = ParseDecimal(line);
        // The blank test refuses "12a" and "1.5", where a number was read but the text runs on. An
        // empty remainder is accepted, and for a missing number the next round finds nothing to
        // parse.
        if (!value || *value > 255 ||
            (!line.empty() && !std::isspace(static_cast<unsigned char>(line.front())))) {
            return std::nullopt;
        }
        level = *value;
    }
    // "255 128 0 Sky blue" leaves "Sky blue" here; whether a name is allowed is up to the caller.
    rest = Lines::Trimmed(line);
    return RgbPixel(levels[0], levels[1], levels[2]);
}

const std::string NotAColour = "not a colour: three numbers from 0 to 255 were expected";

std::string CountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " colour" : " colours");
}

Failure TooFew(const Lines& lines, std::size_t count) {
    return lines.At("the palette ends after " + CountText(count) + "; it needs at least 16");
}

// Only the path's characters are lowered, so extension must be given in lower case: "A.PAL"
// matches ".pal".
bool HasExtension(std::string_view path, std::string_view extension) {
    if (path.size() < extension.size()) {
        return false;
    }
    const std::string_view end = path.substr(path.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char character, char wanted) {
        return std::tolower(static_cast<unsigned char>(character)) == wanted;
    });
}

} // namespace

Result<Palette> ParseJascPalette(std::string_view text) {
    Lines lines(text);
    // A missing line compares unequal to any text, so an empty file is refused here too.
    if (lines.Next() != "JASC-PAL") {
        return lines.At("not a JASC-PAL palette: the first line is not \"JASC-PAL\"");
    }
    if (lines.Next() != "0100") {
        return lines.At("not a JASC-PAL palette: the second line is not \"0100\"");
    }
    // A missing third line becomes an empty text, which ParseDecimal refuses.
    std::string_view countText = lines.Next().value_or("");
    const std::optional<unsigned> count = ParseDecimal(countText);
    if (!count || !countText.empty()) {
        return lines.At("the number of colours was expected");
    }
    if (*count < MinimumColours || *count > MaximumColours) {
        return lines.At(CountText(*count) + "; a palette has 16 to 256");
    }
    Palette palette{};
    // Every announced colour is checked although only 16 are kept, so a bad line for colour 200
    // still refuses the file. Lines after the announced number are not read.
    for (std::size_t index = 0; index < *count; ++index) {
        const std::optional<std::string_view> line = lines.Next();
        if (!line) {
            return TooFew(lines, index);
        }
        std::string_view rest;
        const std::optional<std::uint32_t> colour = ParseColour(*line, rest);
        // This format has no colour names, so anything after the third number is an error.
        if (!colour || !rest.empty()) {
            return lines.At(NotAColour);
        }
        if (index < palette.size()) {
            palette[index] = *colour;
        }
    }
    return palette;
}

Result<Palette> ParseGimpPalette(std::string_view text) {
    Lines lines(text);
    if (lines.Next() != "GIMP Palette") {
        return lines.At("not a GIMP palette: the first line is not \"GIMP Palette\"");
    }
    Palette palette{};
    std::size_t count = 0;
    while (const std::optional<std::string_view> line = lines.Next()) {
        // Colour lines start with a digit, so none of these tests can skip one.
        if (line->empty() || line->starts_with("#") || line->starts_with("Name:") ||
            line->starts_with("Columns:")) {
            continue;
        }
        std::string_view name;
        const std::optional<std::uint32_t> colour = ParseColour(*line, name);
        if (!colour) {
            return lines.At(NotAColour);
        }
        // Tested before the colour is counted: the 256th is accepted and the 257th refused.
        if (count == MaximumColours) {
            return lines.At("more than 256 colours");
        }
        if (count < palette.size()) {
            palette[count] = *colour;
        }
        ++count;
    }
    if (count < MinimumColours) {
        return TooFew(lines, count);
    }
    return palette;
}

Result<Palette> ParseColorWordPalette(std::span<const std::uint8_t> bytes) {
    // 34 bytes are 17 words and pass, with the last word unused; 33 bytes would cut a word in
    // half.
    if (bytes.size() % 2 != 0 || bytes.size() < 2 * MinimumColours ||
        bytes.size() > 2 * MaximumColours) {
        return Failure{std::to_string(bytes.size()) +
                       " bytes; a palette of colour words is 16 to 256 words (32 to 512 bytes)"};
    }
    return PaletteFromColorWords(bytes.first<ColorWordPaletteBytes>());
}

Result<Palette> ReadPaletteFile(const std::string& path) {
    const Result<std::vector<std::uint8_t>> bytes =
        ReadWholeFile(path, MaximumPaletteFileSize, "a palette");
    if (!bytes) {
        return bytes.Error();
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The parsers do not know the path, so their failures are given the file's name below.
    Result<Palette> palette = HasExtension(path, ".pal")   ? ParseJascPalette(text)
                              : HasExtension(path, ".gpl") ? ParseGimpPalette(text)
                                                           : ParseColorWordPalette(*bytes);
    if (!palette) {
        return Failure{Quoted(path) + ": " + palette.Error().message};
    }
    return palette;
}

Result<Palette> ReadRomPalette(const std::string& romPath, std::uint32_t offset) {
    ByteStream rom = ByteStream::OpenRead(romPath);
    if (rom.Failed()) {
        return Failure{rom.ErrorText()};
    }
    std::array<std::uint8_t, ColorWordPaletteBytes> words{};
    if (!rom.Seek(offset, SeekOrigin::Start) ||
        rom.Read(words.data(), words.size()) != words.size()) {
        // A short read may be a stream failure or just the end of the ROM; only the second gets
        // the message about its size.
        if (rom.Failed()) {
            return Failure{rom.ErrorText()};
        }
        return Failure{Quoted(romPath) + " ends before the 16 colour words at " + HexText(offset) +
                       " (" + HexText(rom.Size()) + " bytes)"};
    }
    return PaletteFromColorWords(words);
}

} // namespace halvex
