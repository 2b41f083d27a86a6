#include "WholeFile.h"

#include "uCompression/ByteStream.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t limit,
                                                const char* what) {
    ByteStream file = ByteStream::OpenRead(path);
    if (file.Failed()) {
        return Failure{file.ErrorText()};
    }
    if (file.Size() > limit) {
        return Failure{Quoted(path) + " is " + HexText(file.Size()) + " bytes, too large for " +
                       what};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    const std::size_t read = file.Read(bytes.data(), bytes.size());
    if (file.Failed()) {
        return Failure{file.ErrorText()};
    }
    if (read != bytes.size()) {
        return Failure{Quoted(path) + " changed while it was read"};
    }
    return bytes;
}

} // namespace halvex
