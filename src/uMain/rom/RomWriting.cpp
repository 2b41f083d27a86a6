// The operations that change a ROM: blocks encoded and written back, and the header checksum.
#include "BlockLimits.h"
#include "GraphicsTable.h"
#include "RleBlocks.h"
#include "RomHeader.h"
#include "RomImage.h"
#include "RomOperations.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/RleEncode.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

namespace {

// The room of an old block: its own bytes and the free ones after it.
struct BlockRoom {
    // The length the old block has in the ROM now, kept apart from the free bytes because the
    // refusal text names both.
    std::uint64_t blockLength;
    std::uint64_t freeAfter;

    // An old block of 100 bytes with 28 free ones after it gives 128, so a new block of up to 128
    // bytes needs no consent.
    std::uint64_t Total() const { return blockLength + freeAfter; }
};

// Free bytes are counted from the first byte past the old block, so this must run before the new
// block or its length is written.
BlockRoom RoomOf(const RomImage& rom, std::uint64_t position, std::uint64_t blockLength) {
    return {blockLength, rom.FreeBytesAt(position + blockLength)};
}

// A new block longer than the old one's room would write over what follows; only a Yes lets it.
// where names the block for the refusal ("entry 0x1 of the table at 0x10000: ").
std::optional<CompressionQuestion> OverwriteQuestion(std::uint64_t newLength, BlockRoom room,
                                                     const CompressionAnswers& answers,
                                                     const std::string& where) {
    // A new block exactly as long as the room still fits. The overwrite answer lifts the question
    // but not the RequireRoom check, which the callers make first.
    if (newLength <= room.Total() || answers.overwrite) {
        return std::nullopt;
    }
    // The check above leaves only lengths beyond the room, so the unsigned subtraction cannot
    // wrap. With an old block of 100 bytes, 20 free ones and a new block of 130, the text says 10
    // more.
    const std::string lengths =
        "The new block is " + std::to_string(newLength) + " bytes, " +
        std::to_string(newLength - room.Total()) + " more than " +
        (room.freeAfter == 0
             ? std::string("the block it replaces")
             : "the room of the block it replaces (its " + std::to_string(room.blockLength) +
                   " bytes and " + std::to_string(room.freeAfter) + " free bytes after it)");
    // The first text is a question that can be answered, the second a refusal that stands alone,
    // which is why only the second begins with where.
    return CompressionQuestion{Consent::Overwrite,
                               lengths + "; writing it overwrites the data that follows it in "
                                         "the ROM. Write it anyway?",
                               where + lengths + "; nothing was written"};
}

// Runs either encoder from memory to memory. The encoded bytes are copied into a vector because
// the view of them ends with the local stream.
std::vector<std::uint8_t> LzhEncoded(std::span<const std::uint8_t> input, bool best) {
    ByteStream source = ByteStream::CreateMemoryCopy(input);
    ByteStream encoded = ByteStream::CreateMemory();
    (best ? LzhEncodeBest : LzhEncode)(source, encoded, static_cast<std::uint32_t>(input.size()));
    const std::span<const std::uint8_t> bytes = encoded.MemoryBytes();
    return {bytes.begin(), bytes.end()};
}

// The standard stream does not fit its room but the tightest one does: the question offers it.
CompressionQuestion TighterQuestion(std::uint64_t standardLength, std::uint64_t tighterLength,
                                    BlockRoom room, const std::string& where) {
    // Both statements hold only if the caller has found the standard block longer than the room
    // and the tighter one not; nothing is compared here.
    const std::string lengths = "The new block is " + std::to_string(standardLength) +
                                " bytes, longer than the " + std::to_string(room.Total()) +
                                " bytes of the old one";
    const std::string tighter =
        "A tighter encoding of " + std::to_string(tighterLength) + " bytes fits";
    // A yes comes back as the tighterLzh answer of a new call, which then encodes tightly from the
    // start.
    return {Consent::TighterLzh, lengths + ". " + tighter + ". Write the tighter block?",
            where + lengths + "; " + tighter + " (--best writes it); nothing was written"};
}

// One entry's new block, checked against the ROM before anything is written.
struct PlannedBlock {
    // The place of the entry in the table, whose two size fields must change together with the
    // block.
    std::uint32_t entryPosition;
    std::uint32_t blockPosition;
    // The length of the input before encoding, which the table keeps beside the encoded length.
    std::uint32_t decodedSize;
    // Kept from the checking pass, so that the bytes written are the very ones that were measured.
    std::vector<std::uint8_t> encoded;
};

} // namespace

