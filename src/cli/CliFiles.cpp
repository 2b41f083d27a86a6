#include "CliFiles.h"

#include "CommandLine.h"
#include "uCompression/FileSave.h"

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
    if (const Status saved = SaveToFile(data, path); !saved) {
        throw CommandError(saved.Error().message);
    }
}

} // namespace halvex::cli
