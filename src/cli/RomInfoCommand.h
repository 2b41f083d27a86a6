// halvex-cli rom info: what a ROM's header says, and whether its checksum is right.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

Status RunRomInfo(const ParsedCommand& command);

} // namespace halvex::cli