// Turns a yes to one question into the flag that the next call reads. Flags are only ever set
// here, so a consent given earlier still holds when a later call asks something else.
void CompressionAnswers::Grant(Consent consent) {
    switch (consent) {
    case Consent::Overwrite:
        overwrite = true;
        break;
    case Consent::CreateRom:
        createRom = true;
        break;
    case Consent::TighterLzh:
        tighterLzh = true;
        break;
    }
}

// Tighter encoding is left out because it would never be asked about: with overwrite set,
// OverwriteQuestion returns nothing, and the tighter encoding is tried only after it has returned
// a question.
CompressionAnswers CompressionAnswers::Forced() {
    return {.overwrite = true, .createRom = true, .tighterLzh = false};
}

// The one-entry case of LzhCompressEntriesIntoRom. The span points at the local entry, which lives
// until the call returns.
Result<Compression> LzhCompressIntoRom(const CompressionInput& input, std::uint32_t tableOffset,
                                       std::uint32_t index, const std::string& romPath,
                                       const CompressionSettings& settings,
                                       const CompressionAnswers& answers) {
    const EntryInput entry{index, input};
    return LzhCompressEntriesIntoRom(std::span(&entry, 1), tableOffset, romPath, settings, answers);
}

// Works in two passes: the first encodes and checks the entries, the second writes them. A failure
// or a question at any entry therefore returns before the first write, and the ROM never gets only
// some of the blocks.
Result<Compression> LzhCompressEntriesIntoRom(std::span<const EntryInput> entries,
                                              std::uint32_t tableOffset, const std::string& romPath,
                                              const CompressionSettings& settings,
                                              const CompressionAnswers& answers) {
    // A ROM that does not exist has no table to write into.
    Result<RomImage> rom = RomImage::Open(romPath, false);
    if (!rom) {
        return rom.Error();
    }
    Compression compression;
    std::vector<PlannedBlock> plan;
    for (const EntryInput& input : entries) {
        const std::string where =
            EntryName(tableOffset, input.index) + " in " + Quoted(romPath) + ": ";
        const Result<GraphicsTableEntry> entry =
            ReadSoundGraphicsTableEntry(rom->Stream(), tableOffset, input.index);
        if (!entry) {
            return Failure{where + entry.Error().message};
        }
        // A tighter encoding can be chosen beforehand in the settings or accepted afterwards as an
        // answer; both lead to the same bytes.
        const bool best = settings.best || answers.tighterLzh;
        PlannedBlock block{GraphicsTableEntryPosition(tableOffset, input.index),
                           BlockPosition(tableOffset, *entry),
                           static_cast<std::uint32_t>(input.input.bytes.size()),
                           LzhEncoded(input.input.bytes, best)};
        // This comes before the overwrite question because it is a failure that no answer lifts.
        if (const Status room = rom->RequireRoom(block.blockPosition, block.encoded.size());
            !room) {
            return Failure{where + room.Error().message};
        }
        // The encoded size in the table still describes the old block here, as the new sizes are
        // written only in the second pass.
        const BlockRoom room = RoomOf(*rom, block.blockPosition, entry->encodedSize);
        const std::string refusalWhere = EntryName(tableOffset, input.index) + ": ";
        // Set before the question is looked at, so a returned question comes with the length of
        // its own block. After the loop it is the length of the last entry's block.
        compression.blockLength = block.encoded.size();
        compression.question = OverwriteQuestion(block.encoded.size(), room, answers, refusalWhere);
        // The second encoding is made only when the standard one does not fit. With room for 128
        // bytes, 130 standard and 126 tight, the tighter question replaces the overwrite one; at
        // 129 tight, the overwrite question stays. If best was used already, there is nothing
        // tighter to try.
        if (compression.question && !best) {
            const std::vector<std::uint8_t> tighter = LzhEncoded(input.input.bytes, true);
            if (tighter.size() <= room.Total()) {
                compression.question =
                    TighterQuestion(block.encoded.size(), tighter.size(), room, refusalWhere);
            }
        }
        // A question is returned as a successful result, so callers must look at it before they
        // take the block as written.
        if (compression.question) {
            return compression;
        }
        plan.push_back(std::move(block));
    }
    for (const PlannedBlock& block : plan) {
        // The decoded size goes 4 bytes into the entry and the encoded size 8 bytes in. The first
        // four bytes stay, since the new block starts where the old one did. Widening to 64 bits
        // keeps the additions from wrapping.
        rom->WriteBigEndian32At(std::uint64_t{block.entryPosition} + 4, block.decodedSize);
        rom->WriteBigEndian32At(std::uint64_t{block.entryPosition} + 8,
                                static_cast<std::uint32_t>(block.encoded.size()));
        rom->Write(block.blockPosition, block.encoded);
    }
    // One commit follows all the blocks, so the checksum setting applies to the finished ROM and
    // not to a stage between two entries.
    if (const Status committed = rom->Commit(settings.keepChecksum); !committed) {
        return committed.Error();
    }
    return compression;
}

