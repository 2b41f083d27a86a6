/*
 * Carries out the commands that list, extract and insert blocks in a ROM and that fix its
 * checksum. Extraction settles the outputs and the palette, decodes, and then saves; insertion
 * reads its inputs fully, hands them to the compression functions, and lets Written turn the
 * outcome into a Status. Positional 0 is the ROM in all these commands. The commands for a whole
 * folder gather or check everything they can before the first write.
 */
#include "RomCommands.h"

#include "CliFiles.h"
#include "PaletteOption.h"
#include "uCompression/FileRead.h"
#include "uCompression/Paths.h"
#include "uMain/edit/BlockFiles.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomOperations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace halvex::cli {

namespace {

Result<Palette> PaletteOf(const ParsedCommand& command) {
    // The ROM's path goes along, so rom:OFFSET sources work for the commands in this file.
    return PaletteFromOption(command.OptionalText("palette"), command.Positional(0));
}

// OUT, raw or a picture by its name, and the picture --png asks for.
std::vector<BlockFile> ExtractOutputs(const ParsedCommand& command) {
    // The flag beside each path says whether the block is saved as a picture. OUT named as a
    // picture together with --png gives two pictures and no raw file.
    std::vector<BlockFile> files = {{command.Positional(1), IsPicturePath(command.Positional(1))}};
    if (const std::optional<std::string> picture = command.OptionalText("png")) {
        files.push_back({*picture, true});
    }
    return files;
}

// Checks the outputs before the ROM is read, decodes, and saves.
Status Extract(const ParsedCommand& command,
               const std::function<Result<ByteStream>()>& decompress) {
    const std::vector<BlockFile> files = ExtractOutputs(command);
    if (Status outputs = CheckOutputs(command.Positional(0), PathsOf(files)); !outputs) {
        return outputs;
    }
    const Result<Palette> palette = PaletteOf(command);
    if (!palette) {
        return palette.Error();
    }
    // The caller supplies the decoding step, so LZH and RLE share the order of checks around it.
    // It runs only once the outputs and the palette are accepted.
    Result<ByteStream> decoded = decompress();
    if (!decoded) {
        return decoded.Error();
    }
    return SaveDecodedBlock(*decoded, files, *palette);
}

// What the window asks, --force answers Yes to beforehand.
Status Written(const Result<Compression>& compression) {
    if (!compression) {
        return compression.Error();
    }
    // A question that is still open means that consent is missing. The command line cannot ask, so
    // the question becomes a failure, with a hint where --force would supply the consent.
    if (const std::optional<CompressionQuestion>& question = compression->question) {
        switch (question->asks) {
        case Consent::Overwrite:
            return Failure{question->refusal + " (--force writes it anyway)"};
        case Consent::CreateRom:
            return Failure{question->refusal + " (--force creates it)"};
        // This refusal is given as it stands, without the hint about --force.
        case Consent::TighterLzh:
            break;
        }
        return Failure{question->refusal};
    }
    return {};
}

CompressionSettings SettingsOf(const ParsedCommand& command) {
    return {.keepChecksum = command.Flag("keep-checksum"), .best = command.Flag("best")};
}

CompressionAnswers AnswersOf(const ParsedCommand& command) {
    // Without --force the default answers are passed, and a question that arises comes back to
    // Written.
    return command.Flag("force") ? CompressionAnswers::Forced() : CompressionAnswers{};
}

// "0003.bin", the name of entry 3's file in a folder of them.
std::string EntryFileName(std::uint32_t index, const char* extension) {
    // An index takes at most 8 hexadecimal digits; with the dot, a three-letter extension and the
    // closing null that makes 13 characters.
    char name[16];
    std::snprintf(name, sizeof name, "%04X.%s", static_cast<unsigned>(index), extension);
    return name;
}

struct EntryFile {
    std::uint32_t index;
    std::string path;
};

// The entry files of a folder, NNNN.bin or NNNN.png (NNNN the entry in hexadecimal), in the
// order of their entries; an entry with both is refused.
Result<std::vector<EntryFile>> FindEntryFiles(const std::string& folder) {
    const Result<std::vector<std::string>> names = NamesInFolder(folder);
    if (!names) {
        return names.Error();
    }
    // Keyed by entry number, so that two files for one entry collide and the entries come out in
    // ascending order, whatever order the folder lists them in.
    std::map<std::uint32_t, std::string> found;
    for (const std::string& name : *names) {
        const bool entryFile =
            name.size() == 8 &&
            std::all_of(name.begin(), name.begin() + 4,
                        [](unsigned char character) { return std::isxdigit(character); }) &&
            (name.substr(4) == ".bin" || IsPicturePath(name));
        if (!entryFile) {
            continue;
        }
        // The four characters were just found to be hexadecimal digits, so the number is used
        // without a test: "0010.bin" is entry 16.
        const std::uint32_t index = *ParseHexNumber(name.substr(0, 4));
        const std::string path = JoinedPath(folder, name);
        // Nothing is added when the entry is there already, and other is then the file found
        // earlier. Besides 000A.bin with 000A.png, this catches 000A.bin with 000a.bin where the
        // file system keeps both.
        if (const auto [other, added] = found.emplace(index, path); !added) {
            return Failure{"entry " + HexText(index) + " has two files, " + Quoted(other->second) +
                           " and " + Quoted(path) + "; keep one"};
        }
    }
    if (found.empty()) {
        return Failure{Quoted(folder) + " holds no entry files (NNNN.bin or NNNN.png)"};
    }
    std::vector<EntryFile> files;
    files.reserve(found.size());
    for (const auto& [index, path] : found) {
        // The map is walked in key order, which gives the ascending order promised above.
        files.push_back({index, path});
    }
    return files;
}

} // namespace

