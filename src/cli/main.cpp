// halvex-cli: the command line over Halvex's core. This file only finds the command and runs it.
#include "CodecCommands.h"
#include "CommandLine.h"
#include "PaletteOption.h"
#include "PngCommands.h"
#include "RomCommands.h"
#include "RomInfoCommand.h"

#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#endif
#include <new>
#include <string>
#include <vector>

using namespace halvex;
using namespace halvex::cli;

namespace {

// Covers a command that ran to its end and help that was asked for.
constexpr int ExitSuccess = 0;
// The command line was understood, but the command itself returned a failure.
constexpr int ExitError = 1;
// The command line was at fault: no arguments, an unknown command, or arguments that did not
// parse. No command has run when the program ends with this status.
constexpr int ExitUsage = 2;

// One table drives the lookup, the parsing, the usage text and the help. A row holds the words
// that select it, its synopsis, its help, the number of positional arguments, its options and the
// function to run. An option gives its name and kind, then true when it is required, then a check
// for its value. The synopsis is plain text, so a change to the options or the positional count
// has to be made there by hand too.
const std::vector<CommandSpec>& Commands() {
    // What every command that changes a ROM does with its header checksum.
    const std::string checksum =
        "A ROM with a Mega Drive header (\"SEGA\" at 0x100) whose checksum was right keeps it\n"
        "right: the checksum goes in with the block. --keep-checksum leaves its bytes as they "
        "were.";
    // Built on the first call and kept until the program ends, so the reference returned here, and
    // references to its rows, stay valid. The help texts that end in checksum are joined here, so
    // a row has to own its help: checksum itself is gone once the function returns. Rows appear in
    // the program help in this order. Their words must be two words with one space between them,
    // as main joins them, and must differ from row to row, because main takes the first match.
    static const std::vector<CommandSpec> commands = {
        {"lzh list",
         "ROM --table T [--count N]",
         "Lists the entries of the graphics table at T: index, data offset, block position,\n"
         "decoded and encoded size, and whether the entry is sound (its block lies in the ROM,\n"
         "decodes within it, and uses exactly the encoded size). Lists N entries, or without\n"
         "--count up to the first entry that is not sound; stops at the end of the ROM.",
         1,
         {{"table", OptionKind::Hex, true}, {"count", OptionKind::Hex}},
         RunLzhList},
        {"lzh extract",
         "ROM --table T --index I OUT [--png FILE] [--palette SOURCE]",
         "Decodes the block of entry I of the graphics table at T into OUT, and with --png\n"
         "draws its tiles into FILE. An OUT whose name ends in .png is the picture instead of\n"
         "the bytes. Pictures are as 'png encode' draws them. The ROM is not changed.",
         2,
         {{"table", OptionKind::Hex, true},
          {"index", OptionKind::Hex, true},
          {"png", OptionKind::Text},
          {"palette", OptionKind::Text, false, CheckPaletteSource}},
         RunLzhExtract},
        {"lzh insert",
         "ROM --table T --index I IN [--size N] [--palette SOURCE] [--best] [--force] "
         "[--keep-checksum]",
         "Encodes IN into the block of entry I of the graphics table at T, at the entry's data\n"
         "offset, and sets the entry's sizes. An IN whose name ends in .png is a picture, read\n"
         "back as 'png decode' does: it gives the bytes the old block decoded to (the same\n"
         "tiles), or N. A block longer than the room of the one it replaces (its bytes and the\n"
         "FF bytes after it) would overwrite what follows it: refused unless --force. --best\n"
         "writes the tightest stream of the format instead of the standard one (a few times\n"
         "slower, never longer); without it, a refusal says when that stream would fit.\n" +
             checksum,
         2,
         {{"table", OptionKind::Hex, true},
          {"index", OptionKind::Hex, true},
          {"size", OptionKind::Hex},
          {"best", OptionKind::Flag},
          {"palette", OptionKind::Text, false, CheckPaletteSource},
          {"force", OptionKind::Flag},
          {"keep-checksum", OptionKind::Flag}},
         RunLzhInsert},
        {"lzh extract-all",
         "ROM --table T DIR [--count N] [--png] [--palette SOURCE]",
         "Decodes every entry of the graphics table at T into DIR, one file per entry named by\n"
         "its index in four hexadecimal digits (0000.bin, 0001.bin, ...), and with --png its\n"
         "picture too (0000.png, ...). The entries are the number the table's first two bytes\n"
         "give, or N. Every entry is checked first: one that is not sound stops the command\n"
         "before any file is written. DIR is made when missing; its files are replaced whole.",
         2,
         {{"table", OptionKind::Hex, true},
          {"count", OptionKind::Hex},
          {"png", OptionKind::Flag},
          {"palette", OptionKind::Text, false, CheckPaletteSource}},
         RunLzhExtractAll},
        {"lzh insert-all",
         "ROM --table T DIR [--palette SOURCE] [--best] [--force] [--keep-checksum]",
         "Encodes every NNNN.bin or NNNN.png in DIR into entry NNNN of the graphics table at T,\n"
         "all in one change of the ROM: when any block fails, or would overwrite what follows\n"
         "it (without --force), nothing is written and the message names the entry. A picture\n"
         "gives the bytes its entry's old block decoded to. --best as for 'lzh insert'.\n" +
             checksum,
         2,
         {{"table", OptionKind::Hex, true},
          {"best", OptionKind::Flag},
          {"palette", OptionKind::Text, false, CheckPaletteSource},
          {"force", OptionKind::Flag},
          {"keep-checksum", OptionKind::Flag}},
         RunLzhInsertAll},
        {"rle extract",
         "ROM --offset P OUT [--png FILE] [--palette SOURCE]",
         "Decodes the RLE block at P into OUT, and with --png draws its tiles into FILE; an OUT\n"
         "whose name ends in .png is the picture instead. The ROM is not changed.",
         2,
         {{"offset", OptionKind::Hex, true},
          {"png", OptionKind::Text},
          {"palette", OptionKind::Text, false, CheckPaletteSource}},
         RunRleExtract},
        {"rle insert",
         "ROM --offset P IN [--size N] [--palette SOURCE] [--force] [--keep-checksum]",
         "Encodes IN as an RLE block written at P; no other byte of the ROM changes. A picture\n"
         "(IN ending in .png) gives the bytes the block at P decodes to, or the whole picture\n"
         "when no block is there, or N. A block longer than the room of the one now at P would\n"
         "overwrite what follows it: refused unless --force. A ROM that does not exist counts\n"
         "as empty: it is made with the block at 0, or with --force at P, zero before it. No\n"
         "ROM grows beyond 16 MiB.\n" +
             checksum,
         2,
         {{"offset", OptionKind::Hex, true},
          {"size", OptionKind::Hex},
          {"palette", OptionKind::Text, false, CheckPaletteSource},
          {"force", OptionKind::Flag},
          {"keep-checksum", OptionKind::Flag}},
         RunRleInsert},
        {"lzh decode",
         "IN OUT --size N",
         "Decodes the LZH stream in IN into OUT. N is the decoded size; the last match is\n"
         "written whole, so OUT may be up to 59 bytes longer.",
         2,
         {{"size", OptionKind::Hex, true}},
         RunLzhDecode},
        {"lzh encode",
         "IN OUT [--best]",
         "Encodes all of IN as an LZH stream into OUT: the format's standard stream, or with\n"
         "--best the tightest one this tool finds, which every reader of the format reads back\n"
         "the same way.",
         2,
         {{"best", OptionKind::Flag}},
         RunLzhEncode},
        {"rle decode",
         "IN OUT",
         "Decodes the RLE block in IN (its 4-byte size, then run codes) into OUT.",
         2,
         {},
         RunRleDecode},
        {"rle encode",
         "IN OUT",
         "Encodes all of IN as an RLE block into OUT.",
         2,
         {},
         RunRleEncode},
        {"png encode",
         "IN OUT.png [--palette SOURCE]",
         "Draws the tiles of IN (4 bits a pixel) into OUT.png, a 4-bit indexed PNG to edit in\n"
         "any paint program: 288 pixels wide, bands of 36 strips of 4 tiles, 32 rows a band,\n"
         "index 0 past the end of the data. Each pixel's index is its 4-bit value; the palette\n"
         "is the preview's, or SOURCE: FILE.pal (JASC-PAL), FILE.gpl (GIMP), or any other\n"
         "file of 16 big-endian Mega Drive colour words (32 bytes, or a longer colour memory\n"
         "dump: its first 16 count).",
         2,
         {{"palette", OptionKind::Text, false, CheckPaletteSourceWithoutRom}},
         RunPngEncode},
        {"png decode",
         "IN.png OUT [--size N] [--palette SOURCE]",
         "Reads the tiles back out of IN.png into OUT: the first N bytes, or every band of the\n"
         "image. An indexed PNG whose palette starts with the palette's 16 colours gives each\n"
         "pixel's index (0 to 15); any other PNG (grey, RGB, or indexed with a palette of its\n"
         "own, as ImageMagick saves one) is matched by colour against the palette, the lowest\n"
         "index first where colours repeat: edit in a palette of 16 distinct colours. The image\n"
         "must be 288 pixels wide and whole bands high. SOURCE as for 'png encode'.",
         2,
         {{"size", OptionKind::Hex},
          {"palette", OptionKind::Text, false, CheckPaletteSourceWithoutRom}},
         RunPngDecode},
        {"rom info",
         "ROM",
         "Shows the Mega Drive header of ROM: console name, titles, ROM start and end address,\n"
         "the stored and the computed checksum and whether they agree, and the file size, with\n"
         "a warning when the file is longer or shorter than the header's ROM end + 1. A ROM\n"
         "without a header (\"SEGA\" at 0x100) is said to have none; that is no failure (exit\n"
         "status 0).",
         1,
         {},
         RunRomInfo},
        {"rom fix-checksum",
         "ROM",
         "Writes the checksum that ROM's words give into its Mega Drive header, in one change\n"
         "of the file; says so, and changes nothing, when it was right already.",
         1,
         {},
         RunRomFixChecksum},
    };
    return commands;
}

// The caller picks the stream, since the same text serves as an answer on stdout and as a
// complaint on stderr.
void PrintProgramHelp(std::FILE* to) {
    std::fprintf(to, "usage: halvex-cli COMMAND ARGUMENTS\n\ncommands:\n");
    for (const CommandSpec& command : Commands()) {
        // The copies end in the zero byte that %s needs, and these temporaries live until fprintf
        // has returned.
        std::fprintf(to, "  %s %s\n", std::string(command.words).c_str(),
                     std::string(command.synopsis).c_str());
    }
    // These rules hold for the options of kind Hex, counts and sizes included: --count 10 asks for
    // sixteen entries, not ten.
    std::fprintf(to, "\nNumbers are hexadecimal (\"1F\", \"0x1F\" or \"$1F\"). Output files and "
                     "ROMs are written\nwhole or not at all. 'halvex-cli COMMAND --help' "
                     "describes one command.\n");
}

// Memory running out is one more failure, told in one line like the others.
Status RunCommand(const CommandSpec& command, const ParsedCommand& parsed) {
    try {
        // A command reports its own failures in the Status it returns, which is passed on
        // unchanged. Exceptions of types other than bad_alloc are not turned into a Status here,
        // so a command has to deal with those itself.
        return command.run(parsed);
    } catch (const std::bad_alloc&) {
        // Unwinding has already destroyed the command's local objects when this runs, so the
        // memory they held can serve for building this short text.
        return Failure{"there is not enough memory for '" + std::string(command.words) +
                       "'; no file was changed"};
    }
}

} // namespace

