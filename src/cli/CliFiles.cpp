#include "CliFiles.h"

#include "CommandLine.h"

namespace halvex::cli {

ByteStream OpenInputFile(const std::string& path) {
    ByteStream stream = ByteStream::OpenRead(path);
    if (stream.Failed()) {
        throw CommandError(stream.ErrorText());
    }
    return stream;
}

std::uint32_t InputSize(const ByteStream& input, const std::string& path) {
    if (input.Size() > UINT32_MAX) {
        throw CommandError("'" + path + "' is larger than 4 GiB");
    }
    return static_cast<std::uint32_t>(input.Size());
}

void SaveOutputFile(ByteStream& data, const std::string& path) {
    std::string reason;
    if (!SaveToFile(data, path, reason)) {
        throw CommandError(reason);
    }
}

} // namespace halvex::cli