Status RunLzhList(const ParsedCommand& command) {
    const std::uint32_t table = command.Hex("table");
    const std::optional<std::uint32_t> count = command.OptionalHex("count");
    Result<ByteStream> rom = OpenForReading(command.Positional(0));
    if (!rom) {
        return rom.Error();
    }

    std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", "index", "data offset", "block", "decoded",
                "encoded", "state");
    // With a count, unsound entries are listed and the loop goes on; without one, the first
    // unsound entry is the last row.
    for (std::uint32_t index = 0; !count || index < *count; ++index) {
        const std::optional<GraphicsTableEntry> entry = ReadGraphicsTableEntry(*rom, table, index);
        if (!entry) {
            // An entry that cannot be read ends the list even when the count asks for more.
            break;
        }
        std::string problem;
        // The checks run from cheap to costly and stop at the first problem: the entry's own
        // fields, then decoding its block, then whether decoding used exactly the encoded size.
        // The later ones need the earlier to have passed.
        if (const Result<GraphicsTableEntry> sound =
                ReadSoundGraphicsTableEntry(*rom, table, index);
            !sound) {
            problem = sound.Error().message;
        } else if (const Result<DecodedEntryBlock> decoded =
                       DecodeGraphicsTableBlock(*rom, table, *entry);
                   !decoded) {
            problem = decoded.Error().message;
        } else if (decoded->encodedLength != entry->encodedSize) {
            problem =
                "decoding uses " + HexText(decoded->encodedLength) + " bytes, not the encoded size";
        }
        std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", HexText(index).c_str(),
                    HexText(entry->dataOffset).c_str(),
                    HexText(BlockPosition(table, *entry)).c_str(),
                    HexText(entry->decodedSize).c_str(), HexText(entry->encodedSize).c_str(),
                    problem.empty() ? "sound" : ("not sound: " + problem).c_str());
        // Without a count the table ends where its entries stop making sense.
        if (!count && !problem.empty()) {
            // The row that ended the table has been printed by now, so the user sees why the list
            // stops there.
            break;
        }
    }
    // A read error can end the loop just as the end of the table does. Only this test tells them
    // apart, so the rows may be printed and the command still fail.
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    return {};
}

Status RunLzhExtract(const ParsedCommand& command) {
    // The lambda holds the command by reference, which is sound because Extract calls it before
    // returning.
    return Extract(command, [&] {
        return LzhDecompressFromRom(command.Positional(0), command.Hex("table"),
                                    command.Hex("index"));
    });
}

Status RunLzhInsert(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const std::uint32_t table = command.Hex("table");
    const std::uint32_t index = command.Hex("index");
    const Result<Palette> palette = PaletteOf(command);
    if (!palette) {
        return palette.Error();
    }
    // The input is read in full before the ROM is handed over for writing. ROM, table and index go
    // along because the reader is told which entry the data is for.
    const Result<CompressionInput> input = ReadEntryInput(
        command.Positional(1), *palette, command.OptionalHex("size"), romPath, table, index);
    if (!input) {
        return input.Error();
    }
    return Written(
        LzhCompressIntoRom(*input, table, index, romPath, SettingsOf(command), AnswersOf(command)));
}

