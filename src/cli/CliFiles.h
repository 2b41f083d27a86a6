// Opening and saving the files named on halvex-cli's command line; failures become
// CommandErrors that name the file and the reason.
#pragma once

#include "uCompression/ByteStream.h"

#include <cstdint>
#include <string>

namespace halvex::cli {

ByteStream OpenInputFile(const std::string& path);
// The size of an input that a codec takes whole; the codecs count in 32 bits.
std::uint32_t InputSize(const ByteStream& input, const std::string& path);
// Saves the whole stream as path; the file appears whole or not at all.
void SaveOutputFile(ByteStream& data, const std::string& path);

} // namespace halvex::cli
