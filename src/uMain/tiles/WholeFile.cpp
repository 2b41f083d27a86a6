/*
 * Hands the read to the ReadWholeFile overload that takes a callable, which here words the refusal
 * of a file over the limit.
 */
#include "WholeFile.h"

#include "uCompression/FileRead.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t limit,
                                                const char* what) {
    return ReadWholeFile(path, limit, [&](std::uint64_t size) {
        return Failure{Quoted(path) + " is " + HexText(size) + " bytes, too large for " + what};
    });
}

} // namespace halvex