// No table entry is involved here: the caller gives the position, and the old block's length is
// found by reading the block itself. Encoding comes first, so input that cannot be coded fails
// before the ROM is opened.
Result<Compression> RleCompressIntoRom(const CompressionInput& input, std::uint32_t position,
                                       const std::string& romPath,
                                       const CompressionSettings& settings,
                                       const CompressionAnswers& answers) {
    ByteStream source = ByteStream::CreateMemoryCopy(input.bytes);
    ByteStream encoded = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, encoded, static_cast<std::uint32_t>(input.bytes.size()));
    if (!result.Complete()) {
        return Failure{UncodableRunText(input.name, result.uncodableRepeat) +
                       "; the ROM was not changed"};
    }
    Compression compression{std::nullopt, encoded.Size()};

    // True lets a missing file through; Exists tells the two cases apart further down.
    Result<RomImage> rom = RomImage::Open(romPath, true);
    if (!rom) {
        return rom.Error();
    }
    if (const Status room = rom->RequireRoom(position, encoded.Size()); !room) {
        return room.Error();
    }
    const std::string beyondTheEnd = "the RLE position " + HexText(position) +
                                     " lies beyond the end of " + Quoted(romPath) + " (" +
                                     HexText(rom->Size()) + " bytes)";
    // Position 0 is not asked about, since the new file would then hold nothing but the block.
    if (!rom->Exists() && position > 0 && !answers.createRom) {
        // A mistyped position would otherwise make a large file of zeros.
        compression.question = CompressionQuestion{
            Consent::CreateRom,
            Quoted(romPath) + " does not exist. Create it, with the block at position " +
                HexText(position) + "?",
            beyondTheEnd + ", which does not exist; nothing was written"};
        return compression;
    }
    // A position equal to the size is accepted and puts the block directly after the last byte.
    if (rom->Exists() && position > rom->Size()) {
        return Failure{beyondTheEnd};
    }
    // Where no RLE block is found there is no old length to compare with, so no question arises.
    if (const std::optional<RleBlockExtent> old = RleBlockAt(rom->Stream(), position)) {
        compression.question =
            OverwriteQuestion(encoded.Size(), RoomOf(*rom, position, old->length), answers,
                              "the RLE block at " + HexText(position) + ": ");
        if (compression.question) {
            return compression;
        }
    }
    rom->Write(position, encoded.MemoryBytes());
    if (const Status committed = rom->Commit(settings.keepChecksum); !committed) {
        return committed.Error();
    }
    return compression;
}

// A trial run whose output is thrown away. It calls the encoder just as RleCompressIntoRom does,
// so both refuse the same data; no value means that the data can be encoded.
std::optional<std::uint64_t> UncodableRleRepeat(std::span<const std::uint8_t> data) {
    ByteStream source = ByteStream::CreateMemoryCopy(data);
    ByteStream encoded = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, encoded, static_cast<std::uint32_t>(data.size()));
    if (result.Complete()) {
        return std::nullopt;
    }
    return result.uncodableRepeat;
}

Result<ChecksumFix> FixRomChecksum(const std::string& romPath) {
    Result<RomImage> rom = RomImage::Open(romPath, false);
    if (!rom) {
        return rom.Error();
    }
    const std::span<const std::uint8_t> bytes = rom->Stream().MemoryBytes();
    const std::optional<RomHeader> header = ReadRomHeader(bytes);
    if (!header) {
        return Failure{Quoted(romPath) + " has no Mega Drive header (\"SEGA\" at " +
                       HexText(RomHeaderOffset) + "), so it has no checksum to fix"};
    }
    // Both values are taken before the write, so the result still tells what was stored before.
    const ChecksumFix fix{header->storedChecksum, ComputeRomChecksum(bytes)};
    // A correct checksum ends here with equal values, without a write or a commit.
    if (fix.stored == fix.computed) {
        return fix;
    }
    if (const Status written = WriteRomChecksum(rom->Stream().MemoryBytes()); !written) {
        return written.Error();
    }
    // The checksum was wrong when the ROM was read, so Commit leaves the bytes just written.
    if (const Status committed = rom->Commit(false); !committed) {
        return committed.Error();
    }
    return fix;
}

} // namespace halvex