// Joins the first two arguments into the command's words, finds their row, has the remaining
// arguments parsed against that row and runs it. For "halvex-cli rom info game.bin" the words are
// "rom info", and game.bin becomes Positional(0) of RunRomInfo. The exit status tells a wrong
// command line (2) from a command that failed (1).
int main(int argc, char** argv) {
#ifdef _WIN32
    // Names are UTF-8 throughout (the manifest makes it the program's code page); a console
    // shows them as such only when told.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // The program's own name is left out, so arguments[0] is the first word typed after it. The
    // vector lives until main returns, so the span handed to Parse stays valid while the command
    // runs.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The test for no arguments has to come first, because arguments[0] does not exist then. Only
    // a leading --help or -h is handled here; one that follows a command's words goes to that
    // command's parser.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        // Help that was asked for is the program's output, so it goes to stdout and can be piped,
        // with status 0. A call without arguments gets the same text on stderr and counts as a
        // usage error.
        PrintProgramHelp(arguments.empty() ? stderr : stdout);
        return arguments.empty() ? ExitUsage : ExitSuccess;
    }
    // A group name typed alone, such as "lzh", is looked up as it stands. It matches no row, so it
    // ends in the unknown command message below.
    const std::string words =
        arguments.size() > 1 ? arguments[0] + " " + arguments[1] : arguments[0];
    for (const CommandSpec& command : Commands()) {
        // The whole text has to be equal, letter case included: "lzh extract" does not select "lzh
        // extract-all", and no abbreviation is accepted.
        if (command.words != words) {
            continue;
        }
        // The command's own two words are dropped, so positional arguments are counted from what
        // follows them. For "lzh extract game.bin --table 1000 --index 2 out.bin", Positional(0)
        // is game.bin.
        const Result<ParsedCommand> parsed =
            ParsedCommand::Parse(command, std::span(arguments).subspan(2));
        if (!parsed) {
            // Follows the reason with the usage of this one command rather than the whole list, so
            // that the reason stays in sight.
            std::fprintf(stderr, "halvex-cli %s: %s\n%s\n", words.c_str(),
                         parsed.Error().message.c_str(), CommandUsage(command).c_str());
            return ExitUsage;
        }
        // Has to be settled before RunCommand, or asking an inserting command for help would start
        // its work on the ROM.
        if (parsed->WantsHelp()) {
            std::printf("%s\n\n%s\n", CommandUsage(command).c_str(), command.help.c_str());
            return ExitSuccess;
        }
        // A Status tests true on success, as the empty one that RunRomInfo returns does. The
        // command has printed its own results by then, so success adds no output here and a
        // failure adds one message on stderr.
        const Status done = RunCommand(command, *parsed);
        if (!done) {
            std::fprintf(stderr, "halvex-cli: %s\n", done.Error().message.c_str());
            return ExitError;
        }
        return ExitSuccess;
    }
    // Reached only when no row matched, because each path through a matching row returns from
    // inside the loop. The words are shown as they were joined, so "halvex-cli lzh lst game.bin"
    // names 'lzh lst' and leaves out the file.
    std::fprintf(stderr, "halvex-cli: unknown command '%s'; see 'halvex-cli --help'\n",
                 words.c_str());
    return ExitUsage;
}
