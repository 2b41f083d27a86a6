/*
 * Prints the fields of a ROM's header beside a checksum computed from the file's own bytes, and
 * warns when the file's length does not fit the header. The whole file is read first, and a failed
 * read is the one path that returns an error. A missing header, a differing checksum and a length
 * that does not fit are findings, told as text, and the command still succeeds.
 */
#include "RomInfoCommand.h"

#include "CliFiles.h"
#include "uCompression/FileRead.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/rom/RomHeader.h"

#include <cstdio>
#include <vector>

namespace halvex::cli {

namespace {

void PrintField(const char* name, const std::string& value) {
    std::printf("%-16s %s\n", name, value.c_str());
}

} // namespace

Status RunRomInfo(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const Result<std::vector<std::uint8_t>> read = ReadWholeFile(
        romPath, MaxRomSize, [&](std::uint64_t size) { return RomTooLarge(romPath, size); });
    if (!read) {
        return read.Error();
    }
    const std::vector<std::uint8_t>& rom = *read;

    const std::optional<RomHeader> header = ReadRomHeader(rom);
    if (!header) {
        std::printf("%s has no Mega Drive header (\"SEGA\" at 0x100)\n", Quoted(romPath).c_str());
        PrintField("file size:", HexText(rom.size()) + " bytes");
        return {};
    }
    const std::uint16_t computed = ComputeRomChecksum(rom);
    PrintField("console name:", header->consoleName);
    PrintField("domestic title:", header->domesticTitle);
    PrintField("overseas title:", header->overseasTitle);
    PrintField("ROM start:", HexText(header->romStart));
    PrintField("ROM end:", HexText(header->romEnd));
    PrintField("checksum:",
               HexText(header->storedChecksum) + " stored, " + HexText(computed) + " computed: " +
                   (header->storedChecksum == computed ? "they agree" : "they differ"));
    PrintField("file size:", HexText(rom.size()) + " bytes");
    // ROM end is the address of the last byte, so an end of 7FFFF means 80000 bytes. The sum is
    // made in 64 bits, so that an end of FFFFFFFF gives 100000000 instead of wrapping to 0.
    const std::uint64_t headerSize = std::uint64_t{header->romEnd} + 1;
    if (headerSize != rom.size()) {
        PrintWarning(Quoted(romPath) + " is " + HexText(rom.size()) + " bytes, " +
                     (rom.size() > headerSize ? "longer" : "shorter") +
                     " than the header's ROM end + 1 says (" + HexText(headerSize) + ")");
    }
    return {};
}

} // namespace halvex::cli