Status RunLzhExtractAll(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const std::string& folder = command.Positional(1);
    const std::uint32_t table = command.Hex("table");
    std::optional<std::uint32_t> count = command.OptionalHex("count");
    if (!count) {
        // Without --count the number of entries is taken from the table itself.
        const Result<std::uint32_t> stored = ReadGraphicsTableCount(romPath, table);
        if (!stored) {
            return stored.Error();
        }
        count = *stored;
    }
    const bool pictures = command.Flag("png");
    // files is indexed by entry and keeps the one or two outputs of each; paths is the same set
    // laid flat, so that all outputs can be checked in one call.
    std::vector<std::vector<BlockFile>> files;
    std::vector<std::string> paths;
    for (std::uint32_t index = 0; index < *count; ++index) {
        files.push_back({{JoinedPath(folder, EntryFileName(index, "bin")), false}});
        if (pictures) {
            files.back().push_back({JoinedPath(folder, EntryFileName(index, "png")), true});
        }
        for (const BlockFile& file : files.back()) {
            paths.push_back(file.path);
        }
    }
    if (Status outputs = CheckOutputs(romPath, paths); !outputs) {
        return outputs;
    }
    const Result<Palette> palette = PaletteOf(command);
    if (!palette) {
        return palette.Error();
    }
    // Every entry first: an unsound one stops the command before anything is written. Each
    // block is decoded again when it is saved, so that only one is held at a time.
    for (std::uint32_t index = 0; index < *count; ++index) {
        // The decoded block is dropped at once; only success matters in this pass.
        if (const Result<ByteStream> decoded = LzhDecompressFromRom(romPath, table, index);
            !decoded) {
            return decoded.Error();
        }
    }
    // The folder is made only after every entry has decoded, so a refused ROM leaves no new folder
    // behind.
    if (Status made = MakeFolder(folder); !made) {
        return made;
    }
    for (std::uint32_t index = 0; index < *count; ++index) {
        Result<ByteStream> decoded = LzhDecompressFromRom(romPath, table, index);
        // The ROM is read anew by its path for this pass, so a success in the first pass does not
        // stand in for this test. A failure here or in saving leaves the entries saved so far in
        // the folder.
        if (!decoded) {
            return decoded.Error();
        }
        if (Status saved = SaveDecodedBlock(*decoded, files[index], *palette); !saved) {
            return saved;
        }
    }
    // The count is printed in decimal though --count is hexadecimal: --count 10 ends with "16
    // entries".
    std::printf("%s: %u entries\n", folder.c_str(), static_cast<unsigned>(*count));
    return {};
}

Status RunLzhInsertAll(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const std::uint32_t table = command.Hex("table");
    const Result<std::vector<EntryFile>> found = FindEntryFiles(command.Positional(1));
    if (!found) {
        return found.Error();
    }
    const Result<Palette> palette = PaletteOf(command);
    if (!palette) {
        return palette.Error();
    }
    // All files are read before the single call that compresses them into the ROM, so one bad file
    // stops the command with the ROM unchanged.
    std::vector<EntryInput> entries;
    for (const EntryFile& file : *found) {
        // No size is passed, since one --size could not fit every file of a folder.
        Result<CompressionInput> input =
            ReadEntryInput(file.path, *palette, std::nullopt, romPath, table, file.index);
        if (!input) {
            return input.Error();
        }
        // The input is moved, which spares a second copy of its bytes while the list grows.
        entries.push_back({file.index, std::move(*input)});
    }
    return Written(LzhCompressEntriesIntoRom(entries, table, romPath, SettingsOf(command),
                                             AnswersOf(command)));
}

Status RunRleExtract(const ParsedCommand& command) {
    return Extract(command, [&] {
        return RleDecompressFromRom(command.Positional(0), command.Hex("offset"));
    });
}

Status RunRleInsert(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const std::uint32_t position = command.Hex("offset");
    const Result<Palette> palette = PaletteOf(command);
    if (!palette) {
        return palette.Error();
    }
    const Result<CompressionInput> input = ReadRleInput(
        command.Positional(1), *palette, command.OptionalHex("size"), romPath, position);
    if (!input) {
        return input.Error();
    }
    // The outcome is kept instead of returned at once, because the warning about a tail applies
    // only to a block that was really inserted.
    Status written = Written(
        RleCompressIntoRom(*input, position, romPath, SettingsOf(command), AnswersOf(command)));
    if (written) {
        WarnOfAnRleTail(input->name, input->bytes.size());
    }
    return written;
}

Status RunRomFixChecksum(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const Result<ChecksumFix> fix = FixRomChecksum(romPath);
    if (!fix) {
        return fix.Error();
    }
    // The fix gives back both the checksum it found and the one it worked out. Equal values mean
    // that the ROM was right before the command ran, and either way the command succeeds.
    if (fix->stored == fix->computed) {
        std::printf("%s: the checksum %s was right already\n", romPath.c_str(),
                    HexText(fix->computed).c_str());
    } else {
        std::printf("%s: the checksum is %s now (it was %s)\n", romPath.c_str(),
                    HexText(fix->computed).c_str(), HexText(fix->stored).c_str());
    }
    return {};
}

} // namespace halvex::cli
