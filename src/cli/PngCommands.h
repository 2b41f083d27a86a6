// halvex-cli's commands between tile data and the PNG picture of it that a paint program edits.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

Status RunPngEncode(const ParsedCommand& command);
Status RunPngDecode(const ParsedCommand& command);

} // namespace halvex::cli
